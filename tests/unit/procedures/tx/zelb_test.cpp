// Zelb adapter: the switched capture with its record, port list and
// per-segment attenuation correction; serial number, attenuation, debug.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "DIzevIzi.h"
#include "ScriptedTester.h"
#include "frame/library_state.h"
#include "procedures/tx/tx_state.h"
#include "recording_driver.h"
#include "procedures/library_reset.h"

using dizevizi::State;
using dizevizi::ZelbPortList;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

// Checks the adapter's switched capture and its small companion calls against a scripted tester,
// with the model set by hand instead of detected. A capture enables the adapter, replaces the port
// list, applies a changed capture time, runs the switched capture and then, if the correction flag
// is set, scales each port's share of the samples. The tests make these steps fail one by one and
// check the returned code and what is left behind. The port list belongs to the library and
// outlives the call, because the tester's record points at it.
double Factor(double db) {
    return std::pow(10.0, db / 20.0);
}

class Zelb : public ::testing::Test {
protected:
    void SetUp() override {
        dizevizi::LibraryResetForTests();
        ASSERT_EQ(HXEXT_Init(&tester), 0);
        // Chooses the adapter without running a detection, so the correction flag keeps its reset
        // value until a test sets it.
        State().modelType = HXEXT_MODEL_ZELB;
        tester.vsaSettings->vsaPort->rfAmplDb = -5.0;
        tester.vsaSettings->rfFreqHz = 5180e6;  // apart from the VSG's frequency
    }
    void TearDown() override { dizevizi::LibraryResetForTests(); }

    // A real part of 1.0 makes a corrected sample equal to its factor, and the different imaginary
    // part shows that both halves are scaled.
    void Samples(int n) {
        tester.SetCaptureSamples(0, std::vector<double>(n, 1.0), std::vector<double>(n, -2.0));
    }

    ScriptedTester tester;
};

TEST_F(Zelb, SwitchCaptureFillsTheRecordAndKeepsThePortList) {
    Samples(4);
    const int ports[] = {3, 1};
    ASSERT_EQ(HXEXT_ZelbSetupSwitchCapture(7, 0.002, ports, 2), 0);
    // The order matters: the adapter is enabled first, and the new capture time is applied before
    // the switched capture starts.
    EXPECT_THAT(tester.transcript, ElementsAre("ZelbEnable", "SetTxRx", "ZelbSetupSwitchCapture"));
    const ZELB_TX_TEST& r = tester.lastZelbTest;
    EXPECT_EQ(r.rfFreqHz, 5180e6);
    // The caller gives seconds and the record holds microseconds, so 0.002 becomes 2000.
    EXPECT_DOUBLE_EQ(r.captureTimeUs, 2000.0);
    EXPECT_EQ(r.rfAmplDb, -5.0);
    EXPECT_EQ(r.mode, 1);
    EXPECT_EQ(r.testParam, 7);
    EXPECT_EQ(r.reserved, 0);
    const int* const list = r.portList;  // read by value: the packed member is not aligned
    // The record refers to the library's own list, not to the caller's array.
    EXPECT_EQ(list, ZelbPortList());
    // The list is closed by -1, so the tester can find its end without a count.
    EXPECT_THAT(tester.lastZelbPorts, ElementsAre(3, 1, -1));
    EXPECT_EQ(tester.vsaSettings->samplingTimeSec, 0.002);
    // Without the correction flag the samples stay as captured.
    EXPECT_THAT(std::vector<double>(tester.captureData->real[0], tester.captureData->real[0] + 4),
                ElementsAre(1.0, 1.0, 1.0, 1.0));

    // The same capture time again is not applied again; no ports gives -1 alone.
    tester.ClearTranscript();
    ASSERT_EQ(HXEXT_ZelbSetupSwitchCapture(7, 0.002, nullptr, 0), 0);
    EXPECT_EQ(tester.Count("SetTxRx"), 0);
    EXPECT_THAT(tester.lastZelbPorts, ElementsAre(-1));
}

