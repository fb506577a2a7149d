// The flat switch functions: handle checks, forwarding to the active driver
// with arguments unchanged, and the driver factory's life cycle.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "frame/library_state.h"
#include "ruvor/active_driver.h"
#include "ruvor/et/CRuvOr_ET.h"
#include "ruvor/et/CRuvOr_MIMO.h"
#include "ruvor/pb/CRuvOr_PB.h"
#include "ruvor/ruvor_flat.h"

using namespace RuvOr;

namespace {

// Joins the operation name and the arguments into one line, such as "FreqSet 3 2412.5", so a whole
// call can be compared as text. Arguments are taken by value, so arrays decay to pointers: a const
// char* is written as its text, other pointers as their address. Numbers go through the stream's
// default six significant digits, so values that differ further down would look alike.
template <typename... Args>
std::string Describe(const char* op, Args... args) {
    std::ostringstream out;
    out << op;
    ((out << ' ' << args), ...);
    return out.str();
}

// The same answer from every recording method: it proves that the driver's result came back, while
// the recorded name tells which method ran. It differs from the 0 and the negative codes the flat
// functions give by themselves in these tests.
constexpr int kSpyResult = 42;

// Records the operation it was called with and answers kSpyResult.
class SpyDriver : public CRuvOr {
public:
    // The last call as Describe writes it. A new call overwrites it, and it is empty until the
    // first one.
    std::string last;

    // Shared body of the overrides. It builds the text the same way ForwardCases builds its
    // expectation, so both sides format numbers and addresses alike. Output pointers are recorded
    // but not written through, so their targets keep their values.
    template <typename... Args>
    int Record(const char* op, Args... args) {
        last = Describe(op, args...);
        return kSpyResult;
    }

    int Connect(const char* s, duvedHndl* t) override { return Record("Connect", s, t); }
    int Disconnect() override { return Record("Disconnect"); }
    int FreqSet(int p, double f) override { return Record("FreqSet", p, f); }
    int GainSet(int p, double g) override { return Record("GainSet", p, g); }
    int GainGet(int p, double* g) override { return Record("GainGet", p, g); }
    int GainErrorGet(int p, double* e) override { return Record("GainErrorGet", p, e); }
    int TriggerLevelMinGet(double* l) override { return Record("TriggerLevelMinGet", l); }
    int VsgWaveLoad(char* w, const char* c) override {
        // A stream prints char pointers as text, so the casts make it write the addresses. A
        // wrapper that passed a copy of either buffer would then fail the comparison.
        return Record("VsgWaveLoad", static_cast<void*>(w), static_cast<const void*>(c));
    }
    int VsgSegmentPlay(unsigned s, int c) override { return Record("VsgSegmentPlay", s, c); }
    int VsgSegmentStop() override { return Record("VsgSegmentStop"); }
    int SeqReset() override { return Record("SeqReset"); }
    int SeqCreate(unsigned* s, unsigned t) override { return Record("SeqCreate", s, t); }
    int SeqDelete(unsigned s) override { return Record("SeqDelete", s); }
    int SeqStepAddTx(unsigned seq, unsigned* step, int port, unsigned a, unsigned b, unsigned c,
                     unsigned d, int f, unsigned gap, double trig, double level) override {
        return Record("SeqStepAddTx", seq, step, port, a, b, c, d, f, gap, trig, level);
    }
    // The three arrays arrive as pointers and are recorded as addresses; their elements take no
    // part in the comparison.
    int SeqStepAddRxMultiPort(unsigned seq, unsigned* step, const unsigned en[4], unsigned e,
                              unsigned n, unsigned pa, unsigned pb, unsigned seg, int f,
                              unsigned gap, const double trig[4], const double lv[4]) override {
        return Record("SeqStepAddRxMultiPort", seq, step, en, e, n, pa, pb, seg, f, gap, trig, lv);
    }
    int SeqLoad(unsigned s) override { return Record("SeqLoad", s); }
    int SeqEnter(unsigned s) override { return Record("SeqEnter", s); }
    int SeqExit(unsigned s) override { return Record("SeqExit", s); }
    int SeqDualHeadTestPortSet(unsigned s, int p) override {
        return Record("SeqDualHeadTestPortSet", s, p);
    }
    int SeqTriggerLevelSet(unsigned s, int p, double t) override {
        return Record("SeqTriggerLevelSet", s, p, t);
    }
    int SeqStart(unsigned s) override { return Record("SeqStart", s); }
    int SeqStop(unsigned s) override { return Record("SeqStop", s); }
    int SeqStepCountGet(unsigned s, unsigned* c) override {
        return Record("SeqStepCountGet", s, c);
    }
    int SeqTotalCaptureTimeGet(unsigned s, unsigned* t) override {
        return Record("SeqTotalCaptureTimeGet", s, t);
    }
    int SeqStepGainOffsetGet(unsigned s, unsigned st, int p, double* g) override {
        return Record("SeqStepGainOffsetGet", s, st, p, g);
    }
    int SeqResultSentGet(unsigned s, unsigned st, unsigned* c) override {
        return Record("SeqResultSentGet", s, st, c);
    }
    int SeqResultReceivedGet(unsigned s, unsigned st, unsigned* c) override {
        return Record("SeqResultReceivedGet", s, st, c);
    }
    int SeqResultPowerGet(unsigned s, unsigned st, double* a, double* b) override {
        return Record("SeqResultPowerGet", s, st, a, b);
    }
    int LogLevelSet(unsigned l) override { return Record("LogLevelSet", l); }
    int LoopbackEnable() override { return Record("LoopbackEnable"); }
    int TxMarkerModeSet(unsigned m) override { return Record("TxMarkerModeSet", m); }
};

// The active driver is process-wide state, so it is reset before a test and again after it.
// Without that, a driver left here would answer calls in a later test.
class FlatFunctions : public ::testing::Test {
protected:
    void SetUp() override { dizevizi::LibraryResetForTests(); }
    void TearDown() override { dizevizi::LibraryResetForTests(); }

