// Single VSA capture: the ET correction, the trigger-type rule, the aux port,
// applying only what changed, and the capture's own checks.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "DIzevIzi.h"
#include "ScriptedTester.h"
#include "codes/ruvor_errors.h"
#include "frame/library_state.h"
#include "procedures/library_reset.h"
#include "recording_driver.h"

using dizevizi::State;
using ::testing::ElementsAre;

namespace {

// Drives HXEXT_VsaSingleCapture against a ScriptedTester that stands in for the instrument and
// notes its operations in a transcript. SetUp hands the tester to the library and loads samples on
// channel 0; a test then picks the model, the driver and the settings in the tester's handle,
// captures, and compares return code, transcript, settings and samples. On the ET model the port
// comes from the last sequence build, so UsePort has to run before the capture. Settings live in
// the handle between captures, which is why the order of calls within a test matters.
class SingleCapture : public ::testing::Test {
protected:
    void SetUp() override {
        dizevizi::LibraryResetForTests();
        ASSERT_EQ(HXEXT_Init(&tester), 0);
        tester.SetCaptureSamples(0, {1.0, -2.0}, {0.5, 4.0});
    }
    // The library holds on to the tester given to HXEXT_Init, a member of this fixture, so the
    // reset runs before that member is destroyed.
    void TearDown() override { dizevizi::LibraryResetForTests(); }

    // The TX port of single captures is the one of the last build.
    static void UsePort(int port) {
        // Null arrays are accepted because the step count is 0: the build succeeds and leaves
        // behind just the port.
        ASSERT_EQ(
            HXEXT_MpsTxSequenceBuild(nullptr, nullptr, nullptr, nullptr, nullptr, 0, port, 0.0), 0);
    }

    DuvedVsaSettings& Vsa() { return *tester.vsaSettings; }
    DuvedVsaPort& VsaPort() { return *tester.vsaSettings->vsaPort; }

