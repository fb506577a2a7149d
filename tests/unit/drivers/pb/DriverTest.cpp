/*
 * Drives the PB driver through its public calls against a scripted tester and checks return codes,
 * stored messages and the exact transcript. Operations that need the tester want a connection
 * first: without it they store -102 and send nothing, while a bad port is refused even before
 * that. Settings end up in the tester's vsa and vsg structures, and the two waits poll the tester
 * until it reports done or the time runs out. Elapsed times are compared to the exact millisecond.
 */
#include <gmock/gmock.h>

#include <string>

#include "pb_fixture.h"

using namespace RuvOr;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST_F(PbTest, ConnectRecognisesPbAndSecondConnectSendsNothing) {
    // A first field of -1 in the device list is what marks a PB; a plain -1 without further text
    // is accepted as well.
    t.On("AB_DEV_SHOW_ALL", "-1,none");
    EXPECT_EQ(pb.Connect("PB0042", &t), 0);
    EXPECT_THAT(t.transcript,
                ElementsAre("L1_SAMPLING_DAC_PER_NO=1", "SYS_RUN_SETUP", "AB_DEV_SHOW_ALL"));
    EXPECT_EQ(pb.IsConnected(), 1);
    EXPECT_EQ(pb.modelId, 1);
    EXPECT_STREQ(pb.modelText, "PB");
    EXPECT_STREQ(pb.serialText, "PB0042");
    EXPECT_STREQ(pb.hw.serialNumber, "PB0042");

    t.ClearTranscript();
    // The second tester is ignored altogether: Connect returns 0, and the driver keeps the first
    // one.
    ScriptedTester other;
    EXPECT_EQ(pb.Connect("OTHER", &other), 0);
    EXPECT_THAT(t.transcript, IsEmpty());
    EXPECT_THAT(other.transcript, IsEmpty());
    EXPECT_EQ(pb.hw.channel.tester, &t);
}

TEST_F(PbTest, ConnectRefusesWhatIsNoPb) {
    // A reply of -1 counts only with status 0: the third case has the right text and is refused
    // for its status 5.
    struct Case {
        const char* reply;
        int status;
        const char* message;
    } cases[] = {
        {"0", 0, "Did not find PB model type."},
        {"3,Z21", 0, "Did not find PB model type."},
        {"-1", 5, "Did not find PB model type."},
        {"", 0, "Did not find PB model type."},
    };
    for (const Case& c : cases) {
        ScriptedTester tester;
        tester.On("AB_DEV_SHOW_ALL", c.reply, c.status);
        CRuvOr_PB driver;
        EXPECT_EQ(driver.Connect("SN", &tester), -102) << c.reply;
        EXPECT_STREQ(driver.errorText, c.message);
        EXPECT_EQ(driver.IsConnected(), 0);
        // A refused Connect still leaves the tester pointer in the channel, so that pointer is no
        // sign of a connection.
        EXPECT_EQ(driver.hw.channel.tester, &tester);
    }
    CRuvOr_PB driver;
    EXPECT_EQ(driver.Connect("SN", nullptr), -102);
    EXPECT_STREQ(driver.errorText, "Invalid hndl. Use a valid hxapi handle.");
    t.On("AB_DEV_SHOW_ALL", "-1");
    EXPECT_EQ(driver.Connect(nullptr, &t), -102);
    EXPECT_STREQ(driver.errorText, "Did not find SN.");
    EXPECT_EQ(driver.IsConnected(), 0);
}

TEST_F(PbTest, LongSerialIsCutToNineteenInTheRecord) {
    t.On("AB_DEV_SHOW_ALL", "-1");
    const std::string serial = "ABCDEFGHIJKLMNOPQRSTUVWXY";  // 25 characters
    EXPECT_EQ(pb.Connect(serial.c_str(), &t), 0);
    // The hardware record keeps A to S, the first 19 letters, while serialText holds all 25.
    EXPECT_EQ(std::string(pb.hw.serialNumber), serial.substr(0, 19));
    EXPECT_EQ(std::string(pb.serialText), serial);
}

