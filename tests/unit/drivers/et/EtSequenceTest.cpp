// Whole ET sequences: regulation at load, mode commands, start, stop, results.
#include <cstring>

#include "EtFixture.h"
#include "TempWorkDir.h"
#include "channel/logger_switch.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace et_test {
namespace {

class EtSequenceTest : public EtDriverFixture {
protected:
    void SetUp() override {
        EtDriverFixture::SetUp();
        Connect();
        tester.On("L1_PD_REG_GET:5=0x01", "0");
    }
    // A sequence of `type` with one step per level on `port`, transcript cleared.
    void Build(unsigned type, int port, std::initializer_list<double> levels) {
        // Every level becomes one step on the same port, in list order, so the first level is step
        // 1 and row 0 of the tables.
        unsigned seq = 0, step = 0;
        ASSERT_EQ(0, drv->SeqCreate(&seq, type));
        for (double level : levels) {
            if (type == 1)
                ASSERT_EQ(0, drv->SeqStepAddTx(seq, &step, port, 1, 2, 100, 0, 2412, 4, 0, level));
            else
                ASSERT_EQ(0,
                          drv->SeqStepAddRx(seq, &step, port, 1, 100, 0, 0, 3, 2412, 4, 0, level));
        }
        tester.ClearTranscript();
    }
    // One four-channel setup reply per regulated step, in order.
    void SetupReplies(std::initializer_list<const char*> replies) {
        // A reply holds four attenuator indexes and then four errors, one of each per channel. In
        // "11,21,31,41,1.1,1.2,1.3,1.4" channel 3 has index 41 and error 1.4. The order of the
        // replies must follow the order of the steps.
        for (const char* r : replies) tester.OncePrefix("AB_MLT_SETUP:7=", r);
    }
    // The output starts at 99, a value no test expects, so a call that fails to write it cannot
    // pass for a real offset.
    double Offset(unsigned step, int port, int* rc) {
        double out = 99.0;
        *rc = drv->SeqStepGainOffsetGet(1, step, port, &out);
        return out;
    }
};

// Follows one receive sequence through its whole life: load, enter, port and trigger level, start,
// stop with read-back, results, exit. Later parts rely on the state left by earlier ones, so the
// order of the blocks matters.
TEST_F(EtSequenceTest, ReceiveSequenceFromLoadToExit) {
    Build(2, 3, {-70.0, -60.0, -60.005, -80.0});
    int rc = 0;
    Offset(1, 3, &rc);
    EXPECT_EQ(-113, rc);  // no regulation before the load

    SetupReplies(
        {"1,2,3,30,0,0,0,0.1", "1,2,3,31,0,0,0,0.2", "1,2,3,32,0,0,0,0.3", "1,2,3,33,0,0,0,0.4"});
    EXPECT_EQ(0, drv->SeqLoad(1));
    // The start power is 15 dB above the highest step, -60 + 15 = -45. startStep counts from 0, so
    // 1 means the second step.
    EXPECT_DOUBLE_EQ(-45.0, hw.pwrReg.StartPwr);
    EXPECT_EQ(1, hw.pwrReg.startStep);
    EXPECT_DOUBLE_EQ(-45.0, tester.vsgSettings->vsgPort->rfGainDb);
    // Relative levels are taken against the raised start power: -70 - (-45) = -25 for the first
    // step, and -15 for the step that set the start.
    const double lowered[] = {-25.0, -15.0, -15.005, -35.0};
    for (int r = 0; r < 4; ++r) EXPECT_NEAR(lowered[r], hw.pwrReg.stepTable[r][3], 1e-9);
    // Channel 3's index is merged into byte 4 of every step.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(30 + i, hw.steps[i].bytes[4]) << i;
    // Port 3 is channel 3, which owns byte 4. Byte 1 belongs to channel 0 and keeps its value of
    // 0x40.
    EXPECT_EQ(0x40, hw.steps[0].bytes[1]);
    // The first four commands are the setups, one per step; the download and the command that
    // applies it may come only after the last of them.
    auto sent = Sent();
    EXPECT_THAT(std::vector<std::string>(sent.begin() + 4, sent.end()),
                ElementsAre("PD_MP_DATA_DL_BEGIN", "<data>", "PD_MP_DATA_SET:5"));
    EXPECT_THAT(sent[0], ::testing::StartsWith("AB_MLT_SETUP:7=-25.00,2412,-25.00,2412,"));
    EXPECT_NEAR(0.3, Offset(3, 2, &rc), 1e-12);  // the same for either port
    EXPECT_EQ(0, rc);

    tester.ClearTranscript();
    EXPECT_EQ(0, drv->SeqEnter(1));
    EXPECT_EQ(0, drv->SeqDualHeadTestPortSet(1, 3));
    EXPECT_EQ(0, drv->SeqTriggerLevelSet(1, 3, -30.0));
    EXPECT_EQ(0, drv->SeqStart(1));
    EXPECT_EQ(1, drv->SeqEnteredGet(1));
    EXPECT_EQ(1, drv->SeqRunningGet(1));
    EXPECT_EQ(2, tester.vsaSettings->triggerType);
    EXPECT_EQ(3, tester.vsaSettings->vsaPort->port);
    EXPECT_EQ(3, tester.vsgSettings->vsgPort->port);
    // One transcript covers all four calls. Enter ends with the detector word 0x40000081, SetTxRx
    // comes from the port call and PD_DAC_SET from the trigger level. Start then writes the same
    // detector word with its top bit set, and stop later takes that bit away again.
    EXPECT_THAT(tester.transcript,
                ElementsAre("SetRx", "SetRx", "L1_VSA_REG_SET=12,960", "L2_RX_MODE_DLY_EN=1",
                            "L2_TX_MODE_MP=1", "L1_VSG_REG_SET=4,1024", "L1_SAMPLING_DAC_PER_NO=1",
                            "SYS_RUN_SETUP", "L1_PD_REG_SET:5=0x00,0x40000081", "SetTxRx",
                            // no calibration and the start minimum: raised to 1e-9 dBm
                            "PD_DAC_SET:5:3=0.6900", "L1_PD_REG_SET:5=0x00,0xC0000081"));

    // Step 1: 100 sent, 12.34, 90 received, port words 0x0102, 0x1234,
    // 0xABCD, 0xFF00 (whole 16-bit words, both bytes apart), 123.45; steps
    // 2 to 4 zero.
    tester.On("PD_MP_DATA_GET:7", "3039FF00ABCD12340102005A04D20064" + std::string(96, '0'));
    tester.ClearTranscript();
    EXPECT_EQ(0, drv->SeqStop(1));
    EXPECT_THAT(Sent(), ElementsAre("L1_PD_REG_SET:5=0x00,0x40000081", "PD_MP_DATA_GET:7"));
    EXPECT_EQ(0, drv->SeqRunningGet(1));
    unsigned sentCount = 0, received = 0, port1 = 0, port2 = 0;
    double level1 = 0, level2 = 0;
    EXPECT_EQ(0, drv->SeqResultSentGet(1, 1, &sentCount));
    EXPECT_EQ(0, drv->SeqResultReceivedGet(1, 1, &received));
    EXPECT_EQ(0, drv->SeqResultPowerGet(1, 1, &level1, &level2));
    // Port 2 reads the first of the four port words and port 3 the fourth, matching their channels
    // 0 and 3.
    EXPECT_EQ(0, drv->SeqResultPortGet(1, 1, 2, &port1));
    EXPECT_EQ(0, drv->SeqResultPortGet(1, 1, 3, &port2));
    EXPECT_EQ(100u, sentCount);
    EXPECT_EQ(90u, received);
    EXPECT_DOUBLE_EQ(12.34, level1);
    EXPECT_DOUBLE_EQ(123.45, level2);
    EXPECT_EQ(0x0102u, port1);
    EXPECT_EQ(0xFF00u, port2);
    // Results exist for steps 1 to 4 only, so step 5 and step 0 are both out of range.
    EXPECT_EQ(-100, drv->SeqResultSentGet(1, 5, &sentCount));
    EXPECT_EQ(-100, drv->SeqResultReceivedGet(1, 0, &received));

    tester.ClearTranscript();
    // Stop lowered the running flag; the entered flag stays up until exit, which also writes zero
    // to the detector register and switches the receive and transmit modes off.
    EXPECT_EQ(0, drv->SeqExit(1));
    EXPECT_EQ(0, drv->SeqEnteredGet(1));
    EXPECT_THAT(Sent(), ElementsAre("L1_PD_REG_SET:5=0x00,0x00000000", "L1_VSA_REG_SET=12,0",
                                    "L2_RX_MODE_DLY_EN=0", "L2_RX_MODE_SYNC=0", "SYS_RUN_SETUP",
                                    "L2_TX_MODE_MP=0", "L1_VSG_REG_SET=4,0",
                                    "L1_SAMPLING_DAC_PER_NO=0", "SYS_RUN_SETUP"));
}

// Steps on both ports in one sequence: each step is regulated on the channel
// it was added on, not on the last step's.
TEST_F(EtSequenceTest, TwoPortReceiveSequenceRegulatesEachStepOnItsOwnChannel) {
    unsigned seq = 0, step = 0;
    ASSERT_EQ(0, drv->SeqCreate(&seq, 2));
    // The start level is shared by both ports: the highest step is -60, so the start is -45 and
    // the setups below ask for -15, -25, -20 and -35 on all four channels at once.
    const int port[] = {2, 3, 2, 3};  // channels 0, 3, 0, 3
    const double level[] = {-60.0, -70.0, -65.0, -80.0};
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(0, drv->SeqStepAddRx(seq, &step, port[i], 1, 100, 0, 0, 3, 2412, 4, 0, level[i]));
    tester.ClearTranscript();
    // Every channel answers its own index and error, so a step merged from the
    // wrong channel shows.
    SetupReplies({"10,20,30,40,0.1,0.2,0.3,0.4", "11,21,31,41,1.1,1.2,1.3,1.4",
                  "12,22,32,42,2.1,2.2,2.3,2.4", "13,23,33,43,3.1,3.2,3.3,3.4"});
    EXPECT_EQ(0, drv->SeqLoad(1));
    // This is why the channel must be kept per step: merging with the last step's channel would
    // give steps 1 and 3 the indexes 40 and 42 instead of 10 and 12.
    EXPECT_EQ(3, hw.refChannel);  // still the last step's

    auto sent = Sent();
    ASSERT_GE(sent.size(), 4u);
    const char* setups[] = {"AB_MLT_SETUP:7=-15.00,2412,-15.00,2412,-15.00,2412,-15.00,2412",
                            "AB_MLT_SETUP:7=-25.00,2412,-25.00,2412,-25.00,2412,-25.00,2412",
                            "AB_MLT_SETUP:7=-20.00,2412,-20.00,2412,-20.00,2412,-20.00,2412",
                            "AB_MLT_SETUP:7=-35.00,2412,-35.00,2412,-35.00,2412,-35.00,2412"};
    const int mergedByte[] = {1, 4, 1, 4}, keptByte[] = {4, 1, 4, 1};
    const int index[] = {10, 41, 12, 43};
    const double error[] = {0.1, 1.4, 2.1, 3.4};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(setups[i], sent[i]) << "step " << i + 1;
        EXPECT_EQ(index[i], hw.steps[i].bytes[mergedByte[i]]) << "step " << i + 1;
        EXPECT_EQ(0x40, hw.steps[i].bytes[keptByte[i]]) << "step " << i + 1;
        int rc = 0;
        EXPECT_NEAR(error[i], Offset(i + 1, port[i], &rc), 1e-12) << "step " << i + 1;
        EXPECT_EQ(0, rc);
    }
}

