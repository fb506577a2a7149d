// The ET driver outside sequence mode: ports, connect, levels, waits, wave
// and segment operations.
#include <cstring>
#include <functional>

#include "EtFixture.h"
#include "TempWorkDir.h"
#include "channel/logger_switch.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;

namespace et_test {
namespace {

using RuvOr::msg::kInvalidPortTwo;
using RuvOr::msg::kNotConnected;

// Exercises the public driver calls outside sequence mode, from port mapping and connecting to
// levels, waits, waves and segments. A call passes its argument, connection and tester checks,
// goes through hw to the scripted tester, and leaves a return code plus an error text. Most tests
// call Connect first, since it supplies the tester and the device ids that later commands carry.
// Expected values are compared both in the tester's settings structures, where the driver writes
// its levels, and in the transcript, where the order of the steps shows.
class EtDriverTest : public EtDriverFixture {};

TEST_F(EtDriverTest, PortIndexMapsTheTwoTesterPorts) {
    // Port 2 leads to box channel 0 and port 3 to channel 3; 9999 marks a port without a channel.
    // The commands of the other tests show the same mapping, such as AB_GAIN_SET:7:0 for port 2.
    const int expected[][2] = {{2, 0}, {3, 3}, {1, 9999}, {4, 9999}, {6, 9999}, {7, 9999}};
    for (const auto& e : expected) EXPECT_EQ(e[1], drv->PortIndexGet(e[0])) << e[0];
}

TEST_F(EtDriverTest, PortCheckComesBeforeTheConnectedCheck) {
    double gain = 0;
    // Port 6 is wrong and the driver is unconnected as well, so the -100 shows which check runs
    // first. Port 2 then passes it and gets -102.
    EXPECT_EQ(-100, drv->GainGet(6, &gain));
    EXPECT_EQ(kInvalidPortTwo, ErrorText());
    EXPECT_EQ(-102, drv->GainGet(2, &gain));
    EXPECT_EQ(kNotConnected, ErrorText());
    EXPECT_EQ(-102, drv->FreqSet(3, 2412.0));
    EXPECT_EQ(-102, drv->VsaCaptureWait(1, 10));
    EXPECT_THAT(Sent(), IsEmpty());
}

TEST_F(EtDriverTest, ConnectFindsBoxAndDetectorAndSetsTheModel) {
    EXPECT_EQ(0, drv->Connect(kSerial, &tester));
    const auto sent = Sent();
    // The box list is requested twice, followed by the detector list. The comparison covers just
    // these three commands, so that others may follow them.
    ASSERT_GE(sent.size(), 3u);
    EXPECT_THAT(std::vector<std::string>(sent.begin(), sent.begin() + 3),
                ElementsAre("AB_DEV_SHOW_ALL", "AB_DEV_SHOW_ALL", "PD_DEV_SHOW_ALL"));
    EXPECT_EQ(1, drv->IsConnected());
    EXPECT_EQ(2, drv->modelId);
    EXPECT_STREQ("ET", drv->modelText);
    EXPECT_STREQ(kSerial, drv->serialText);
    EXPECT_EQ(7u, hw.abId);
    EXPECT_EQ(5u, hw.pdId);

    tester.ClearTranscript();
    // A connected driver answers at once without looking at its arguments: a different serial and
    // a null tester change nothing.
    EXPECT_EQ(0, drv->Connect("other", nullptr));
    EXPECT_THAT(Sent(), IsEmpty());
}

// The cases follow the order of the checks: the tester handle, then a box list with a positive
// count, then the serial in both lists. A box without a detector of the same serial fails like an
// unknown serial.
TEST_F(EtDriverTest, ConnectFailuresKeepTheDriverUnconnected) {
    struct Case {
        const char* name;
        const char* boxList;
        int boxStatus;
        const char* detectorList;
        const char* serial;
        bool withTester;
        const char* message;
    } cases[] = {
        {"no tester", kBoxList, 0, kDetectorList, kSerial, false,
         "Invalid hndl. Use a valid hxapi handle."},
        {"no box", "0,9", 0, kDetectorList, kSerial, true, "Did not find ET model type."},
        {"negative count", "-1,9", 0, kDetectorList, kSerial, true, "Did not find ET model type."},
        {"box list refused", kBoxList, 5, kDetectorList, kSerial, true,
         "Did not find ET model type."},
        {"other serial", kBoxList, 0, kDetectorList, "HXEX0003", true, "Did not find SN."},
        {"detector missing", kBoxList, 0, "1,4,5,HXEX0009,0,PD", kSerial, true, "Did not find SN."},
        {"null serial", kBoxList, 0, kDetectorList, nullptr, true, "Did not find SN."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedTester t;
        t.On("AB_DEV_SHOW_ALL", c.boxList, c.boxStatus).On("PD_DEV_SHOW_ALL", c.detectorList);
        RuvOr::CRuvOr_ET d;
        EXPECT_EQ(-102, d.Connect(c.serial, c.withTester ? &t : nullptr));
        EXPECT_STREQ(c.message, d.errorText);
        EXPECT_EQ(0, d.IsConnected());
        // The tester handle stays in the channel even after a failed connect.
        EXPECT_EQ(c.withTester ? &t : nullptr, d.hw.channel.tester);
    }
}

TEST_F(EtDriverTest, VsaLevelIsRoundedUpAtTheAnalyser) {
    struct Case {
        double ampl, err, rfAmpl, residual;
    } cases[] = {{-20.3, 0.4, -34.0, -0.9},
                 {-20.0, 0.0, -35.0, 0.0},
                 // -17.3 + 0.3 is exactly -17.0; adding -15 first leaves a
                 // hair above -32 that would round up to -31.
                 {-17.3, 0.3, -32.0, 0.0}};
    Connect();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ampl);
        tester.ClearTranscript();
        tester.Once("AB_GAIN_ERR_GET:7:0", std::to_string(c.err));
        double residual = 99;
        // The analyser level is the requested level plus the box gain and its error, rounded up to
        // whole dB. For the first case -20.3 - 15 + 0.4 = -34.9 becomes -34, and the residual is
        // -34.9 + 34 = -0.9.
        EXPECT_EQ(0, drv->VsaAmplSet(2, c.ampl, &residual));
        EXPECT_DOUBLE_EQ(c.rfAmpl, tester.vsaSettings->vsaPort->rfAmplDb);
        EXPECT_NEAR(c.residual, residual, 1e-9);
        // Gain and gain error are read after the gain has been set, since the analyser level is
        // computed from them; SetRx comes last and applies it.
        EXPECT_THAT(tester.transcript,
                    ElementsAre("AB_GAIN_SET:7:0=-15.00", "AB_RUN_SETUP:7", "AB_GAIN_GET:7:0",
                                "AB_GAIN_ERR_GET:7:0", "SetRx"));
    }
}

TEST_F(EtDriverTest, VsgLevelTakesTheGainErrorUnrounded) {
    Connect();
    tester.On("AB_GAIN_ERR_GET:7:3", "-0.5");
    double residual = 99;
    EXPECT_EQ(0, drv->VsgAmplSet(3, -60.0, &residual));
    // On the generator side the box gain and its error are subtracted from the requested level:
    // -60 + 15 + 0.5 = -44.5. Nothing is rounded, so the residual is zero.
    EXPECT_DOUBLE_EQ(-44.5, tester.vsgSettings->vsgPort->rfGainDb);
    EXPECT_DOUBLE_EQ(0.0, residual);
    EXPECT_EQ("SetTx", tester.transcript.back());
}

TEST_F(EtDriverTest, LevelOperationsLogTheLevelsOfEveryStage) {
    TempWorkDir dir;
    Connect();
    tester.On("AB_GAIN_GET:7:0", "-15.0").On("AB_GAIN_ERR_GET:7:0", "0.4");
    tester.On("AB_GAIN_GET:7:3", "-15.0").On("AB_GAIN_ERR_GET:7:3", "-0.5");
    // With this generator level the read-back at port 3 comes to -44.5 - 15 - 0.5 = -60, the ET
    // level expected in the second half of the log.
    tester.vsgSettings->vsgPort->rfGainDb = -44.5;
    RuvOr::EtLoggerSwitch().on = true;
    ::testing::internal::CaptureStdout();
    double residual = 0, level = 0;
    // Setting logs the requested level and the residual first, reading logs the resulting level;
    // both continue with the tester's level, the box gain and its error.
    drv->VsaAmplSet(2, -20.3, &residual);
    drv->VsgAmplGet(3, &level);
    const std::string log = ::testing::internal::GetCapturedStdout();
    RuvOr::EtLoggerSwitch().on = false;
    EXPECT_EQ(
        "\nET  rfAmpl: -20.30 dBm.\n\nET  error : -0.90 dB.\n\nVSA rfAmpl: -34.00 dBm.\n"
        "\nZ21 atten0: -15.00 dB.\n\nZ21 error0: 0.40 dB.\n"
        "\nET  rfAmpl: -60.00 dBm.\n\nVSG rfAmpl: -44.50 dBm.\n"
        "\nZ21 atten3: -15.00 dB.\n\nZ21 error3: -0.50 dB.\n",
        log);
}

TEST_F(EtDriverTest, LevelReadBacksAddGainAndError) {
    Connect();
    tester.On("AB_GAIN_GET:7:0", "-15.0").On("AB_GAIN_ERR_GET:7:0", "0.25");
    tester.vsaSettings->vsaPort->rfAmplDb = -34.0;
    tester.vsgSettings->vsgPort->rfGainDb = -44.5;
    double vsa = 0, vsg = 0, offset = 1;
    EXPECT_EQ(0, drv->VsaAmplGet(2, &vsa));
    EXPECT_EQ(0, drv->VsgAmplGet(2, &vsg));
    EXPECT_EQ(0, drv->VsaAmplOffsetGet(2, &offset));
    // The two directions use opposite signs. The analyser sees the signal behind the box, so gain
    // and error are taken out again, giving -19.25; the generator feeds the box, so they are
    // added, giving -59.25.
    EXPECT_DOUBLE_EQ(-34.0 + 15.0 - 0.25, vsa);
    EXPECT_DOUBLE_EQ(-15.0 + 0.25 - 44.5, vsg);
    EXPECT_DOUBLE_EQ(0.0, offset);
    EXPECT_EQ(-101, drv->VsaAmplSet(2, -20.0, nullptr));
}

TEST_F(EtDriverTest, CaptureWaitCountsFromTheStartOfTheWait) {
    Connect();
    // With a limit of zero the wait ends before the first poll, so no command is sent.
    EXPECT_EQ(-107, drv->VsaCaptureWait(10, 0));
    EXPECT_EQ("Timeout reached while waiting for end of capture.", ErrorText());
    EXPECT_THAT(Sent(), IsEmpty());

    // Only an exact "0" ends the wait.
    tester.Once("L1_SAMPLING_DAC_PER_NO_DONE", "00").Once("L1_SAMPLING_DAC_PER_NO_DONE", " 0");
    tester.Once("L1_SAMPLING_DAC_PER_NO_DONE", "0");
    EXPECT_EQ(0, drv->VsaCaptureWait(10, 1000));
    EXPECT_EQ(3, tester.Count("L1_SAMPLING_DAC_PER_NO_DONE"));

    tester.ClearTranscript();
    // At 7 ms per reply and 50 ms between polls, three polls fit, starting near 0, 57 and 114 ms.
    // A fourth would start near 171 ms, past the limit of 120.
    tester.On("L1_SAMPLING_DAC_PER_NO_DONE", "1").LatencyMs(7);
    EXPECT_EQ(-107, drv->VsaCaptureWait(50, 120));
    EXPECT_EQ(3, tester.Count("L1_SAMPLING_DAC_PER_NO_DONE"));
}

TEST_F(EtDriverTest, TransmitWaitPollsTxDone) {
    Connect();
    // Two polls report a running transmission and the third reports its end, hence the count of
    // three.
    tester.TxDoneAfter(2);
    EXPECT_EQ(0, drv->VsgTransmitWait(10, 1000));
    EXPECT_EQ(3, tester.Count("TxDone"));
    tester.TxDoneNever();
    EXPECT_EQ(-107, drv->VsgTransmitWait(10, 100));
    EXPECT_EQ("Timeout reached while waiting for end of transmission.", ErrorText());
    // TxDone is a call on the tester, not command text. It is counted above but does not appear in
    // Sent.
    EXPECT_THAT(Sent(), IsEmpty());
}

TEST_F(EtDriverTest, SegmentOperationsCheckPortAndSegmentOnly) {
    Connect();
    // Segments run from 0 to 31, so 32 is the first one refused.
    EXPECT_EQ(-100, drv->VsgSegmentPlay(32, 1));
    EXPECT_EQ(0, drv->VsgSegmentPlay(31, 1));
    EXPECT_EQ(0, drv->VsgSegmentStop());
    // The segment calls take no port argument. They use the one in the generator settings, and a
    // wrong port there gives -106, not the -100 of a bad argument.
    tester.vsgSettings->vsgPort->port = 1;
    EXPECT_EQ(-106, drv->VsgSegmentPlay(5, 1));
    EXPECT_EQ(RuvOr::msg::kVsgPort, ErrorText());
    EXPECT_EQ(-106, drv->VsgSegmentStop());
    EXPECT_THAT(tester.transcript, IsEmpty());
}

TEST_F(EtDriverTest, WaveLoadSendsTheCommandFileThenLoadsTheWave) {
    TempWorkDir dir;
    // The command file mixes Windows line ends, a blank line and a last line without an end. The
    // blank line is skipped, the line ends are stripped, and CMD_B is still sent.
    dir.WriteFile("cmds.txt", "CMD_A\r\n\r\nCMD_B");
    Connect();
    char wave[] = "wave.mod";
    // The flag starts as set so that the check after the load shows it being cleared.
    tester.vsgSettings->waveLoaded = 1;
    EXPECT_EQ(0, drv->VsgWaveLoad(wave, "cmds.txt"));
    EXPECT_EQ(0, tester.vsgSettings->waveLoaded);
    EXPECT_THAT(tester.transcript,
                ElementsAre("SetTx", "SEND CMD_A", "SEND CMD_B", "SetWave wave.mod"));

    EXPECT_EQ(-114, drv->VsgWaveLoad(wave, "missing.txt"));
    tester.Result("SetWave", 1);
    EXPECT_EQ(-114, drv->VsgWaveLoad(wave, "cmds.txt"));
    EXPECT_EQ(RuvOr::msg::kHwControl, ErrorText());
    // SetWave is still scripted to fail at this point, so getting -106 and not -114 shows that the
    // port is checked before anything is loaded.
    tester.vsgSettings->vsgPort->port = 6;
    EXPECT_EQ(-106, drv->VsgWaveLoad(wave, "cmds.txt"));
}

TEST_F(EtDriverTest, SettingsWithoutChecks) {
    double level = 0, factor = 0;
    EXPECT_EQ(0, drv->TriggerLevelMinGet(&level));
    EXPECT_DOUBLE_EQ(1e-9, level);
    EXPECT_EQ(0, drv->TriggerCalFactorSet(2.5));
    EXPECT_EQ(0, drv->TriggerCalFactorGet(&factor));
    EXPECT_DOUBLE_EQ(2.5, factor);
    // The old text is planted to show that a later successful call clears it.
    drv->ErrorSet(-5, "old");
    EXPECT_EQ(0, drv->LogLevelSet(1));
    EXPECT_EQ(1u, hw.channel.logLevel);
    EXPECT_EQ("", ErrorText());
    EXPECT_EQ(-102, drv->LoopbackEnable());
    Connect();
    EXPECT_EQ(0, drv->LoopbackEnable());
    EXPECT_EQ(1, hw.loopbackEnabled);
    EXPECT_EQ(0, drv->TxMarkerModeSet(3));
}

// A connected driver whose tester handle was lost refuses what needs the
// tester, sends nothing and does not crash, in and out of sequences.
TEST_F(EtDriverTest, ConnectedDriverWithoutTesterRefusesAndDoesNotCrash) {
    Connect();
    unsigned seq = 0, step = 0;
    // The sequence and its first step are created while the tester is still there, so the sequence
    // calls below have something to work on when the handle is gone.
    ASSERT_EQ(0, drv->SeqCreate(&seq, 2));
    ASSERT_EQ(0, drv->SeqStepAddRx(1, &step, 2, 1, 10, 0, 0, 0, 2412, 4, 0.0, -50.0));
    tester.ClearTranscript();
    hw.channel.tester = nullptr;
    double d = 0;
    char wave[] = "w.mod";
    const unsigned enable[4] = {1, 0, 0, 0};
    const double levels[4] = {-50.0, 0, 0, 0};
    // The cases share one driver and run in this order, so each meets the state left by those
    // before it. Receive steps are handled first, SeqReset and SeqCreate then make room for a
    // transmit step, and Disconnect has to stay last because the others need a connected driver.
    struct Case {
        const char* what;
        std::function<int()> call;
        bool refused;  // -101 expected; otherwise only no crash and nothing sent
    } cases[] = {
        {"VsaAmplSet", [&] { return drv->VsaAmplSet(2, -10.0, &d); }, true},
        {"VsaAmplGet", [&] { return drv->VsaAmplGet(2, &d); }, true},
        {"VsgAmplSet", [&] { return drv->VsgAmplSet(2, -10.0, &d); }, true},
        {"VsgAmplGet", [&] { return drv->VsgAmplGet(2, &d); }, true},
        {"VsaCaptureWait", [&] { return drv->VsaCaptureWait(1, 10); }, true},
        {"VsgTransmitWait", [&] { return drv->VsgTransmitWait(1, 10); }, true},
        {"VsgWaveLoad", [&] { return drv->VsgWaveLoad(wave, "c.txt"); }, true},
        {"VsgSegmentPlay", [&] { return drv->VsgSegmentPlay(1, 1); }, true},
        {"VsgSegmentStop", [&] { return drv->VsgSegmentStop(); }, true},
        {"SeqStepAddRx",
         [&] { return drv->SeqStepAddRx(1, &step, 2, 1, 10, 0, 0, 0, 2412, 4, 0.0, -50.0); },
         false},
        {"SeqStepAddRxMultiPort",
         [&] {
             return drv->SeqStepAddRxMultiPort(1, &step, enable, 1, 10, 0, 0, 0, 2412, 4, nullptr,
                                               levels);
         },
         false},
        {"SeqLoad", [&] { return drv->SeqLoad(1); }, false},
        {"SeqEnter", [&] { return drv->SeqEnter(1); }, true},
        {"SeqDualHeadTestPortSet", [&] { return drv->SeqDualHeadTestPortSet(1, 3); }, true},
        {"SeqTriggerLevelSet", [&] { return drv->SeqTriggerLevelSet(1, 2, -30.0); }, false},
        {"SeqStart", [&] { return drv->SeqStart(1); }, false},
        {"SeqStop", [&] { return drv->SeqStop(1); }, false},
        {"SeqExit", [&] { return drv->SeqExit(1); }, false},
        {"SeqReset", [&] { return drv->SeqReset(); }, true},
        {"SeqCreate", [&] { return drv->SeqCreate(&seq, 1); }, false},
        {"SeqStepAddTx",
         [&] { return drv->SeqStepAddTx(1, &step, 2, 1, 2, 100, 0, 2412, 4, 0, -10.0); }, false},
        {"SeqLoad transmit", [&] { return drv->SeqLoad(1); }, false},
        {"TxMarkerModeSet", [&] { return drv->TxMarkerModeSet(1); }, false},
        {"Disconnect", [&] { return drv->Disconnect(); }, false},
    };
    // Console output of the calls is captured and dropped, which keeps the test log readable.
    for (const Case& c : cases) {
        ::testing::internal::CaptureStdout();
        const int rc = c.call();
        ::testing::internal::GetCapturedStdout();
        if (c.refused) {
            EXPECT_EQ(-101, rc) << c.what;
        }
    }
    // This covers the cases without an expected code too: whatever they return, nothing may have
    // reached the tester.
    EXPECT_THAT(tester.transcript, IsEmpty());
}

TEST_F(EtDriverTest, LevelGettersRefuseNullOutputs) {
    Connect();
    // The driver is connected and port 2 is valid, so the null pointer is the one thing left to
    // refuse. It must be noticed before any command goes out, as the empty transcript at the end
    // confirms.
    const std::function<int()> calls[] = {
        [&] { return drv->FreqGet(2, nullptr); },
        [&] { return drv->GainErrorGet(2, nullptr); },
        [&] { return drv->VsaAmplGet(2, nullptr); },
        [&] { return drv->VsaAmplOffsetGet(2, nullptr); },
        [&] { return drv->VsgAmplSet(2, -10.0, nullptr); },
        [&] { return drv->VsgAmplGet(2, nullptr); },
        [&] { return drv->VsgAmplOffsetGet(2, nullptr); },
        [&] { return drv->TriggerLevelMinGet(nullptr); },
        [&] { return drv->TriggerCalFactorGet(nullptr); },
    };
    for (size_t i = 0; i < sizeof calls / sizeof calls[0]; ++i)
        EXPECT_EQ(-101, calls[i]()) << "call " << i;
    EXPECT_EQ(RuvOr::msg::kHwControl, ErrorText());
    EXPECT_THAT(tester.transcript, IsEmpty());
}

}  // namespace
}  // namespace et_test
