// The transmitter procedures on the real drivers, detected by
// HXEXT_MpsInitialize on a tester scripted as each model's hardware.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "DIzevIzi.h"
#include "ScriptedTester.h"
#include "frame/library_state.h"
#include "hardware_scripts.h"
#include "os_clock.h"
#include "switch/ruvor_flat.h"
#include "two_step_build.h"
#include "procedures/library_reset.h"

using dizevizi::State;

namespace {

// Runs the HXEXT transmitter procedures through the switch driver that detection picks, against a
// ScriptedTester that answers as one model's hardware would. A test first scripts the hardware,
// then calls Detect, which initialises the switch, checks the model and empties the transcript, so
// that later checks see only what the procedures sent. Captures are judged by the order of
// transcript lines, the tester's settings and the corrected samples. The library state is global,
// so it is reset before and after each test, and the virtual clock is given back at the end.
class TxOnHardware : public ::testing::Test {
protected:
    void SetUp() override {
        dizevizi::LibraryResetForTests();
        OsUseVirtualClock(0);
        ASSERT_EQ(HXEXT_Init(&tester), 0);
    }
    void TearDown() override {
        dizevizi::LibraryResetForTests();
        OsUseRealClock();
    }

    void Detect(int expectedModel) {
        int model = -1;
        ASSERT_EQ(HXEXT_MpsInitialize(&model, nullptr, 0), 0);
        ASSERT_EQ(model, expectedModel);
        tester.ClearTranscript();
    }

    // The switch's stored outcome of its last operation.
    static std::string SwitchError() {
        // A switch without an error gives "0 ", the code, a space and an empty text, which is the
        // string the tests compare with.
        int code = 0;
        char text[256] = {};
        RuvOr::RuvOr_ErrorGet(State().mpsHandle, &code, text, sizeof text);
        return std::to_string(code) + " " + text;
    }