// Transmit mirrors receive: the start lies 15 dB below the lowest step, 5 - 15 = -10, and it is
// set on the analyser. With the logger on, the load also reports the step it started from, here
// counted from 1.
TEST_F(EtSequenceTest, TransmitSequenceSetsTheAnalyserToTheLowestLevel) {
    TempWorkDir dir;
    Build(1, 2, {10.0, 5.0, 5.005});
    SetupReplies({"7,64,64,64,0.5,0,0,0", "8,64,64,64,0.25,0,0,0", "9,64,64,64,0,0,0,0"});
    RuvOr::EtLoggerSwitch().on = true;
    ::testing::internal::CaptureStdout();
    const int rc = drv->SeqLoad(1);
    const std::string log = ::testing::internal::GetCapturedStdout();
    // The switch is not part of the driver object, so a new fixture would not reset it and later
    // tests would log as well.
    RuvOr::EtLoggerSwitch().on = false;
    EXPECT_EQ(0, rc);
    EXPECT_THAT(log, HasSubstr("\nVSA start power: -10.00, calc from step: 2\n"));
    EXPECT_THAT(log, HasSubstr("\nSetting VSA to PrtPwrRegTbl_StartPwr: -10.000000\n"));
    EXPECT_DOUBLE_EQ(-10.0, tester.vsaSettings->vsaPort->rfAmplDb);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(7 + i, hw.steps[i].bytes[1]) << i;
    int offRc = 0;
    // The relative level of step 1 is -10 - 10 = -20. Receive offsets contain the error alone,
    // whereas transmit adds this level to it.
    EXPECT_NEAR(0.5 - 20.0, Offset(1, 2, &offRc), 1e-9);  // error plus relative level

    tester.ClearTranscript();
    EXPECT_EQ(0, drv->SeqEnter(1));
    EXPECT_EQ(0, drv->SeqDualHeadTestPortSet(1, 2));
    // Unlike the receive enter, the detector word goes out first here, and the mode is switched on
    // through L2_RX_MODE_SYNC rather than L2_TX_MODE_MP.
    EXPECT_THAT(tester.transcript,
                ElementsAre("L1_PD_REG_SET:5=0x00,0x40000081", "SetRx", "L1_VSA_REG_SET=12,960",
                            "L2_RX_MODE_DLY_EN=1", "SetRx", "L2_RX_MODE_SYNC=2", "SYS_RUN_SETUP",
                            "SetTxRx"));
    // The analyser takes the requested port 2 while the generator sits on port 3 at -85.
    EXPECT_EQ(2, tester.vsaSettings->vsaPort->port);
    EXPECT_EQ(3, tester.vsgSettings->vsgPort->port);
    EXPECT_DOUBLE_EQ(-85.0, tester.vsgSettings->vsgPort->rfGainDb);
    EXPECT_EQ(960u, hw.delayTicks);

    tester.ClearTranscript();
    EXPECT_EQ(0, drv->SeqStop(1));  // no results for a transmit sequence
    EXPECT_THAT(Sent(), ElementsAre("L1_PD_REG_SET:5=0x00,0x40000081"));
    unsigned total = 0;
    EXPECT_EQ(0, drv->SeqTotalCaptureTimeGet(1, &total));
    EXPECT_EQ(600u, total);
}