    // Puts a spy straight into the factory's slot instead of going through RuvOr_Create, so
    // nothing is disconnected or released here and the slot should be empty. The factory owns the
    // spy from then on; the returned pointer is for looking at it, not for deleting it.
    SpyDriver* InstallSpy() {
        auto* spy = new SpyDriver;
        activeDriver = spy;
        return spy;
    }
};

// One flat function with its arguments bound and the handle left open, so the same row can be run
// with a valid handle, with handle 0 and with no driver.
struct ForwardCase {
    std::function<int(int handle)> call;
    std::string expected;  // what the driver must have been called with
};

// Distinct argument values so that a swapped or dropped argument shows.
std::vector<ForwardCase> ForwardCases() {
    // Static storage lets the captureless lambdas below use these after the function has returned,
    // and keeps the addresses equal when the table is built again.
    static duvedHndl tester;
    static char wave[] = "wave.bin";
    static const char* commands = "cmd.txt";
    // Two doubles, so that swapping the two outputs of RuvOr_SeqResultPowerGet changes the
    // recorded addresses.
    static double d1, d2;
    static unsigned u1;
    static const unsigned enable[4] = {1, 0, 1, 0};
    static const double trig[4] = {-1, -2, -3, -4};
    static const double level[4] = {-5, -6, -7, -8};
    // Matches the casts in SpyDriver::VsgWaveLoad: as const void* the expected text holds the
    // addresses, not "wave.bin" and "cmd.txt".
    const void* waveP = wave;
    const void* cmdP = commands;
    return {
        {[](int h) { return RuvOr_Connect(h, "SN1", &tester); },
         Describe("Connect", "SN1", &tester)},
        {[](int h) { return RuvOr_FreqSet(h, 3, 2412.5); }, Describe("FreqSet", 3, 2412.5)},
        {[](int h) { return RuvOr_GainSet(h, 6, -20.25); }, Describe("GainSet", 6, -20.25)},
        {[](int h) { return RuvOr_GainGet(h, 7, &d1); }, Describe("GainGet", 7, &d1)},
        {[](int h) { return RuvOr_GainErrorGet(h, 2, &d2); }, Describe("GainErrorGet", 2, &d2)},
        {[](int h) { return RuvOr_TriggerLevelMinGet(h, &d1); },
         Describe("TriggerLevelMinGet", &d1)},
        {[](int h) { return RuvOr_VsgWaveLoad(h, wave, commands); },
         Describe("VsgWaveLoad", waveP, cmdP)},
        {[](int h) { return RuvOr_VsgSegmentPlay(h, 5u, -1); }, Describe("VsgSegmentPlay", 5u, -1)},
        {[](int h) { return RuvOr_VsgSegmentStop(h); }, Describe("VsgSegmentStop")},
        {[](int h) { return RuvOr_SeqReset(h); }, Describe("SeqReset")},
        {[](int h) { return RuvOr_SeqCreate(h, &u1, 2u); }, Describe("SeqCreate", &u1, 2u)},
        {[](int h) { return RuvOr_SeqDelete(h, 9u); }, Describe("SeqDelete", 9u)},
        {[](int h) {
             // The neighbouring unsigned values share a type, as do the two doubles, so the
             // compiler would accept them swapped; 11 to 14 and -33.5, -44.5 make the recorded
             // text differ.
             return RuvOr_SeqStepAddTx(h, 1u, &u1, 3, 11u, 12u, 13u, 14u, 2437, 15u, -33.5, -44.5);
         },
         Describe("SeqStepAddTx", 1u, &u1, 3, 11u, 12u, 13u, 14u, 2437, 15u, -33.5, -44.5)},
        {[](int h) {
             // The arrays trig and level share a type, so a swap would compile and show up just in
             // their addresses.
             return RuvOr_SeqStepAddRxMultiPort(h, 2u, &u1, enable, 1u, 100u, 21u, 22u, 3u, 5180,
                                                16u, trig, level);
         },
         Describe("SeqStepAddRxMultiPort", 2u, &u1, enable, 1u, 100u, 21u, 22u, 3u, 5180, 16u, trig,
                  level)},
        {[](int h) { return RuvOr_SeqLoad(h, 4u); }, Describe("SeqLoad", 4u)},
        {[](int h) { return RuvOr_SeqEnter(h, 5u); }, Describe("SeqEnter", 5u)},
        {[](int h) { return RuvOr_SeqExit(h, 6u); }, Describe("SeqExit", 6u)},
        {[](int h) { return RuvOr_SeqDualHeadTestPortSet(h, 7u, 6); },
         Describe("SeqDualHeadTestPortSet", 7u, 6)},
        {[](int h) { return RuvOr_SeqTriggerLevelSet(h, 8u, 7, -50.5); },
         Describe("SeqTriggerLevelSet", 8u, 7, -50.5)},
        {[](int h) { return RuvOr_SeqStart(h, 10u); }, Describe("SeqStart", 10u)},
        {[](int h) { return RuvOr_SeqStop(h, 11u); }, Describe("SeqStop", 11u)},
        {[](int h) { return RuvOr_SeqStepCountGet(h, 12u, &u1); },
         Describe("SeqStepCountGet", 12u, &u1)},
        {[](int h) { return RuvOr_SeqTotalCaptureTimeGet(h, 13u, &u1); },
         Describe("SeqTotalCaptureTimeGet", 13u, &u1)},
        {[](int h) { return RuvOr_SeqStepGainOffsetGet(h, 14u, 15u, 3, &d1); },
         Describe("SeqStepGainOffsetGet", 14u, 15u, 3, &d1)},
        {[](int h) { return RuvOr_SeqResultSentGet(h, 16u, 17u, &u1); },
         Describe("SeqResultSentGet", 16u, 17u, &u1)},
        {[](int h) { return RuvOr_SeqResultReceivedGet(h, 18u, 19u, &u1); },
         Describe("SeqResultReceivedGet", 18u, 19u, &u1)},
        {[](int h) { return RuvOr_SeqResultPowerGet(h, 20u, 21u, &d1, &d2); },
         Describe("SeqResultPowerGet", 20u, 21u, &d1, &d2)},
        {[](int h) { return RuvOr_LogLevelSet(h, 2u); }, Describe("LogLevelSet", 2u)},
        {[](int h) { return RuvOr_LoopbackEnable(h); }, Describe("LoopbackEnable")},
        {[](int h) { return RuvOr_TxMarkerModeSet(h, 3u); }, Describe("TxMarkerModeSet", 3u)},
    };
}

}  // namespace