TEST_F(Zelb, CorrectionScalesEachPortSegmentByItsAttenuationError) {
    State().zelbAttnCorrection = true;
    // Corrections are measured against the 17 dB asked for: port 1 gives 17 - 16.5 = 0.5 dB and
    // port 2 gives 17 - 18 = -1 dB.
    tester.ZelbAttenuation(16.5, 18.0, 17.0, 17.0);
    Samples(1000);
    const int ports[] = {1, 2};
    ASSERT_EQ(HXEXT_ZelbSetupSwitchCapture(0, 0.001, ports, 2), 0);
    // One query serves the whole capture, at the analyser's frequency and not the generator's.
    EXPECT_EQ(tester.Count("ZelbSetAttn 17.00 5180000000"), 1);
    const DuvedCaptureData& c = *tester.captureData;
    // With 1000 samples and two ports the border lies between 499 and 500, so both ends of each
    // half are checked.
    for (int k : {0, 499}) {
        EXPECT_DOUBLE_EQ(c.real[0][k], Factor(0.5)) << k;
        EXPECT_DOUBLE_EQ(c.imag[0][k], -2.0 * Factor(0.5)) << k;
    }
    for (int k : {500, 999}) EXPECT_DOUBLE_EQ(c.real[0][k], Factor(-1.0)) << k;
}

TEST_F(Zelb, SamplesBelongToTheSegmentOfTheirPosition) {
    State().zelbAttnCorrection = true;
    // Corrections of 1, 2, 3 and 4 dB on the four ports.
    tester.ZelbAttenuation(16.0, 15.0, 14.0, 13.0);
    struct Case {
        int samples;
        int portCount;
        std::vector<double> segmentDb;  // correction each sample gets; 0 for none
    };
    // Sample k of n belongs to segment k * ports / n, rounded down. For ten samples and three
    // ports, k = 3 gives 9 / 10 and stays in the first segment, while k = 4 gives 12 / 10 and
    // starts the second, hence 4, 3 and 3 samples. A count of zero or less treats the whole
    // capture as the first port's.
    const Case cases[] = {
        {10, 3, {1, 1, 1, 1, 2, 2, 2, 3, 3, 3}},
        {12, 6, {1, 1, 2, 2, 3, 3, 4, 4, 0, 0, 0, 0}},  // ports past the fourth: no correction
        {3, 0, {1, 1, 1}},
        {3, -4, {1, 1, 1}},
    };
    const int ports[6] = {1, 2, 3, 4, 1, 2};
    for (const Case& c : cases) {
        Samples(c.samples);
        ASSERT_EQ(HXEXT_ZelbSetupSwitchCapture(0, 0.001, ports, c.portCount), 0);
        std::vector<double> expected;
        for (double db : c.segmentDb) expected.push_back(Factor(db));
        const double* real = tester.captureData->real[0];
        std::vector<double> got(real, real + c.samples);
        for (size_t k = 0; k < got.size(); ++k) {
            EXPECT_NEAR(got[k], expected[k], 1e-12) << c.portCount << " sample " << k;
        }
    }
}

TEST_F(Zelb, FailedAttenuationReadReturns10AndScalesNothing) {
    State().zelbAttnCorrection = true;
    // For this call a nonzero result is the failure. The attenuation is read after the capture, so
    // the samples exist and must be left unscaled.
    tester.Result("ZelbSetAttn", 1);
    Samples(2);
    const int ports[] = {1};
    EXPECT_EQ(HXEXT_ZelbSetupSwitchCapture(0, 0.001, ports, 1), 10);
    ASSERT_NE(tester.captureData, nullptr);
    EXPECT_EQ(tester.captureData->real[0][1], 1.0);  // as captured
}

TEST_F(Zelb, EachFailingStepReturnsItsCode) {
    const int ports[] = {1, 2};
    Samples(2);
    // ZelbEnable reports success as 1, so 0 is the refusal. It comes before the list is built,
    // which is why there is no list yet.
    tester.Result("ZelbEnable", 0);
    EXPECT_EQ(HXEXT_ZelbSetupSwitchCapture(0, 0.001, ports, 2), 8);
    EXPECT_EQ(ZelbPortList(), nullptr);
    tester.Result("ZelbEnable", 1);

    // SetTxRx works the other way round from ZelbEnable: nonzero means failure.
    tester.Result("SetTxRx", 1);
    EXPECT_EQ(HXEXT_ZelbSetupSwitchCapture(0, 0.001, ports, 2), 5);
    ASSERT_NE(ZelbPortList(), nullptr);  // the new list stays after a later failure
    EXPECT_EQ(ZelbPortList()[1], 2);
    tester.Result("SetTxRx", 0);

    // Here 0 is the failure again.
    tester.Result("ZelbSetupSwitchCapture", 0);
    EXPECT_EQ(HXEXT_ZelbSetupSwitchCapture(0, 0.003, ports, 2), 9);
    tester.Result("ZelbSetupSwitchCapture", 1);

    // The set-up succeeds but the capture holds no samples, which has a code of its own.
    Samples(0);
    EXPECT_EQ(HXEXT_ZelbSetupSwitchCapture(0, 0.003, ports, 2), 6);
}