// Step 1 lies 120 dB below the start level, beyond the box's range: it
// cannot be regulated; step 2 still gets its attenuator index, and the
// driver says which is which.
TEST_F(EtSequenceTest, UnregulatedStepWarnsMergesTheOthersAndStillDownloads) {
    // The start level comes from step 2, -60 + 15 = -45, which puts step 1 at -180 + 45 = -135
    // relative to it.
    Build(2, 2, {-180.0, -60.0});
    SetupReplies({"5,64,64,64,0,0,0,0", "6,64,64,64,0.7,0,0,0"});
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(0, drv->SeqLoad(1));
    EXPECT_EQ("WARNING: Tester Output Power too high, output power may not accurate!\n",
              ::testing::internal::GetCapturedStdout());
    // The tester answered step 1 with index 5, but the index of a step that cannot be regulated is
    // dropped and the byte keeps 0x40.
    EXPECT_EQ(0x40, hw.steps[0].bytes[1]);
    EXPECT_EQ(6, hw.steps[1].bytes[1]);
    EXPECT_EQ(2, tester.Count("SetTx"));  // -50 dBm first, then the start level
    EXPECT_DOUBLE_EQ(-45.0, tester.vsgSettings->vsgPort->rfGainDb);
    EXPECT_EQ(1, tester.Count("PD_MP_DATA_SET:5"));
    int rc = 0;
    Offset(1, 2, &rc);
    // An unregulated step gives -113, the same code as before a load, while step 3 does not exist
    // and gives -100.
    EXPECT_EQ(-113, rc);
    EXPECT_NEAR(0.7, Offset(2, 2, &rc), 1e-12);
    EXPECT_EQ(0, rc);
    Offset(3, 2, &rc);
    EXPECT_EQ(-100, rc);
    // Starting at -1 shows that the 0 for step 1 was really written by the call.
    int regulated = -1;
    EXPECT_EQ(0, drv->SeqStepRegulatedGet(1, 1, &regulated));
    EXPECT_EQ(0, regulated);
    EXPECT_EQ(0, drv->SeqStepRegulatedGet(1, 2, &regulated));
    EXPECT_EQ(1, regulated);
    EXPECT_EQ(-100, drv->SeqStepRegulatedGet(1, 3, &regulated));
    EXPECT_EQ(-101, drv->SeqStepRegulatedGet(1, 1, nullptr));
}

