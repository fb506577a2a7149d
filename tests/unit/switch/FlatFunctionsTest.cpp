// The flat switch functions: handle checks, forwarding to the active driver
// with arguments unchanged, and the driver factory's life cycle.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "RecordingDriver.h"
#include "drivers/et/CRuvOr_ET.h"
#include "drivers/mimo/CRuvOr_MIMO.h"
#include "drivers/pb/CRuvOr_PB.h"
#include "frame/library_state.h"
#include "procedures/library_reset.h"
#include "switch/active_driver.h"
#include "switch/ruvor_flat.h"

using namespace RuvOr;

namespace {

template <typename... Args>
std::string Describe(const char* op, Args... args) {
    std::ostringstream out;
    out << op;
    ((out << ' ' << args), ...);
    return out.str();
}

constexpr int kSpyResult = 42;

// The line of the last operation the driver recorded ("" for none).
std::string Last(const RecordingDriver& spy) {
    return spy.lines.empty() ? "" : spy.lines.back();
}

class FlatFunctions : public ::testing::Test {
protected:
    void SetUp() override { dizevizi::LibraryResetForTests(); }
    void TearDown() override { dizevizi::LibraryResetForTests(); }

    // A recording driver that shows the addresses it is given and answers
    // kSpyResult to everything.
    RecordingDriver* InstallSpy() {
        auto* spy = new RecordingDriver;
        spy->showAddresses = true;
        spy->defaultResult = kSpyResult;
        activeDriver = spy;
        return spy;
    }
};

struct ForwardCase {
    std::function<int(int handle)> call;
    std::string expected;  // what the driver must have been called with
};

// Distinct argument values so that a swapped or dropped argument shows.
std::vector<ForwardCase> ForwardCases() {
    static duvedHndl tester;
    static char wave[] = "wave.bin";
    static const char* commands = "cmd.txt";
    static double d1, d2;
    static unsigned u1;
    static const unsigned enable[4] = {1, 0, 1, 0};
    static const double trig[4] = {-1, -2, -3, -4};
    static const double level[4] = {-5, -6, -7, -8};
    const void* waveP = wave;
    const void* cmdP = commands;
    return {
        {[](int h) { return RuvOr_Connect(h, "SN1", &tester); },
         Describe("RuvOr_Connect", "SN1", &tester)},
        {[](int h) { return RuvOr_FreqSet(h, 3, 2412.5); }, Describe("RuvOr_FreqSet", 3, 2412.5)},
        {[](int h) { return RuvOr_GainSet(h, 6, -20.25); }, Describe("RuvOr_GainSet", 6, -20.25)},
        {[](int h) { return RuvOr_GainGet(h, 7, &d1); }, Describe("RuvOr_GainGet", 7, &d1)},
        {[](int h) { return RuvOr_GainErrorGet(h, 2, &d2); },
         Describe("RuvOr_GainErrorGet", 2, &d2)},
        {[](int h) { return RuvOr_TriggerLevelMinGet(h, &d1); },
         Describe("RuvOr_TriggerLevelMinGet", &d1)},
        {[](int h) { return RuvOr_VsgWaveLoad(h, wave, commands); },
         Describe("RuvOr_VsgWaveLoad", waveP, cmdP)},
        {[](int h) { return RuvOr_VsgSegmentPlay(h, 5u, -1); },
         Describe("RuvOr_VsgSegmentPlay", 5u, -1)},
        {[](int h) { return RuvOr_VsgSegmentStop(h); }, Describe("RuvOr_VsgSegmentStop")},
        {[](int h) { return RuvOr_SeqReset(h); }, Describe("RuvOr_SeqReset")},
        {[](int h) { return RuvOr_SeqCreate(h, &u1, 2u); }, Describe("RuvOr_SeqCreate", &u1, 2u)},
        {[](int h) { return RuvOr_SeqDelete(h, 9u); }, Describe("RuvOr_SeqDelete", 9u)},
        {[](int h) {
             return RuvOr_SeqStepAddTx(h, 1u, &u1, 3, 11u, 12u, 13u, 14u, 2437, 15u, -33.5, -44.5);
         },
         Describe("RuvOr_SeqStepAddTx", 1u, &u1, 3, 11u, 12u, 13u, 14u, 2437, 15u, -33.5, -44.5)},
        {[](int h) {
             return RuvOr_SeqStepAddRxMultiPort(h, 2u, &u1, enable, 1u, 100u, 21u, 22u, 3u, 5180,
                                                16u, trig, level);
         },
         Describe("RuvOr_SeqStepAddRxMultiPort", 2u, &u1, enable, 1u, 100u, 21u, 22u, 3u, 5180, 16u,
                  trig, level)},
        {[](int h) { return RuvOr_SeqLoad(h, 4u); }, Describe("RuvOr_SeqLoad", 4u)},
        {[](int h) { return RuvOr_SeqEnter(h, 5u); }, Describe("RuvOr_SeqEnter", 5u)},
        {[](int h) { return RuvOr_SeqExit(h, 6u); }, Describe("RuvOr_SeqExit", 6u)},
        {[](int h) { return RuvOr_SeqDualHeadTestPortSet(h, 7u, 6); },
         Describe("RuvOr_SeqDualHeadTestPortSet", 7u, 6)},
        {[](int h) { return RuvOr_SeqTriggerLevelSet(h, 8u, 7, -50.5); },
         Describe("RuvOr_SeqTriggerLevelSet", 8u, 7, -50.5)},
        {[](int h) { return RuvOr_SeqStart(h, 10u); }, Describe("RuvOr_SeqStart", 10u)},
        {[](int h) { return RuvOr_SeqStop(h, 11u); }, Describe("RuvOr_SeqStop", 11u)},
        {[](int h) { return RuvOr_SeqStepCountGet(h, 12u, &u1); },
         Describe("RuvOr_SeqStepCountGet", 12u, &u1)},
        {[](int h) { return RuvOr_SeqTotalCaptureTimeGet(h, 13u, &u1); },
         Describe("RuvOr_SeqTotalCaptureTimeGet", 13u, &u1)},
        {[](int h) { return RuvOr_SeqStepGainOffsetGet(h, 14u, 15u, 3, &d1); },
         Describe("RuvOr_SeqStepGainOffsetGet", 14u, 15u, 3, &d1)},
        {[](int h) { return RuvOr_SeqResultSentGet(h, 16u, 17u, &u1); },
         Describe("RuvOr_SeqResultSentGet", 16u, 17u, &u1)},
        {[](int h) { return RuvOr_SeqResultReceivedGet(h, 18u, 19u, &u1); },
         Describe("RuvOr_SeqResultReceivedGet", 18u, 19u, &u1)},
        {[](int h) { return RuvOr_SeqResultPowerGet(h, 20u, 21u, &d1, &d2); },
         Describe("RuvOr_SeqResultPowerGet", 20u, 21u, &d1, &d2)},
        {[](int h) { return RuvOr_LogLevelSet(h, 2u); }, Describe("RuvOr_LogLevelSet", 2u)},
        {[](int h) { return RuvOr_LoopbackEnable(h); }, Describe("RuvOr_LoopbackEnable")},
        {[](int h) { return RuvOr_TxMarkerModeSet(h, 3u); }, Describe("RuvOr_TxMarkerModeSet", 3u)},
    };
}

}  // namespace