    ScriptedTester tester;
};

// Index of the first transcript line that starts with `prefix` (size when
// there is none).
size_t Find(const std::vector<std::string>& lines, const std::string& prefix) {
    // Returning the size for a missing line lets an ASSERT_LT on two results also catch an absent
    // first line, because no index is larger than the size.
    size_t i = 0;
    while (i < lines.size() && lines[i].compare(0, prefix.size(), prefix) != 0) ++i;
    return i;
}

TEST_F(TxOnHardware, PbRunsTheWholeCaptureWithoutASwitchError) {
    ScriptAsPbSwitch(tester);
    // One valid regulation row per step: the gain offsets can be read back.
    std::vector<double> table;
    // Each row has ten columns, the first being the step number counted from 1. The rows are
    // appended one after the other, which gives the 2 by 10 table set below.
    for (int row = 0; row < 2; ++row) {
        const std::vector<double> cols = {row + 1.0, 0, 0, 3, 0.5, 7, 0, 0, 0, 1};
        table.insert(table.end(), cols.begin(), cols.end());
    }
    tester.SetVsaTable(2, 10, table);
    Detect(HXEXT_MODEL_PB);
    BuildTwoSteps(HXV_PORT_LEFT);
    ASSERT_EQ(HXEXT_MpsInitiateCapture(), 0);
    ASSERT_EQ(HXEXT_MpsFinishCapture(), 0);
    EXPECT_EQ(SwitchError(), "0 ");

    const std::vector<std::string>& t = tester.transcript;
    const size_t download = Find(t, "MPS_DAT_DL_BEGIN");
    const size_t arm = Find(t, "ContCapture 33");
    const size_t finish = Find(t, "ContCapture 34");
    // Guards the index used next and shows that a record line lies between the start of the
    // download and the arming.
    ASSERT_LT(download + 1, arm);
    // The first step's record: 100 us, three captures, gain code 5 negated
    // and stored plus 12 (7), step control 1.
    EXPECT_NE(t[download + 1].find("64030701"), std::string::npos) << t[download + 1];
    // Keeps arm + 1 and arm + 2 inside the transcript and ahead of the finishing call, so the
    // synchronisation is set and the run armed while the capture is still open.
    ASSERT_LT(arm + 2, finish);
    EXPECT_EQ(t[arm + 1], "L2_RX_MODE_SYNC=3");
    EXPECT_EQ(t[arm + 2], "SYS_RUN_ARM");
    // The finish must be followed by two more lines: synchronisation goes back to 0 and the run is
    // armed once more.
    ASSERT_LT(finish + 2, t.size());
    EXPECT_EQ(t[finish + 1], "L2_RX_MODE_SYNC=0");
    EXPECT_EQ(t[finish + 2], "SYS_RUN_ARM");
    EXPECT_FALSE(State().txCaptureActive);
}

TEST_F(TxOnHardware, EtCaptureUsesTheOtherPortForTheVsg) {
    ScriptAsZ21Hardware(tester, "HXEX1234");
    Detect(HXEXT_MODEL_ET);
    BuildTwoSteps(HXV_PORT_LEFT);
    ASSERT_EQ(HXEXT_MpsInitiateCapture(), 0);
    EXPECT_EQ(SwitchError(), "0 ");
    EXPECT_EQ(tester.transcript.front(), "SetTxRx");
    // The steps were built for the left port, so the generator has to end up on the right one.
    EXPECT_EQ(tester.vsgSettings->vsgPort->port, HXV_PORT_RIGHT);
    // If the download were missing, Find would return the transcript's size and the strict
    // comparison would fail.
    EXPECT_LT(Find(tester.transcript, "PD_MP_DATA_DL_BEGIN"),
              Find(tester.transcript, "ContCapture 33"));
    ASSERT_EQ(HXEXT_MpsFinishCapture(), 0);
    EXPECT_EQ(SwitchError(), "0 ");
}

TEST_F(TxOnHardware, EtSingleCaptureTakesTheBoxCorrection) {
    ScriptAsZ21Hardware(tester, "HXEX1234");
    Detect(HXEXT_MODEL_ET);
    BuildTwoSteps(HXV_PORT_LEFT);
    // The box answers a gain of -15.0 dB and a gain error of 0.5 dB, which together make the 15.5
    // dB seen in both results below.
    tester.OnPrefix("AB_GAIN_GET:7:", "-15.0").OnPrefix("AB_GAIN_ERR_GET:7:", "0.5");
    tester.SetCaptureSamples(0, {2.0}, {-1.0});
    tester.ClearTranscript();

    ASSERT_EQ(HXEXT_VsaSingleCapture(-20.0, 0.001, 0, 0.0, 0), 0);
    EXPECT_GT(tester.Count("AB_GAIN_SET:7:0=-15.00"), 0);
    // The requested -20 dB plus 15.5 dB gives -4.5 dB at the analyser.
    EXPECT_DOUBLE_EQ(tester.vsaSettings->vsaPort->rfAmplDb, -4.5);
    // The samples are scaled back by the same 15.5 dB as an amplitude ratio, so 2.0 becomes about
    // 11.91.
    EXPECT_DOUBLE_EQ(tester.captureData->real[0][0], 2.0 * std::pow(10.0, 15.5 / 20.0));
}

TEST_F(TxOnHardware, ZelbAdapterBehindTheMimoDriver) {
    ScriptAsZ21Hardware(tester, "ZELB0042");
    Detect(HXEXT_MODEL_ZELB);
    char serial[32] = {};
    ASSERT_EQ(HXEXT_ZelbGetSerialNumber(serial, sizeof serial), 0);
    EXPECT_STREQ(serial, "ZELB0042");

    tester.On("AB_GAIN_ERR_GET:7:0", "0.3");
    double gainError = 0.0;
    ASSERT_EQ(HXEXT_ZelbSetAtta(HXV_PORT_LEFT, 20.0, &gainError), 0);
    // An attenuation of 20 dB reaches the box as a gain of -20.00 dB.
    EXPECT_GT(tester.Count("AB_GAIN_SET:7:0=-20.00"), 0);
    EXPECT_DOUBLE_EQ(gainError, 0.3);

    // Detection switched the correction on for this adapter.
    tester.ZelbAttenuation(16.5, 17.0, 17.0, 17.0);
    tester.SetCaptureSamples(0, {1.0, 1.0, 1.0, 1.0}, {1.0, 1.0, 1.0, 1.0});
    const int ports[] = {1, 2};
    ASSERT_EQ(HXEXT_ZelbSetupSwitchCapture(0, 0.001, ports, 2), 0);
    const double* real = tester.captureData->real[0];
    // Four samples over two ports make two per port. Sample 1 is still port 1's, where 17.0 - 16.5
    // leaves 0.5 dB to correct, while sample 2 is port 2's with no difference and stays 1.0.
    EXPECT_DOUBLE_EQ(real[1], std::pow(10.0, 0.5 / 20.0));
    EXPECT_DOUBLE_EQ(real[2], 1.0);
}

TEST_F(TxOnHardware, SerialGetterRefusesMimoHardware) {
    ScriptAsZ21Hardware(tester, "HXMM0003");
    Detect(HXEXT_MODEL_MIMO);
    char serial[32] = {};
    // The adapter calls depend on the detected model, so this serial number, which leads to the
    // MIMO model, gets 10 from both.
    EXPECT_EQ(HXEXT_ZelbGetSerialNumber(serial, sizeof serial), 10);
    double gainError = 0.0;
    EXPECT_EQ(HXEXT_ZelbSetAtta(HXV_PORT_LEFT, 20.0, &gainError), 10);
}

}  // namespace
