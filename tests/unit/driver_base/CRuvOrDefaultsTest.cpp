// Base-class defaults of the 52 operations: connection check, the operations
// that only clear the error, and the few with their own argument checks.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "driver_base/CRuvOr.h"

using namespace RuvOr;

namespace {

// Pairs a call with the name shown when it fails. The driver is a parameter, so one list can run
// against a new driver each time.
struct Operation {
    const char* name;
    std::function<int(CRuvOr&)> call;
};

// Out-parameters of the calls; the base class must leave them alone.
struct OutParams {
    // Start values differ from each other and from 0, so a stray write shows.
    double d1 = 123.0;
    double d2 = 456.0;
    unsigned u = 77;
    unsigned step = 88;
};

// Lists calls that need a connection, with arguments that pass the checks made before it. The
// lambdas keep a reference to o, so o must outlive the returned vector; the arrays are static
// because the calls run after this function has returned.
std::vector<Operation> ConnectionCheckedOperations(OutParams& o) {
    static const unsigned enable[4] = {1, 1, 0, 0};
    static const double levels[4] = {-20.0, -20.0, -999.0, -999.0};
    static char wave[] = "wave.mod";
    // SeqDataGet checks the buffer first and refuses 10239 bytes with -100, so a smaller array
    // here would hide the connection check.
    static char data[10240];
    return {
        {"FreqSet", [](CRuvOr& d) { return d.FreqSet(RUVOR_PORT_1, 2412.0); }},
        {"FreqGet", [&o](CRuvOr& d) { return d.FreqGet(RUVOR_PORT_1, &o.d1); }},
        {"GainSet", [](CRuvOr& d) { return d.GainSet(RUVOR_PORT_1, -20.0); }},
        {"GainGet", [&o](CRuvOr& d) { return d.GainGet(RUVOR_PORT_1, &o.d1); }},
        {"GainErrorGet", [&o](CRuvOr& d) { return d.GainErrorGet(RUVOR_PORT_1, &o.d1); }},
        {"VsaAmplSet", [&o](CRuvOr& d) { return d.VsaAmplSet(RUVOR_PORT_1, -10.0, &o.d1); }},
        {"VsaAmplGet", [&o](CRuvOr& d) { return d.VsaAmplGet(RUVOR_PORT_1, &o.d1); }},
        {"VsaAmplOffsetGet", [&o](CRuvOr& d) { return d.VsaAmplOffsetGet(RUVOR_PORT_1, &o.d1); }},
        {"VsaCaptureWait", [](CRuvOr& d) { return d.VsaCaptureWait(10, 100); }},
        {"VsgAmplSet", [&o](CRuvOr& d) { return d.VsgAmplSet(RUVOR_PORT_2, -10.0, &o.d1); }},
        {"VsgAmplGet", [&o](CRuvOr& d) { return d.VsgAmplGet(RUVOR_PORT_2, &o.d1); }},
        {"VsgAmplOffsetGet", [&o](CRuvOr& d) { return d.VsgAmplOffsetGet(RUVOR_PORT_2, &o.d1); }},
        {"VsgTransmitWait", [](CRuvOr& d) { return d.VsgTransmitWait(10, 100); }},
        {"VsgWaveLoad", [](CRuvOr& d) { return d.VsgWaveLoad(wave, "cmd.txt"); }},
        {"VsgSegmentPlay", [](CRuvOr& d) { return d.VsgSegmentPlay(3, 1); }},
        {"VsgSegmentStop", [](CRuvOr& d) { return d.VsgSegmentStop(); }},
        {"SeqReset", [](CRuvOr& d) { return d.SeqReset(); }},
        {"SeqDelete", [](CRuvOr& d) { return d.SeqDelete(1); }},
        {"SeqStepAddTx",
         [&o](CRuvOr& d) {
             // The base class reports success without adding a step, so o.step keeps its 88.
             return d.SeqStepAddTx(1, &o.step, RUVOR_PORT_1, 1, 2, 3, 4, 2412, 10, -25.0, -10.0);
         }},
        {"SeqStepAddTxMultiPort",
         [&o](CRuvOr& d) {
             return d.SeqStepAddTxMultiPort(1, &o.step, enable, 1, 2, 3, 4, 2412, 10, levels,
                                            levels);
         }},
        {"SeqStepAddRx",
         [&o](CRuvOr& d) {
             return d.SeqStepAddRx(1, &o.step, RUVOR_PORT_1, 1, 100, 200, 8, 0, 2412, 10, -25.0,
                                   -60.0);
         }},
        {"SeqStepAddRxMultiPort",
         [&o](CRuvOr& d) {
             return d.SeqStepAddRxMultiPort(1, &o.step, enable, 1, 100, 200, 8, 0, 2412, 10, levels,
                                            levels);
         }},
        {"SeqLoad", [](CRuvOr& d) { return d.SeqLoad(1); }},
        {"SeqEnter", [](CRuvOr& d) { return d.SeqEnter(1); }},
        {"SeqExit", [](CRuvOr& d) { return d.SeqExit(1); }},
        {"SeqDualHeadTestPortSet",
         [](CRuvOr& d) { return d.SeqDualHeadTestPortSet(1, RUVOR_PORT_1); }},
        {"SeqTriggerLevelSet",
         [](CRuvOr& d) { return d.SeqTriggerLevelSet(1, RUVOR_PORT_1, -25.0); }},
        {"SeqStart", [](CRuvOr& d) { return d.SeqStart(1); }},
        {"SeqStop", [](CRuvOr& d) { return d.SeqStop(1); }},
        {"SeqStepCountGet", [&o](CRuvOr& d) { return d.SeqStepCountGet(1, &o.u); }},
        {"SeqTotalCaptureTimeGet", [&o](CRuvOr& d) { return d.SeqTotalCaptureTimeGet(1, &o.u); }},
        {"SeqStepGainOffsetGet",
         [&o](CRuvOr& d) { return d.SeqStepGainOffsetGet(1, 0, RUVOR_PORT_1, &o.d1); }},
        {"ReservedOp", [](CRuvOr& d) { return d.ReservedOp(1, 2, 3); }},
        {"SeqResultSentGet", [&o](CRuvOr& d) { return d.SeqResultSentGet(1, 0, &o.u); }},
        {"SeqResultReceivedGet", [&o](CRuvOr& d) { return d.SeqResultReceivedGet(1, 0, &o.u); }},
        {"SeqResultPowerGet", [&o](CRuvOr& d) { return d.SeqResultPowerGet(1, 0, &o.d1, &o.d2); }},
        {"SeqDataGet", [](CRuvOr& d) { return d.SeqDataGet(1, data, sizeof data); }},
        {"LoopbackEnable", [](CRuvOr& d) { return d.LoopbackEnable(); }},
        {"TxMarkerModeSet", [](CRuvOr& d) { return d.TxMarkerModeSet(3); }},
        {"SeqResultPortGet",
         [&o](CRuvOr& d) { return d.SeqResultPortGet(1, 0, RUVOR_PORT_1, &o.u); }},
    };
}

// Compares the stored code and text as a pair; success is code 0 with empty text. Failures are
// reported at this helper's lines, so a SCOPED_TRACE in the caller helps to name the case.
void ExpectError(const CRuvOr& driver, int code, const char* text) {
    EXPECT_EQ(driver.errorCode, code);
    EXPECT_STREQ(driver.errorText, text);
}

TEST(CRuvOrDefaults, ConnectionCheckedOperationsRefuseUntilConnected) {
    OutParams out;
    for (const Operation& op : ConnectionCheckedOperations(out)) {
        SCOPED_TRACE(op.name);
        // A new driver per operation starts unconnected and keeps one call's error from reaching
        // the next.
        CRuvOr driver;
        EXPECT_EQ(op.call(driver), -102);
        ExpectError(driver, -102, "RUVOR_ERROR_NOT_CONNECTED");

        ASSERT_EQ(driver.Connect("SN", nullptr), 0);
        // Plants an old error so that the empty state afterwards is the work of the call, not of
        // Connect.
        driver.ErrorSet(-113, "HW Control Execution Error");
        EXPECT_EQ(op.call(driver), 0);
        ExpectError(driver, 0, "");
    }
    // Checked once after the loop: no refused or accepted call wrote through its pointers.
    EXPECT_EQ(out.d1, 123.0);
    EXPECT_EQ(out.d2, 456.0);
    EXPECT_EQ(out.u, 77u);
    EXPECT_EQ(out.step, 88u);
}

TEST(CRuvOrDefaults, SettingOperationsOnlyClearTheError) {
    // Both getters return 0 without writing here, so a caller cannot take a 0 result as proof of a
    // value.
    double value = 5.0;
    const Operation ops[] = {
        {"TriggerLevelMinGet", [&value](CRuvOr& d) { return d.TriggerLevelMinGet(&value); }},
        {"TriggerCalFactorSet", [](CRuvOr& d) { return d.TriggerCalFactorSet(1.5); }},
        {"TriggerCalFactorGet", [&value](CRuvOr& d) { return d.TriggerCalFactorGet(&value); }},
        {"LogLevelSet", [](CRuvOr& d) { return d.LogLevelSet(2); }},
    };
    for (const Operation& op : ops) {
        SCOPED_TRACE(op.name);
        CRuvOr driver;  // not connected
        driver.ErrorSet(-102, "RUVOR_ERROR_NOT_CONNECTED");
        EXPECT_EQ(op.call(driver), 0);
        ExpectError(driver, 0, "");
    }
    EXPECT_EQ(value, 5.0);
}

TEST(CRuvOrDefaults, ConnectAndDisconnect) {
    CRuvOr driver;
    EXPECT_EQ(driver.IsConnected(), 0);
    EXPECT_EQ(driver.Disconnect(), 0);  // not connected: only clears the error
    EXPECT_EQ(driver.Connect("HXEX1234", nullptr), 0);
    EXPECT_EQ(driver.IsConnected(), 1);
    EXPECT_STREQ(driver.modelText, "NONE");
    EXPECT_STREQ(driver.serialText, "NONE");

    // Connect left both texts at "NONE", so real values are set by hand to show what a second
    // Connect and a Disconnect do to them.
    driver.ModelSet(dizevizi::DRIVER_ID_ET, "ET");
    driver.SerialSet("HXEX1234");
    driver.ErrorSet(-110, "HW Control Execution Error");
    EXPECT_EQ(driver.Connect(nullptr, nullptr), 0);  // already connected: model stays
    EXPECT_STREQ(driver.modelText, "ET");
    ExpectError(driver, 0, "");

    // A second error is planted because Connect cleared the first.
    driver.ErrorSet(-110, "HW Control Execution Error");
    EXPECT_EQ(driver.Disconnect(), 0);
    EXPECT_EQ(driver.IsConnected(), 0);
    EXPECT_EQ(driver.modelId, 0);
    EXPECT_STREQ(driver.modelText, "NONE");
    EXPECT_STREQ(driver.serialText, "NONE");
    ExpectError(driver, 0, "");
}

TEST(CRuvOrDefaults, ModelGetChecksBufferBeforeConnection) {
    CRuvOr driver;
    char text[100];
    // One byte below the required 100. The size and pointer checks come before the connection
    // check, so an unconnected driver answers -100 and -101, not -102.
    EXPECT_EQ(driver.ModelGet(text, 99), -100);
    ExpectError(driver, -100, "Model String is too small. Use RUVOR_MODEL_STRING_SIZE.");
    EXPECT_EQ(driver.ModelGet(nullptr, 100), -101);
    ExpectError(driver, -101, "Model buffer is NULL. Use a valid buffer.");
    driver.Connect(nullptr, nullptr);
    EXPECT_EQ(driver.ModelGet(text, 99), -100);
}

TEST(CRuvOrDefaults, SeqCreateRefusesTypeFourWhetherConnectedOrNot) {
    for (bool connect : {false, true}) {
        SCOPED_TRACE(connect);
        CRuvOr driver;
        if (connect) driver.Connect(nullptr, nullptr);
        // Starts at 9 so that the 0 stored on refusal is visible.
        unsigned seq = 9;
        // The type is checked before the connection: an unconnected driver gives -100 here, while
        // the valid type 2 below gives -102.
        EXPECT_EQ(driver.SeqCreate(&seq, 4), -100);
        EXPECT_EQ(seq, 0u);
        ExpectError(driver, -100, "Sequence type is invalid. See RuvOrDefines.");
    }
    CRuvOr driver;
    unsigned seq = 9;
    EXPECT_EQ(driver.SeqCreate(&seq, 2), -102);
    EXPECT_EQ(seq, 0u);
    driver.Connect(nullptr, nullptr);
    for (unsigned type : {0u, 1u, 2u, 3u}) {
        seq = 9;
        EXPECT_EQ(driver.SeqCreate(&seq, type), 0);
        // Each accepted type yields the same number, 1, on repeated calls too.
        EXPECT_EQ(seq, 1u);
    }
    EXPECT_EQ(driver.SeqCreate(nullptr, 1), 0);  // no crash without a sequence slot
}

TEST(CRuvOrDefaults, StateQueriesAnswerWithAFlag) {
    // These calls return a flag, not an error code: 0 means no, and the reason, -102, is found
    // only in errorCode. Both members must have the same signature for the list's type to be
    // deduced.
    for (auto query : {&CRuvOr::SeqEnteredGet, &CRuvOr::SeqRunningGet}) {
        CRuvOr driver;
        EXPECT_EQ((driver.*query)(1), 0);
        ExpectError(driver, -102, "RUVOR_ERROR_NOT_CONNECTED");
        driver.Connect(nullptr, nullptr);
        EXPECT_EQ((driver.*query)(1), 1);
        ExpectError(driver, 0, "");
    }
}

TEST(CRuvOrDefaults, SeqDataGetRefusesBadBuffersWithoutStoring) {
    CRuvOr driver;
    // Planted to show that the buffer refusals only return their code; ModelGet, by contrast, also
    // stores its refusals in the driver.
    driver.ErrorSet(-113, "HW Control Execution Error");
    static char data[10240];
    EXPECT_EQ(driver.SeqDataGet(1, nullptr, sizeof data), -101);
    EXPECT_EQ(driver.SeqDataGet(1, data, 10239), -100);
    ExpectError(driver, -113, "HW Control Execution Error");  // the earlier error stays
    // With a pointer and exactly 10240 bytes the call gets as far as the connection check.
    EXPECT_EQ(driver.SeqDataGet(1, data, 10240), -102);
}

TEST(CRuvOrDefaults, PortIndexGetAcceptsNoPort) {
    CRuvOr driver;
    driver.Connect(nullptr, nullptr);
    // The result is 9999 for each value tried, 0 and -1 included, so it says nothing about whether
    // a port exists.
    for (int port : {2, 3, 6, 7, 1, 0, -1}) EXPECT_EQ(driver.PortIndexGet(port), 9999) << port;
}

// Without a regulation table every step plays at its level.
TEST(CRuvOrDefaults, EveryStepCountsAsRegulated) {
    CRuvOr driver;
    int regulated = 0;
    // The null check comes before the connection check, as the driver is not connected yet.
    EXPECT_EQ(driver.SeqStepRegulatedGet(1, 1, nullptr), -101);
    EXPECT_EQ(driver.SeqStepRegulatedGet(1, 1, &regulated), -102);
    // The flag is set to 1 even though the call was refused with -102.
    EXPECT_EQ(regulated, 1);
    driver.Connect(nullptr, nullptr);
    // Reset so that the 1 below comes from the second call.
    regulated = 0;
    EXPECT_EQ(driver.SeqStepRegulatedGet(1, 7, &regulated), 0);
    EXPECT_EQ(regulated, 1);
}

TEST(CRuvOrDefaults, DerivedDriverIsReleasedThroughTheBasePointer) {
    // Deleting through CRuvOr* must run the derived destructor: the factory
    // and the flat RuvOr_Destroy hold drivers only as CRuvOr*. (A member that
    // owns memory also makes the sanitizer build report a leak if it did not.)
    static_assert(std::has_virtual_destructor<CRuvOr>::value,
                  "drivers are deleted through the base pointer");
    // Test driver whose destructor sets a flag owned by the test; the flag is held by reference
    // and must outlive the driver.
    struct Driver : CRuvOr {
        explicit Driver(bool& released) : released_(released) {}
        ~Driver() override { released_ = true; }
        bool& released_;
        // 200 characters exceed the small-string buffers of the common libraries, so the text
        // lives on the heap.
        std::string log = std::string(200, 'l');
    };
    bool released = false;
    CRuvOr* driver = new Driver(released);
    delete driver;
    EXPECT_TRUE(released);
}

}  // namespace