TEST_F(FlatFunctions, EachForwardsItsArgumentsUnchangedAndReturnsTheDriversResult) {
    RecordingDriver* spy = InstallSpy();
    for (const ForwardCase& c : ForwardCases()) {
        spy->lines.clear();
        EXPECT_EQ(c.call(1), kSpyResult) << c.expected;
        EXPECT_EQ(Last(*spy), c.expected);
    }
}

TEST_F(FlatFunctions, HandleZeroOrNoDriverGivesMinus103WithoutTouchingTheDriver) {
    for (const ForwardCase& c : ForwardCases()) EXPECT_EQ(c.call(1), -103) << c.expected;

    RecordingDriver* spy = InstallSpy();
    for (const ForwardCase& c : ForwardCases()) {
        EXPECT_EQ(c.call(0), -103) << c.expected;
        EXPECT_EQ(Last(*spy), "") << c.expected;
    }
    int code = 0;
    char text[256];
    EXPECT_EQ(RuvOr_ErrorGet(0, &code, text, sizeof text), -103);
}

TEST_F(FlatFunctions, ErrorGetReadsTheDriversErrorState) {
    ASSERT_EQ(RuvOr_ErrorGet(1, nullptr, nullptr, 0), -103);
    int handle = 0;
    ASSERT_EQ(RuvOr_Create(&handle, 1), 0);
    RuvOr_ActiveDriver()->ErrorSet(-106, "HW Control Execution Error");
    int code = 0;
    char text[256];
    EXPECT_EQ(RuvOr_ErrorGet(handle, &code, text, sizeof text), 0);
    EXPECT_EQ(code, -106);
    EXPECT_STREQ(text, "HW Control Execution Error");
    EXPECT_EQ(RuvOr_ErrorGet(handle, &code, text, 5), -105);
}