TEST_F(Zelb, SamplesThatAreNoNumbersAreNoCapture) {
    State().zelbAttnCorrection = true;
    // One NaN in the imaginary part is enough to reject the capture, even though the real part is
    // valid.
    tester.SetCaptureSamples(0, {1.0, 1.0}, {std::numeric_limits<double>::quiet_NaN(), 1.0});
    const int ports[] = {1};
    EXPECT_EQ(HXEXT_ZelbSetupSwitchCapture(0, 0.001, ports, 1), 6);
}

TEST_F(Zelb, RefusedCaptureTimeIsAppliedAgainByTheNextSetUp) {
    const int ports[] = {1};
    Samples(2);
    // A value unlike the requested time, so that the test can see it put back.
    tester.vsaSettings->samplingTimeSec = 0.25;
    tester.Result("SetTxRx", 1);
    EXPECT_EQ(HXEXT_ZelbSetupSwitchCapture(0, 0.001, ports, 1), 5);
    // Putting the old time back is what makes the retry work. Had 0.001 stayed in the settings,
    // the next call would find nothing changed and skip SetTxRx, leaving the time unapplied.
    EXPECT_EQ(tester.vsaSettings->samplingTimeSec, 0.25);
    tester.Result("SetTxRx", 0);
    tester.ClearTranscript();
    EXPECT_EQ(HXEXT_ZelbSetupSwitchCapture(0, 0.001, ports, 1), 0);
    EXPECT_EQ(tester.Count("SetTxRx"), 1);
}

// After a detection that identified the hardware but could not connect it,
// nothing is captured: whether the samples need the adapter's correction is
// not known.
TEST_F(Zelb, NothingIsCapturedAfterAFailedConnect) {
    State().connectFailed = true;
    Samples(2);
    const int ports[] = {1};
    EXPECT_EQ(HXEXT_ZelbSetupSwitchCapture(0, 0.001, ports, 1), 11);
    // Not even ZelbEnable is sent, so the check comes before the tester is touched.
    EXPECT_TRUE(tester.transcript.empty());
}

TEST_F(Zelb, RecordNeverPointsAtAReleasedPortList) {
    const int first[] = {1, 2};
    const int second[] = {4};
    Samples(2);
    ASSERT_EQ(HXEXT_ZelbSetupSwitchCapture(0, 0.001, first, 2), 0);
    // A set-up that fails after replacing the list leaves the tester's record
    // on the new list, not on the released one.
    tester.Result("SetTxRx", 1);
    // The time differs from the first call's 0.001, otherwise SetTxRx would be skipped and could
    // not fail.
    ASSERT_EQ(HXEXT_ZelbSetupSwitchCapture(0, 0.002, second, 1), 5);
    const int* const list = dizevizi::ZelbTestRecord().portList;
    EXPECT_EQ(list, ZelbPortList());
    EXPECT_EQ(list[0], 4);
    EXPECT_EQ(list[1], -1);
}

TEST_F(Zelb, BadArgumentsAreRefused) {
    const int ports[] = {1};
    tester.vsaSettings->samplingTimeSec = 0.25;
    // A time that is no number gets the code of a failed SetTxRx, but without the call and with
    // the old setting kept.
    EXPECT_EQ(HXEXT_ZelbSetupSwitchCapture(0, std::numeric_limits<double>::quiet_NaN(), ports, 1),
              5);
    EXPECT_EQ(tester.vsaSettings->samplingTimeSec, 0.25);
    EXPECT_EQ(tester.Count("SetTxRx"), 0);

    tester.ClearTranscript();
    // A null list is accepted only with a count that asks for no ports, as in the capture without
    // ports above.
    EXPECT_EQ(HXEXT_ZelbSetupSwitchCapture(0, 0.001, nullptr, 2), 1);
    // The list needs one entry more than the count for its closing -1, and the largest int leaves
    // no room for that.
    EXPECT_EQ(HXEXT_ZelbSetupSwitchCapture(0, 0.001, ports, std::numeric_limits<int>::max()), 9);
    EXPECT_TRUE(tester.transcript.empty());

    dizevizi::LibraryResetForTests();
    EXPECT_EQ(HXEXT_ZelbSetupSwitchCapture(0, 0.001, ports, 1), 4);
}