    ScriptedTester tester;
};

TEST_F(SingleCapture, EtBoxCorrectionRaisesTheLevelAndTheSamples) {
    RecordingDriver& d = InstallRecordingDriver(tester, HXEXT_MODEL_ET);
    d.gain = -15.0;
    d.gainError = 0.5;
    UsePort(HXV_PORT_RIGHT);
    // The 1 MHz shift is added to the VSA's 2412 MHz, which is why the switch is asked for 2413
    // and not for anything near the VSG's 900.
    Vsa().freqShiftHz = 1e6;
    tester.vsgSettings->rfFreqHz = 900e6;  // only the VSA's frequency counts
    tester.SetCaptureSamples(2, {3.0}, {-1.0});

    ASSERT_EQ(HXEXT_VsaSingleCapture(-20.0, 0.001, 0, 0.0, 0), 0);
    EXPECT_THAT(tester.transcript,
                ElementsAre("RuvOr_FreqSet 3 2413", "RuvOr_GainSet 3 -15", "RuvOr_GainGet 3",
                            "RuvOr_GainErrorGet 3", "SetTxRx", "Capture"));
    EXPECT_DOUBLE_EQ(VsaPort().rfAmplDb, -4.5);
    // The channel passes -15.0 + 0.5 dB: the samples get 14.5 dB back.
    const double s = std::pow(10.0, 14.5 / 20.0);
    const DuvedCaptureData& c = *tester.captureData;
    EXPECT_DOUBLE_EQ(c.real[0][0], 1.0 * s);
    EXPECT_DOUBLE_EQ(c.real[0][1], -2.0 * s);
    EXPECT_DOUBLE_EQ(c.imag[0][1], 4.0 * s);
    EXPECT_DOUBLE_EQ(c.real[2][0], 3.0 * s);
    EXPECT_DOUBLE_EQ(c.imag[2][0], -1.0 * s);
}

TEST_F(SingleCapture, AFailingBoxCallOrSettingEndsItBeforeTheCapture) {
    struct Case {
        const char* operation;
        int code;
        int expected;
    } cases[] = {
        {"RuvOr_FreqSet", -100, -100},
        {"RuvOr_GainSet", -100, -100},
        {"RuvOr_GainGet", -105, -105},
        {"RuvOr_GainErrorGet", -105, -105},
    };
    for (const Case& c : cases) {
        // Each case starts from a reset library, so neither the port nor the driver of the
        // previous case carries over.
        dizevizi::LibraryResetForTests();
        ASSERT_EQ(HXEXT_Init(&tester), 0);
        RecordingDriver& d = InstallRecordingDriver(tester, HXEXT_MODEL_ET);
        d.results[c.operation] = c.code;
        UsePort(HXV_PORT_LEFT);
        tester.ClearTranscript();
        EXPECT_EQ(HXEXT_VsaSingleCapture(-20.0, 0.001, 0, 0.0, 0), c.expected) << c.operation;
        EXPECT_EQ(tester.Count("Capture"), 0) << c.operation;
        EXPECT_EQ(tester.Count("SetTxRx"), 0) << c.operation;
    }
    dizevizi::LibraryResetForTests();
    ASSERT_EQ(HXEXT_Init(&tester), 0);
    InstallRecordingDriver(tester, HXEXT_MODEL_MIMO);
    // On MIMO no switch call comes first, so the refusal of SetTxRx is the first failure. The
    // tester's 3 turns into the library's 5, whereas the switch codes above are returned
    // unchanged.
    tester.Result("SetTxRx", 3);
    UsePort(HXV_PORT_LEFT);
    EXPECT_EQ(HXEXT_VsaSingleCapture(-20.0, 0.001, 0, 0.0, 0), 5);
    EXPECT_EQ(tester.Count("Capture"), 0);
}

TEST_F(SingleCapture, EtBeforeAnyBuildCapturesUncorrected) {
    // No build has named a DUT port: the driver refuses port 0 and the
    // capture goes on without a box correction.
    RecordingDriver& d = InstallRecordingDriver(tester, HXEXT_MODEL_ET);
    // The refusal is tolerated here because no port is known; once a build has named one, a
    // failing RuvOr_FreqSet ends the capture with its code.
    d.results["RuvOr_FreqSet"] = RuvOr::RUVOR_ERROR_INVALID_ARGUMENT;
    ASSERT_EQ(HXEXT_VsaSingleCapture(-20.0, 0.001, 0, 0.0, 0), 0);
    EXPECT_EQ(tester.Count("Capture"), 1);
    EXPECT_DOUBLE_EQ(VsaPort().rfAmplDb, -20.0);
    EXPECT_EQ(tester.captureData->real[0][1], -2.0);
}

TEST_F(SingleCapture, OtherModelsNeitherAskTheSwitchNorScale) {
    InstallRecordingDriver(tester, HXEXT_MODEL_MIMO);
    UsePort(HXV_PORT_LEFT);
    ASSERT_EQ(HXEXT_VsaSingleCapture(-20.0, 0.001, 0, 0.0, 0), 0);
    EXPECT_THAT(tester.transcript, ElementsAre("SetTxRx", "Capture"));
    EXPECT_EQ(tester.captureData->real[0][1], -2.0);
}

TEST_F(SingleCapture, TriggerSixBecomesThirteenOnThePbOnly) {
    for (int model : {0, 1, 3, 4}) {
        State().modelType = model;  // no driver: only the ET asks the switch
        // Zero matches neither 6 nor 13, so the check below can pass only if this capture wrote
        // the trigger type.
        Vsa().triggerType = 0;
        ASSERT_EQ(HXEXT_VsaSingleCapture(-20.0, 0.001, 6, 0.0, 0), 0);
        EXPECT_EQ(Vsa().triggerType, model == HXEXT_MODEL_PB ? 13 : 6) << model;
    }
    // The ET without a driver gets no box correction for a port a build
    // named: nothing is captured.
    State().modelType = HXEXT_MODEL_ET;
    UsePort(HXV_PORT_LEFT);
    Vsa().triggerType = 0;
    EXPECT_EQ(HXEXT_VsaSingleCapture(-20.0, 0.001, 6, 0.0, 0), RuvOr::RUVOR_ERROR_NO_DRIVER);
    // Still 0: the box correction is fetched before the new settings reach the handle.
    EXPECT_EQ(Vsa().triggerType, 0);
}

TEST_F(SingleCapture, AuxPortTakesItsLevelThroughTheAuxSettings) {
    VsaPort().port = HXV_PORT_AUX;
    VsaPort().rfAmplDb = 7.0;
    ASSERT_EQ(HXEXT_VsaSingleCapture(-20.0, 0.001, 0, 0.0, 0), 0);
    EXPECT_EQ(Vsa().vsaMode, 1);
    // The aux gain is the negated level, -(-20) = 20, and rfAmplDb keeps the 7 set above.
    EXPECT_EQ(VsaPort().auxAmplDb, -20.0);
    EXPECT_EQ(VsaPort().auxGainDb, 20.0);
    EXPECT_EQ(VsaPort().rfAmplDb, 7.0);

    // Later captures on the aux port keep using the aux settings.
    ASSERT_EQ(HXEXT_VsaSingleCapture(-10.0, 0.001, 0, 0.0, 0), 0);
    EXPECT_EQ(VsaPort().auxAmplDb, -10.0);
    EXPECT_EQ(VsaPort().auxGainDb, 10.0);
    EXPECT_EQ(VsaPort().rfAmplDb, 7.0);
    tester.ClearTranscript();
    // The level is compared with auxAmplDb here: -10 equals -10, so nothing is applied. A
    // comparison with rfAmplDb, still 7, would apply the settings again.
    ASSERT_EQ(HXEXT_VsaSingleCapture(-10.0, 0.001, 0, 0.0, 0), 0);
    EXPECT_EQ(tester.Count("SetTxRx"), 0);

    // Back on a normal port the mode returns to 0 and the level to rfAmplDb.
    VsaPort().port = HXV_PORT_LEFT;
    ASSERT_EQ(HXEXT_VsaSingleCapture(-10.0, 0.001, 0, 0.0, 0), 0);
    EXPECT_EQ(Vsa().vsaMode, 0);
    EXPECT_EQ(VsaPort().rfAmplDb, -10.0);
}

TEST_F(SingleCapture, SettingsAreAppliedOnlyWhenOneChanged) {
    struct Case {
        double level, time;
        int trigger;
        double param;
        bool applied;
    };
    // Each row is compared with what the row before left in the handle, so the order counts. The
    // rows marked true after the first change one value each: level, time, trigger type, then
    // parameter.
    const Case cases[] = {
        {-20.0, 0.001, 2, 0.5, true},   // first capture
        {-20.0, 0.001, 2, 0.5, false},  // the same again
        {-21.0, 0.001, 2, 0.5, true},  {-21.0, 0.002, 2, 0.5, true},  {-21.0, 0.002, 3, 0.5, true},
        {-21.0, 0.002, 3, 0.7, true},  {-21.0, 0.002, 3, 0.7, false},
    };
    for (const Case& c : cases) {
        tester.ClearTranscript();
        ASSERT_EQ(HXEXT_VsaSingleCapture(c.level, c.time, c.trigger, c.param, 0), 0);
        EXPECT_EQ(tester.Count("SetTxRx"), c.applied ? 1 : 0) << c.level << " " << c.time;
    }
    EXPECT_EQ(Vsa().samplingTimeSec, 0.002);
    EXPECT_EQ(Vsa().singleCaptureParam, 0.7);
    EXPECT_EQ(Vsa().triggerType, 3);
}

TEST_F(SingleCapture, SettingsTheTesterRefusedAreAppliedAgainByTheNextCapture) {
    VsaPort().rfAmplDb = -30.0;
    tester.Result("SetTxRx", 3);
    EXPECT_EQ(HXEXT_VsaSingleCapture(-20.0, 0.002, 2, 0.5, 0), 5);
    // The handle keeps the settings in effect, not the refused ones.
    EXPECT_EQ(VsaPort().rfAmplDb, -30.0);
    EXPECT_EQ(Vsa().samplingTimeSec, 0.0);
    EXPECT_EQ(Vsa().triggerType, 0);
    EXPECT_EQ(Vsa().singleCaptureParam, 0.0);

    // The same request again: had the handle kept the refused -20, it would look unchanged and
    // SetTxRx would be skipped, leaving the instrument on the old settings.
    tester.Result("SetTxRx", 0);
    tester.ClearTranscript();
    EXPECT_EQ(HXEXT_VsaSingleCapture(-20.0, 0.002, 2, 0.5, 0), 0);
    EXPECT_THAT(tester.transcript, ElementsAre("SetTxRx", "Capture"));
    EXPECT_EQ(VsaPort().rfAmplDb, -20.0);
    EXPECT_EQ(Vsa().samplingTimeSec, 0.002);
}

TEST_F(SingleCapture, CaptureFailuresAndMissingData) {
    // The last argument reaches the tester as the capture's argument; 1 also switches off the
    // check for missing samples, but not the check for NaN and infinity below.
    ASSERT_EQ(HXEXT_VsaSingleCapture(-20.0, 0.001, 0, 0.0, 1), 0);
    EXPECT_EQ(tester.transcript.back(), "Capture(1)");

    tester.SetCaptureSamples(0, {}, {});
    EXPECT_EQ(HXEXT_VsaSingleCapture(-20.0, 0.001, 0, 0.0, 0), 6);
    EXPECT_EQ(HXEXT_VsaSingleCapture(-20.0, 0.001, 0, 0.0, 1), 0);  // no data check

    // Samples that are no numbers, on any VSA, with or without the data check.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    tester.SetCaptureSamples(0, {1.0, nan}, {1.0, 1.0});
    EXPECT_EQ(HXEXT_VsaSingleCapture(-20.0, 0.001, 0, 0.0, 0), 6);
    EXPECT_EQ(HXEXT_VsaSingleCapture(-20.0, 0.001, 0, 0.0, 1), 6);
    tester.SetCaptureSamples(0, {1.0}, {1.0});
    // Channel 0 is good again, so the 6 has to come from an infinity in the imaginary part of
    // channel 3.
    tester.SetCaptureSamples(3, {1.0, 2.0}, {-inf, 1.0});
    EXPECT_EQ(HXEXT_VsaSingleCapture(-20.0, 0.001, 0, 0.0, 0), 6);
    // Clears the infinity, so that the failing Capture is the sole reason for the 6 below.
    tester.SetCaptureSamples(3, {}, {});

    tester.Result("Capture", 3);
    EXPECT_EQ(HXEXT_VsaSingleCapture(-20.0, 0.001, 0, 0.0, 0), 6);
    EXPECT_EQ(HXEXT_VsaSingleCapture(-20.0, 0.001, 0, 0.0, 1), 6);
}

TEST_F(SingleCapture, RefusesWithoutTouchingAnything) {
    // The NaN time is refused before any write, so the recognisable 0.25 survives.
    Vsa().samplingTimeSec = 0.25;
    EXPECT_EQ(HXEXT_VsaSingleCapture(-20.0, std::numeric_limits<double>::quiet_NaN(), 0, 0.0, 0),
              6);
    EXPECT_EQ(Vsa().samplingTimeSec, 0.25);
    EXPECT_TRUE(tester.transcript.empty());

    dizevizi::LibraryResetForTests();  // no tester handle
    EXPECT_EQ(HXEXT_VsaSingleCapture(-20.0, 0.001, 0, 0.0, 0), 2);
}

}  // namespace