// Runs the table on handle 1, the one RuvOr_Create gives. The text check covers both the target
// method and its arguments; the result check shows that the wrapper passes the driver's return
// value on.
TEST_F(FlatFunctions, EachForwardsItsArgumentsUnchangedAndReturnsTheDriversResult) {
    SpyDriver* spy = InstallSpy();
    for (const ForwardCase& c : ForwardCases()) {
        // Without clearing, a wrapper that did not reach the driver would be judged by the
        // previous row's call.
        spy->last.clear();
        EXPECT_EQ(c.call(1), kSpyResult) << c.expected;
        EXPECT_EQ(spy->last, c.expected);
    }
}

TEST_F(FlatFunctions, HandleZeroOrNoDriverGivesMinus103WithoutTouchingTheDriver) {
    // The two conditions are tested apart: here a good handle with no driver, below a driver with
    // handle 0.
    for (const ForwardCase& c : ForwardCases()) EXPECT_EQ(c.call(1), -103) << c.expected;

    // From here a driver is present, so -103 can come from the handle alone. The spy's empty
    // record shows that the check precedes the call.
    SpyDriver* spy = InstallSpy();
    for (const ForwardCase& c : ForwardCases()) {
        EXPECT_EQ(c.call(0), -103) << c.expected;
        EXPECT_EQ(spy->last, "") << c.expected;
    }
    // RuvOr_ErrorGet is not in the table because it reads the driver's error state instead of
    // calling a method the spy records.
    int code = 0;
    char text[256];
    EXPECT_EQ(RuvOr_ErrorGet(0, &code, text, sizeof text), -103);
}