TEST_F(Zelb, SerialNumberOnlyFromAZelbAdapter) {
    std::snprintf(State().serialNumber, sizeof State().serialNumber, "%s", "HXA00311");
    char buffer[16];
    ASSERT_EQ(HXEXT_ZelbGetSerialNumber(buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "HXA00311");

    // The array is one byte longer than the size passed, and the last 'x' shows that nothing is
    // written past the limit. Of the four bytes allowed, three hold text and one the terminator.
    char small[5] = {'x', 'x', 'x', 'x', 'x'};
    EXPECT_EQ(HXEXT_ZelbGetSerialNumber(small, 4), 1);  // cut and terminated
    EXPECT_STREQ(small, "HXA");
    EXPECT_EQ(small[4], 'x');
    EXPECT_EQ(HXEXT_ZelbGetSerialNumber(nullptr, 16), 1);
    EXPECT_EQ(HXEXT_ZelbGetSerialNumber(buffer, 0), 1);

    // An initialised library with another model answers 10, unlike the 4 after a reset.
    for (int model : {0, 1, 2, 4}) {
        State().modelType = model;
        EXPECT_EQ(HXEXT_ZelbGetSerialNumber(buffer, sizeof buffer), 10) << model;
    }
    dizevizi::LibraryResetForTests();
    EXPECT_EQ(HXEXT_ZelbGetSerialNumber(buffer, sizeof buffer), 4);
}

TEST_F(Zelb, AttenuationIsANegativeGainOnThePort) {
    RecordingDriver& d = InstallRecordingDriver(tester, HXEXT_MODEL_ZELB);
    d.gainError = 0.25;
    double gainError = 0.0;
    ASSERT_EQ(HXEXT_ZelbSetAtta(2, 20.0, &gainError), 0);
    EXPECT_THAT(tester.transcript, ElementsAre("RuvOr_GainSet 2 -20", "RuvOr_GainErrorGet 2"));
    EXPECT_EQ(gainError, 0.25);

    // A refusal (the box's, or an invalid port's) is 10, and leaves no gain
    // error of an earlier call in the output.
    struct Refusal {
        const char* failing;
        // The gain is set before its error is read, so a refused set leaves one line in the
        // transcript and a refused read leaves two.
        size_t asked;  // nothing is asked after the refusal
    };
    for (const Refusal& r : {Refusal{"RuvOr_GainSet", 1}, Refusal{"RuvOr_GainErrorGet", 2}}) {
        d.results.clear();
        d.results[r.failing] = -100;
        tester.ClearTranscript();
        // Starts from a plausible old value, so that the NaN afterwards proves the output was
        // overwritten on failure.
        gainError = 0.25;
        EXPECT_EQ(HXEXT_ZelbSetAtta(2, 20.0, &gainError), 10) << r.failing;
        EXPECT_EQ(tester.transcript.size(), r.asked) << r.failing;
        EXPECT_TRUE(std::isnan(gainError)) << r.failing;
    }
    d.results.clear();
    // Values that are no number are refused before anything is sent.
    for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        tester.ClearTranscript();
        gainError = 0.25;
        EXPECT_EQ(HXEXT_ZelbSetAtta(2, bad, &gainError), 25) << bad;
        EXPECT_TRUE(tester.transcript.empty()) << bad;
        EXPECT_TRUE(std::isnan(gainError)) << bad;
    }
    // With nowhere to put the gain error the call is refused with 1. The next two calls show the
    // codes for a wrong model and for an uninitialised library.
    EXPECT_EQ(HXEXT_ZelbSetAtta(2, 20.0, nullptr), 1);
    State().modelType = HXEXT_MODEL_ET;
    EXPECT_EQ(HXEXT_ZelbSetAtta(2, 20.0, &gainError), 10);
    dizevizi::LibraryResetForTests();
    EXPECT_EQ(HXEXT_ZelbSetAtta(2, 20.0, &gainError), 4);
}

TEST_F(Zelb, DebugOutputNeedsOnlyTheInitialisation) {
    // Without a model the call still reaches the tester, so debug output can be switched on before
    // any detection.
    State().modelType = HXEXT_MODEL_NONE;
    EXPECT_EQ(HXEXT_ZelbPrintDebug(true), 0);
    EXPECT_EQ(HXEXT_ZelbPrintDebug(false), 0);
    EXPECT_THAT(tester.transcript, ElementsAre("ZelbPrintDebug 1", "ZelbPrintDebug 0"));
    dizevizi::LibraryResetForTests();
    EXPECT_EQ(HXEXT_ZelbPrintDebug(true), 4);
}

}  // namespace