TEST_F(FlatFunctions, CreateRefusesUnknownModelsAndKeepsTheDriverHeld) {
    int handle = 7;
    for (unsigned model : {0u, 4u, 5u, 0xFFFFFFFFu}) {
        handle = 7;
        EXPECT_EQ(RuvOr_Create(&handle, model), -100) << model;
        EXPECT_EQ(handle, 0) << model;
        EXPECT_EQ(RuvOr_ActiveDriver(), nullptr) << model;
    }
    ASSERT_EQ(RuvOr_Create(&handle, 2), 0);
    CRuvOr* held = RuvOr_ActiveDriver();
    EXPECT_EQ(RuvOr_Create(&handle, 4), -100);
    EXPECT_EQ(handle, 0);
    EXPECT_EQ(RuvOr_ActiveDriver(), held);
    EXPECT_EQ(RuvOr_Create(nullptr, 1), -101);
    EXPECT_EQ(RuvOr_ActiveDriver(), held);
}

TEST_F(FlatFunctions, CreateGivesHandleOneAndAFreshUnconnectedDriverOfTheModel) {
    const struct {
        unsigned model;
        std::function<bool(CRuvOr*)> isDriver;
    } cases[] = {
        {1, [](CRuvOr* d) { return dynamic_cast<CRuvOr_PB*>(d) != nullptr; }},
        {2, [](CRuvOr* d) { return dynamic_cast<CRuvOr_ET*>(d) != nullptr; }},
        {3, [](CRuvOr* d) { return dynamic_cast<CRuvOr_MIMO*>(d) != nullptr; }},
    };
    for (const auto& c : cases) {
        const unsigned model = c.model;
        int handle = 0;
        ASSERT_EQ(RuvOr_Create(&handle, model), 0) << model;
        EXPECT_EQ(handle, 1);
        ASSERT_NE(RuvOr_ActiveDriver(), nullptr);
        EXPECT_TRUE(c.isDriver(RuvOr_ActiveDriver())) << model;
        EXPECT_EQ(RuvOr_ActiveDriver()->IsConnected(), 0) << model;
        RuvOr_ActiveDriver()->connected = 1;  // the next Create must not keep this object
    }
}

TEST_F(FlatFunctions, SecondCreateDisconnectsAndReleasesTheDriverHeldBefore) {
    // Notes the order of Disconnect and release of the old object.
    struct Watched : CRuvOr {
        std::string* log;
        int Disconnect() override {
            *log += "Disconnect ";
            return 0;
        }
        ~Watched() override { *log += "released"; }
    };
    std::string log;
    auto* old = new Watched;
    old->log = &log;
    activeDriver = old;
    int handle = 0;
    ASSERT_EQ(RuvOr_Create(&handle, 3), 0);
    EXPECT_EQ(log, "Disconnect released");
    EXPECT_EQ(handle, 1);
    EXPECT_NE(RuvOr_ActiveDriver(), nullptr);
}

TEST_F(FlatFunctions, DestroyNeedsAHandleAndReturnsTheDisconnectResult) {
    EXPECT_EQ(RuvOr_Destroy(1), 0);  // nothing held
    RecordingDriver* spy = InstallSpy();
    EXPECT_EQ(RuvOr_Destroy(0), 0);
    EXPECT_EQ(RuvOr_ActiveDriver(), spy);
    EXPECT_EQ(Last(*spy), "");
    EXPECT_EQ(RuvOr_Destroy(1), kSpyResult);
    EXPECT_EQ(RuvOr_ActiveDriver(), nullptr);
}