TEST_F(FlatFunctions, ErrorGetReadsTheDriversErrorState) {
    // With no driver the answer is -103 even though the output pointers are null and the size is
    // 0, so that check comes before the outputs are looked at.
    ASSERT_EQ(RuvOr_ErrorGet(1, nullptr, nullptr, 0), -103);
    int handle = 0;
    ASSERT_EQ(RuvOr_Create(&handle, 1), 0);
    // Sets the error on the driver object itself, so the values read back through the flat call
    // must come from that object.
    RuvOr_ActiveDriver()->ErrorSet(-106, "HW Control Execution Error");
    int code = 0;
    char text[256];
    EXPECT_EQ(RuvOr_ErrorGet(handle, &code, text, sizeof text), 0);
    EXPECT_EQ(code, -106);
    EXPECT_STREQ(text, "HW Control Execution Error");
    // The text has 26 characters and needs 27 bytes with its terminator; a size of 5 is refused
    // with -105.
    EXPECT_EQ(RuvOr_ErrorGet(handle, &code, text, 5), -105);
}

TEST_F(FlatFunctions, CreateRefusesUnknownModelsAndKeepsTheDriverHeld) {
    int handle = 7;
    // Models 1 to 3 exist. 0 and 4 are the values just outside, and 0xFFFFFFFF would be -1 if the
    // number were taken as signed.
    for (unsigned model : {0u, 4u, 5u, 0xFFFFFFFFu}) {
        // Set back to 7 before the call, so the 0 afterwards must have been written by the refused
        // call.
        handle = 7;
        EXPECT_EQ(RuvOr_Create(&handle, model), -100) << model;
        EXPECT_EQ(handle, 0) << model;
        EXPECT_EQ(RuvOr_ActiveDriver(), nullptr) << model;
    }
    // Now a refusal with a driver in place: the caller's handle becomes 0, but the driver stays.
    // The model is therefore checked before the old driver is released.
    ASSERT_EQ(RuvOr_Create(&handle, 2), 0);
    CRuvOr* held = RuvOr_ActiveDriver();
    EXPECT_EQ(RuvOr_Create(&handle, 4), -100);
    EXPECT_EQ(handle, 0);
    EXPECT_EQ(RuvOr_ActiveDriver(), held);
    // A null output pointer gives -101, also before the held driver is touched.
    EXPECT_EQ(RuvOr_Create(nullptr, 1), -101);
    EXPECT_EQ(RuvOr_ActiveDriver(), held);
}