// A refused setup, or one answered without its numbers (an empty reply read
// as index 0 played PER 100 %, a garbled one PER 0 %), leaves no table to
// trust: the load fails with the instrument's code and downloads nothing.
TEST_F(EtSequenceTest, RefusedOrSpoiledSetupFailsTheLoad) {
    // The first case has good numbers but a failing status, the others a good status with unusable
    // text. Either fault alone must fail the load.
    const struct {
        const char* reply;
        int status;
    } cases[] = {{"5,64,64,64,0,0,0,0", 3}, {"ERROR: injected fault", 0}, {"", 0}, {"#~?x", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        Build(2, 2, {-60.0, -70.0});
        SetupReplies({"6,64,64,64,0.7,0,0,0"});
        // The fault is tied to the full command of step 2, -70 + 45 = -25. Step 1 is regulated
        // normally first, so the load must also stop when an earlier step succeeded.
        tester.Once("AB_MLT_SETUP:7=-25.00,2412,-25.00,2412,-25.00,2412,-25.00,2412", c.reply,
                    c.status);
        EXPECT_EQ(RuvOr::RUVOR_ERROR_INSTRUMENT, drv->SeqLoad(1));
        EXPECT_EQ(0, tester.Count("PD_MP_DATA_DL_BEGIN"));
        EXPECT_EQ(0, tester.Count("PD_MP_DATA_SET:5"));
        // Reset returns the sequence type and step count to zero, so the next case builds its two
        // steps from nothing.
        ASSERT_EQ(0, drv->SeqReset());
    }
}

TEST_F(EtSequenceTest, ReceiveLoadLogsTheTableTheStartPowerAndEachInvalidStep) {
    TempWorkDir dir;
    Build(2, 2, {-180.0, -60.0});
    SetupReplies({"5,64,64,64,0,0,0,0", "6,64,64,64,0.7,0,0,0"});
    drv->LogLevelSet(1);
    tester.ClearTranscript();
    RuvOr::EtLoggerSwitch().on = true;
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(0, drv->SeqLoad(1));
    const std::string log = ::testing::internal::GetCapturedStdout();
    RuvOr::EtLoggerSwitch().on = false;
    // In each table row the fourth number is the relative level, the fifth the index and the last
    // is 1 for a regulated step and 0 for one that is not. Row 1 still shows the index 5 that is
    // never merged. With the logger on the warning appears twice, against once with it off.
    const char* inOrder[] = {
        "Vsg Table:\n\nVSG start power: -45.00,\n calc from step: 1\n",
        // The setup of step 1 goes out at the box's lowest gain.
        "AB_MLT_SETUP:7=-127.50,2412,-127.50,2412,-127.50,2412,-127.50,2412\n",
        "\n1.000000  2412000000.000000  -180.000000  -135.000000  5.000000  0.000000  0.000000  "
        "0.000000  0.000000  0.000000  \n\nStep 1 invalid\n",
        "\n2.000000  2412000000.000000  -60.000000  -15.000000  6.000000  0.700000  0.700000  "
        "0.000000  0.000000  1.000000  \n",
        "WARNING: Tester Output Power too high, output power may not accurate!\n"
        "\nWARNING: Tester Output Power too high, output power may not accurate!\n",
        "\nSetting VSG to PrtPwrRegTbl_StartPwr: -50.000000\n",
        "\nSetting VSG to PrtPwrRegTbl_StartPwr: -45.000000\n",
    };
    // Each search begins behind the previous match, so the parts must appear in this order without
    // overlapping, while other log text may stand between them.
    size_t at = 0;
    for (const char* part : inOrder) {
        const size_t found = log.find(part, at);
        ASSERT_NE(std::string::npos, found) << part;
        at = found + std::strlen(part);
    }
}

TEST_F(EtSequenceTest, LoadWithoutSequenceTypeOrSteps) {
    // With no sequence type there is nothing to load and the call fails; a type without steps is
    // enough for a successful load.
    EXPECT_EQ(-109, drv->SeqLoad(1));
    unsigned seq = 0;
    ASSERT_EQ(0, drv->SeqCreate(&seq, 2));
    tester.ClearTranscript();
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(0, drv->SeqLoad(1));  // an empty table is still downloaded
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(1, tester.Count("PD_MP_DATA_DL_BEGIN"));
}

TEST_F(EtSequenceTest, RejectedDownloadFailsTheLoadWithoutApplying) {
    unsigned seq = 0;
    ASSERT_EQ(0, drv->SeqCreate(&seq, 2));
    // The empty table travels as 8192 "0" with the done command behind them.
    tester.OnPrefix(std::string(8192, '0') + "PD_MP_DATA_DL_DONE=", "1");
    tester.ClearTranscript();
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(-104, drv->SeqLoad(1));
    EXPECT_THAT(::testing::internal::GetCapturedStdout(),
                HasSubstr("Download check sum 0 failed!\n"));
    EXPECT_EQ(-104, drv->errorCode);
    EXPECT_EQ("HW Control Execution Error", ErrorText());
    // rfind with position 0 matches only at the start of the string, so this checks that no
    // command begins with the one that applies the table.
    for (const std::string& c : Sent()) EXPECT_NE(0u, c.rfind("PD_MP_DATA_SET", 0)) << c;
}

TEST_F(EtSequenceTest, ResetSwitchesTheInstrumentSideOffAndClearsTheSequence) {
    Build(2, 3, {-60.0});
    hw.seqEntered = 1;
    EXPECT_EQ(0, drv->SeqReset());
    // Reset sends the stop commands, including the read-back of results, and then the mode
    // switch-offs. The zero detector word comes after them here, whereas exit writes it first.
    EXPECT_THAT(
        tester.transcript,
        ElementsAre("SetRx", "L1_PD_REG_SET:5=0x00,0x40000081", "L1_PD_REG_SET:5=0x00,0x40000081",
                    "PD_MP_DATA_GET:7", "L1_VSA_REG_SET=12,0", "L2_RX_MODE_DLY_EN=0",
                    "L2_RX_MODE_SYNC=0", "SYS_RUN_SETUP", "L2_TX_MODE_MP=0", "L1_VSG_REG_SET=4,0",
                    "L1_SAMPLING_DAC_PER_NO=0", "SYS_RUN_SETUP", "L1_PD_REG_SET:5=0x00,0x00000000",
                    "SetRx"));
    EXPECT_EQ(6, tester.vsaSettings->triggerType);
    EXPECT_EQ(0, hw.seqType);
    EXPECT_EQ(0, hw.stepCount);
    // The flag was set by hand above, and reset leaves it as it was; exit is the call that clears
    // it.
    EXPECT_EQ(1, hw.seqEntered);
    EXPECT_EQ(Bytes(RuvOr::Z21_SequenceStructure{}), Bytes(hw.steps[0]));
}

// Without a sequence type these calls succeed, send nothing and raise no flag. Port numbers are
// checked before the type, so ports 6 and 7 are refused even then.
TEST_F(EtSequenceTest, OperationsOnOtherSequenceTypesDoNothing) {
    EXPECT_EQ(0, drv->SeqEnter(1));
    EXPECT_EQ(0, drv->SeqStart(1));
    EXPECT_EQ(0, drv->SeqStop(1));
    EXPECT_EQ(0, drv->SeqDualHeadTestPortSet(1, 2));
    EXPECT_EQ(0, hw.seqEntered);
    EXPECT_EQ(0, hw.seqRunning);
    EXPECT_THAT(tester.transcript, ::testing::IsEmpty());
    EXPECT_EQ(-100, drv->SeqDualHeadTestPortSet(1, 6));
    EXPECT_EQ(-100, drv->SeqTriggerLevelSet(1, 7, -20.0));
    EXPECT_EQ(RuvOr::msg::kInvalidPortTwo, ErrorText());
}

TEST_F(EtSequenceTest, NullOutputsAreRefusedWithoutWriting) {
    Build(2, 2, {-60.0});
    double value = 0;
    unsigned count = 0;
    EXPECT_EQ(-101, drv->SeqCreate(nullptr, 1));
    EXPECT_EQ(-101, drv->SeqStepCountGet(1, nullptr));
    EXPECT_EQ(-101, drv->SeqTotalCaptureTimeGet(1, nullptr));
    EXPECT_EQ(-101, drv->SeqResultSentGet(1, 1, nullptr));
    // The first output is valid and only the second is null, so one missing pointer is enough for
    // a refusal.
    EXPECT_EQ(-101, drv->SeqResultPowerGet(1, 1, &value, nullptr));
    EXPECT_EQ(-101, drv->SeqResultPortGet(1, 1, 2, nullptr));
    EXPECT_EQ(-101, drv->SeqStepGainOffsetGet(1, 1, 2, nullptr));
    EXPECT_EQ(-101, drv->GainGet(2, nullptr));
    EXPECT_EQ(-101, drv->SeqStepAddRxMultiPort(1, &count, nullptr, 1, 1, 0, 0, 0, 2412, 4, nullptr,
                                               nullptr));
    EXPECT_EQ(RuvOr::msg::kHwControl, ErrorText());
    // Still the single step from Build: the refused multi-port call added none.
    EXPECT_EQ(1, hw.stepCount);
}

}  // namespace
}  // namespace et_test