TEST_F(PbTest, PortMappingAndPortCheckComesFirst) {
    for (int port : {2, 3}) EXPECT_EQ(pb.PortIndexGet(port), 0);
    for (int port : {1, 4, 6, 7, 0, -1}) EXPECT_EQ(pb.PortIndexGet(port), 9999);

    double out = 5.0;
    // pb is not connected here. Port 6 gives -100 and the valid port 2 gives -102, so the port is
    // checked first. On a refused port VsaAmplGet leaves its output alone, whereas GainGet has
    // already zeroed it.
    EXPECT_EQ(pb.VsaAmplGet(6, &out), -100);
    EXPECT_STREQ(Message().c_str(),
                 "Invalid port identifier. Must be RUVOR_PORT_1 or RUVOR_PORT_2.");
    EXPECT_EQ(out, 5.0);
    EXPECT_EQ(pb.GainGet(7, &out), -100);
    EXPECT_EQ(out, 0.0);  // zeroed before the port check
    EXPECT_EQ(pb.VsaAmplGet(2, &out), -102);
    EXPECT_STREQ(Message().c_str(), "RUVOR_ERROR_NOT_CONNECTED");
}

TEST_F(PbTest, OperationsWithoutEffectOrSupport) {
    ConnectPb();
    double out = 7.0;
    // The code 100 is not stored as an error: the message stays empty.
    EXPECT_EQ(pb.GainSet(2, 3.0), 100);
    EXPECT_STREQ(Message().c_str(), "");
    EXPECT_EQ(pb.GainErrorGet(3, &out), 100);
    EXPECT_EQ(out, 0.0);
    out = 7.0;
    EXPECT_EQ(pb.TriggerCalFactorGet(&out), 100);
    EXPECT_EQ(out, 0.0);
    EXPECT_EQ(pb.TriggerLevelMinGet(&out), 0);
    EXPECT_EQ(out, -99.0);
    EXPECT_EQ(pb.FreqSet(6, 2412.0), 0);  // port not checked
    EXPECT_EQ(pb.ReservedOp(1, 2, 3), 0);
    out = 7.0;
    EXPECT_EQ(pb.FreqGet(2, &out), 0);
    EXPECT_EQ(out, 7.0);
    EXPECT_EQ(pb.VsgAmplOffsetGet(2, &out), 0);
    EXPECT_EQ(out, 0.0);
    EXPECT_THAT(t.transcript, IsEmpty());
}

TEST_F(PbTest, AmplitudesRoundTheAnalyserUpAndReportTheResidual) {
    ConnectPb();
    // The analyser's level is rounded up to a whole dB, and the residual is asked minus set: 4.01
    // becomes 5.0 and leaves -0.99. The level is set through port 2 and read back through port 3,
    // as both share one setting.
    struct Case {
        double level, rfAmpl, residual;
    } cases[] = {{-12.3, -12.0, -0.3}, {-12.0, -12.0, 0.0}, {4.01, 5.0, -0.99}};
    for (const Case& c : cases) {
        double residual = 99.0;
        EXPECT_EQ(pb.VsaAmplSet(2, c.level, &residual), 0);
        EXPECT_EQ(t.vsaSettings->vsaPort->rfAmplDb, c.rfAmpl);
        EXPECT_NEAR(residual, c.residual, 1e-9);
        double back = 0.0;
        EXPECT_EQ(pb.VsaAmplGet(3, &back), 0);
        EXPECT_EQ(back, c.rfAmpl);
    }
    double residual = 99.0;
    // The generator takes its level unrounded, so the residual is 0.
    EXPECT_EQ(pb.VsgAmplSet(3, -71.25, &residual), 0);
    EXPECT_EQ(t.vsgSettings->vsgPort->rfGainDb, -71.25);
    EXPECT_EQ(residual, 0.0);
    EXPECT_THAT(t.transcript, ElementsAre("SetRx", "SetRx", "SetRx", "SetTx"));

    // With the logger on, each setting names its level.
    PbLoggerSwitch().on = true;
    const std::string log = Console([&] {
        EXPECT_EQ(pb.VsaAmplSet(2, -12.345, &residual), 0);
        EXPECT_EQ(pb.VsgAmplSet(2, -71.256, &residual), 0);
    });
    PbLoggerSwitch().on = false;
    // The log shows the level asked for at two decimals, not the rounded -12.0 that the analyser
    // gets.
    EXPECT_EQ(log, "\nSetting PB RF Ampl: -12.35 dBm.\n\nSetting PB RF Output: -71.26 dBm.\n");
}