// Model 1 is CRuvOr_PB, 2 is CRuvOr_ET and 3 is CRuvOr_MIMO. The handle is 1 for each of them, so
// it says that a driver is held, not which one.
TEST_F(FlatFunctions, CreateGivesHandleOneAndAFreshUnconnectedDriverOfTheModel) {
    const struct {
        unsigned model;
        std::function<bool(CRuvOr*)> isDriver;
    } cases[] = {
        {1, [](CRuvOr* d) { return dynamic_cast<CRuvOr_PB*>(d) != nullptr; }},
        {2, [](CRuvOr* d) { return dynamic_cast<CRuvOr_ET*>(d) != nullptr; }},
        {3, [](CRuvOr* d) { return dynamic_cast<CRuvOr_MIMO*>(d) != nullptr; }},
    };
    // The cases run without a reset between them, so the second and third creation also replace a
    // driver that is still held.
    for (const auto& c : cases) {
        const unsigned model = c.model;
        int handle = 0;
        ASSERT_EQ(RuvOr_Create(&handle, model), 0) << model;
        EXPECT_EQ(handle, 1);
        // Asserted rather than expected, because the following lines dereference the pointer.
        ASSERT_NE(RuvOr_ActiveDriver(), nullptr);
        EXPECT_TRUE(c.isDriver(RuvOr_ActiveDriver())) << model;
        EXPECT_EQ(RuvOr_ActiveDriver()->IsConnected(), 0) << model;
        RuvOr_ActiveDriver()->connected = 1;  // the next Create must not keep this object
    }
}

TEST_F(FlatFunctions, SecondCreateDisconnectsAndReleasesTheDriverHeldBefore) {
    // Notes the order of Disconnect and release of the old object.
    struct Watched : CRuvOr {
        // Points at the test's own string, so what the destructor writes can be read after the
        // object is gone.
        std::string* log;
        int Disconnect() override {
            *log += "Disconnect ";
            return 0;
        }
        // The override makes the compiler check that CRuvOr's destructor is virtual, which
        // releasing through a CRuvOr pointer depends on.
        ~Watched() override { *log += "released"; }
    };
    std::string log;
    auto* old = new Watched;
    old->log = &log;
    activeDriver = old;
    int handle = 0;
    ASSERT_EQ(RuvOr_Create(&handle, 3), 0);
    // Disconnect must come first, since it needs the living object; the exact text also rules out
    // a second Disconnect or release.
    EXPECT_EQ(log, "Disconnect released");
    EXPECT_EQ(handle, 1);
    EXPECT_NE(RuvOr_ActiveDriver(), nullptr);
}

TEST_F(FlatFunctions, DestroyNeedsAHandleAndReturnsTheDisconnectResult) {
    // Destroy treats a missing driver or handle as nothing to do and gives 0, unlike the -103 of
    // the forwarding functions.
    EXPECT_EQ(RuvOr_Destroy(1), 0);  // nothing held
    SpyDriver* spy = InstallSpy();
    // Handle 0 leaves the held driver in place and does not disconnect it, even though the result
    // is the same 0.
    EXPECT_EQ(RuvOr_Destroy(0), 0);
    EXPECT_EQ(RuvOr_ActiveDriver(), spy);
    EXPECT_EQ(spy->last, "");
    // The 42 comes from the spy's Disconnect, so the caller learns how the disconnect went. The
    // slot is emptied even though that result is not 0.
    EXPECT_EQ(RuvOr_Destroy(1), kSpyResult);
    EXPECT_EQ(RuvOr_ActiveDriver(), nullptr);
}