TEST_F(PbTest, CaptureWaitPollsTheDacCounterUntilExactlyZero) {
    ConnectPb();
    EXPECT_EQ(pb.VsaCaptureWait(10, 0), -107);
    EXPECT_STREQ(Message().c_str(), "Timeout reached while waiting for end of capture.");
    EXPECT_THAT(t.transcript, IsEmpty());

    // Only a reply whose first field is exactly 0 ends the wait: 00, a 0 after a blank and 3 keep
    // it polling, and 0,1 is done. Three pauses of 10 ms lie between the four polls, hence 30 ms.
    t.Once("L1_SAMPLING_DAC_PER_NO_DONE", "00")
        .Once("L1_SAMPLING_DAC_PER_NO_DONE", " 0")
        .Once("L1_SAMPLING_DAC_PER_NO_DONE", "3")
        .On("L1_SAMPLING_DAC_PER_NO_DONE", "0,1");
    const uint64_t start = OsMonotonicMs();
    EXPECT_EQ(pb.VsaCaptureWait(10, 1000), 0);
    EXPECT_EQ(OsMonotonicMs() - start, 30u);
    EXPECT_EQ(t.Count("L1_SAMPLING_DAC_PER_NO_DONE"), 4);

    // A time-out counts from the start of the wait.
    ScriptedTester never;
    never.On("AB_DEV_SHOW_ALL", "-1").On("L1_SAMPLING_DAC_PER_NO_DONE", "1");
    CRuvOr_PB driver;
    ASSERT_EQ(driver.Connect("SN", &never), 0);
    never.ClearTranscript();
    // Polls fall at 0, 10, 20 and 30 ms; the next one would come after the 35 ms limit.
    EXPECT_EQ(driver.VsaCaptureWait(10, 35), -107);
    EXPECT_EQ(never.Count("L1_SAMPLING_DAC_PER_NO_DONE"), 4);
}

TEST_F(PbTest, TransmitWaitPollsTxDone) {
    ConnectPb();
    const uint64_t start = OsMonotonicMs();
    // Two unfinished answers cost two pauses of 5 ms, and the third poll succeeds. The wait that
    // never ends polls from 0 to 95 ms, 20 times. The transcript is not cleared in between, so the
    // last count sums both waits.
    t.TxDoneAfter(2);
    EXPECT_EQ(pb.VsgTransmitWait(5, 100), 0);
    EXPECT_EQ(OsMonotonicMs() - start, 10u);
    EXPECT_THAT(t.Commands(), IsEmpty());

    t.TxDoneNever();
    EXPECT_EQ(pb.VsgTransmitWait(5, 100), -107);
    EXPECT_STREQ(Message().c_str(), "Timeout reached while waiting for end of transmission.");
    EXPECT_EQ(t.Count("TxDone"), 3 + 20);
}

TEST_F(PbTest, MarkerModeLoopbackAndLogLevel) {
    ConnectPb();
    EXPECT_EQ(pb.TxMarkerModeSet(2), 0);
    EXPECT_THAT(t.transcript, ElementsAre("L2_TX_MODE_MARKER=2", "SYS_RUN_SETUP"));
    // TestPortSelect reads this flag when it routes a transmit sequence.
    EXPECT_EQ(pb.LoopbackEnable(), 0);
    EXPECT_EQ(pb.hw.loopbackEnabled, 1);
    EXPECT_EQ(pb.LogLevelSet(2), 0);
    EXPECT_EQ(pb.hw.channel.logLevel, 2u);
}

TEST_F(PbTest, NotConnectedOperationsStoreTheConnectionError) {
    double d = 0;
    unsigned u = 0;
    const std::function<int()> calls[] = {
        [&] { return pb.FreqSet(2, 1.0); },
        [&] { return pb.GainSet(2, 1.0); },
        [&] { return pb.VsaAmplSet(2, 1.0, &d); },
        [&] { return pb.VsaCaptureWait(1, 10); },
        [&] { return pb.VsgTransmitWait(1, 10); },
        [&] { return pb.VsgSegmentStop(); },
        [&] { return pb.TxMarkerModeSet(1); },
        [&] { return pb.LoopbackEnable(); },
        [&] { return pb.SeqReset(); },
        [&] { return pb.SeqCreate(&u, 2); },
        [&] { return pb.SeqLoad(1); },
        [&] { return pb.SeqResultSentGet(1, 1, &u); },
    };
    for (const auto& call : calls) {
        EXPECT_EQ(call(), -102);
        EXPECT_STREQ(Message().c_str(), "RUVOR_ERROR_NOT_CONNECTED");
    }
    // This call returns the entered flag and not an error code, so its 0 does not mean success.
    EXPECT_EQ(pb.SeqEnteredGet(1), 0);
    EXPECT_EQ(pb.errorCode, -102);
    EXPECT_THAT(t.transcript, IsEmpty());
}
