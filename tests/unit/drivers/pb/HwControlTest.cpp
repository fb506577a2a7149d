/*
 * Checks the PB's hardware layer by the exact commands and port settings it produces. The tester's
 * scripted register replies decide what the read-modify-write steps put back. State in pb.hw ties
 * the calls together: seqType and loopbackEnabled choose the port routing, and a started segment
 * must be stopped to get register 4 back. Without a tester the delay and arm calls give -101,
 * whereas port selection gives 0.
 */
#include <gmock/gmock.h>

#include <memory>
#include <string>

#include "TempWorkDir.h"
#include "pb_fixture.h"

using namespace RuvOr;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

TEST_F(PbTest, ConstructionLogsRecordSizesWhenTheLoggerIsOn) {
    TempWorkDir dir;
    dir.WriteFile("Vantor_Logger.ini", "LOGGER_LEVEL = 1\n");
    std::unique_ptr<CRuvOr_PB> driver;
    // The fixture's own pb was built before the ini file was written, so a second driver is
    // constructed inside Console to catch what the constructor prints.
    const std::string out = Console([&] { driver.reset(new CRuvOr_PB); });
    EXPECT_EQ(out,
              "\n sizeof(PB_SequenceStructure_Tx) = 16.\n"
              "\n sizeof(PB_SequenceStructure_Rx) = 16.\n");
    const PB_HwControl& hw = driver->hw;
    EXPECT_EQ(hw.channel.tester, nullptr);
    EXPECT_EQ(hw.vsaStartPwr, -99.0);
    EXPECT_EQ(hw.triggerLevelMin, -99.0);
    EXPECT_EQ(hw.seqType, 0);
    EXPECT_EQ(hw.pwrTable, nullptr);
    EXPECT_FALSE(hw.segmentPlaying);
}

TEST_F(PbTest, DelayIsSentInTicksOfTwelveAndAHalfNanoseconds) {
    ConnectPb();
    t.vsaSettings->triggerDelaySec = 0.5;
    EXPECT_EQ(pb.hw.VsaDelaySet(12), 0);
    // 12 us divided by 12.5 ns makes 960 ticks. The tester's own trigger delay is put to 0 as
    // well, so the register carries the whole delay.
    EXPECT_EQ(pb.hw.delayTicks, 960u);
    EXPECT_EQ(pb.hw.delayUs, 12u);
    EXPECT_EQ(t.vsaSettings->triggerDelaySec, 0.0);
    EXPECT_EQ(pb.hw.VsaDelayClear(), 0);
    EXPECT_EQ(pb.hw.delayTicks, 0u);
    EXPECT_THAT(t.transcript, ElementsAre("SetRx", "L1_VSA_REG_SET=12,960", "L2_RX_MODE_DLY_EN=1",
                                          "L1_VSA_REG_SET=12,0", "L2_RX_MODE_DLY_EN=0"));

    CRuvOr_PB noTester;
    EXPECT_EQ(noTester.hw.VsaDelaySet(12), -101);
}

TEST_F(PbTest, GapTimeoutIsWrittenOncePerDriverLife) {
    // Times from 0 to 40.95 us are accepted and sent in seconds. Once 4 has been sent, 8 returns 0
    // but goes nowhere. 0 and 0.5 are sent without closing the setting, so a 4 after 0.5 is still
    // written, and refused values do not close it either.
    struct Case {
        std::vector<double> calls;
        std::vector<int> results;
        std::vector<std::string> sent;
    } cases[] = {
        {{4, 8}, {0, 0}, {"L1_SAMPLING_TRIG_VSA_GAP_TIMEOUT=0.000004"}},
        {{0.5, 4, 8},
         {0, 0, 0},
         {"L1_SAMPLING_TRIG_VSA_GAP_TIMEOUT=0.000000",
          "L1_SAMPLING_TRIG_VSA_GAP_TIMEOUT=0.000004"}},
        {{-0.1, 40.96, 40.95}, {-100, -100, 0}, {"L1_SAMPLING_TRIG_VSA_GAP_TIMEOUT=0.000041"}},
        {{0, 0},
         {0, 0},
         {"L1_SAMPLING_TRIG_VSA_GAP_TIMEOUT=0.000000",
          "L1_SAMPLING_TRIG_VSA_GAP_TIMEOUT=0.000000"}},
    };
    for (const Case& c : cases) {
        ScriptedTester tester;
        // Each case needs a new driver, because the written state lasts as long as the driver. The
        // tester is wired in directly, so no connect commands appear.
        CRuvOr_PB driver;
        driver.hw.channel.tester = &tester;
        for (size_t i = 0; i < c.calls.size(); ++i)
            EXPECT_EQ(driver.hw.GapTimeoutSet(c.calls[i]), c.results[i]) << c.calls[i];
        EXPECT_EQ(tester.transcript, c.sent);
    }
}

TEST_F(PbTest, RegisterFourBitsAreReadModifyWrite) {
    ConnectPb();
    // 1088 is 0x440 and 255 is 0xFF. Running sets bit 7, giving 0x4C0, and stopping clears it,
    // giving 0x7F; the other bits pass through. The scripted reply does not follow the writes, so
    // the last read gives 0x440 again, where bit 6 is already set for port 3.
    t.On("L1_VSG_REG_GET=0x04", "1088").On("L1_VSA_REG_GET=0x04", "255");
    pb.hw.VsgSeqRun(true);
    EXPECT_EQ(pb.hw.seqRunning, 1);
    pb.hw.VsaSeqRun(false);
    EXPECT_EQ(pb.hw.seqRunning, 0);
    pb.hw.seqType = PB_SEQ_RX;
    pb.hw.TestPortSelect(3);
    EXPECT_THAT(t.transcript,
                ElementsAre("L1_VSG_REG_GET=0x04", "L1_VSG_REG_SET=0x04,0x000004C0",
                            "L1_VSA_REG_GET=0x04", "L1_VSA_REG_SET=0x04,0x0000007F", "SetTxRx",
                            "L1_VSG_REG_GET=0x04", "L1_VSG_REG_SET=0x04,0x00000440"));
}

TEST_F(PbTest, ArmAndDisarmSendTheModeCommandsInOrder) {
    ConnectPb();
    EXPECT_EQ(pb.hw.VsgSeqArm(), 0);
    EXPECT_EQ(pb.hw.seqEntered, 1);
    EXPECT_EQ(t.vsaSettings->triggerType, 13);
    // The trigger and sync modes are sent ahead of a SYS_RUN_SETUP, and register 4 is read before
    // it is written. The 960 ticks are the 12 us delay.
    EXPECT_THAT(t.transcript,
                ElementsAre("SetRx", "SetRx", "L1_VSA_REG_SET=12,960", "L2_RX_MODE_DLY_EN=1",
                            "L2_TX_MODE_TRIGGER=5", "L2_TX_MODE_SYNC=3", "SYS_RUN_SETUP",
                            "L1_VSG_REG_GET=0x04", "L1_VSG_REG_SET=0x04,0x00000400",
                            "L1_SAMPLING_DAC_PER_NO=1", "SYS_RUN_SETUP"));
    t.ClearTranscript();
    pb.hw.VsaSeqArm();
    pb.hw.VsaSeqDisarm();
    pb.hw.VsgSeqDisarm();
    // Disarming sets trigger and sync back to 0 before its closing run command. The VSA side
    // closes with SYS_RUN_ARM, the VSG side with SYS_RUN_SETUP.
    EXPECT_THAT(
        t.transcript,
        ElementsAre("SetRx", "L1_VSA_REG_SET=12,960", "L2_RX_MODE_DLY_EN=1", "SetRx",
                    "L2_RX_MODE_SYNC=3", "SYS_RUN_ARM", "L1_VSA_REG_SET=12,0",
                    "L2_RX_MODE_DLY_EN=0", "L2_RX_MODE_TRIGGER=0", "L2_RX_MODE_SYNC=0",
                    "SYS_RUN_ARM", "L2_TX_MODE_TRIGGER=0", "L2_TX_MODE_SYNC=0", "SYS_RUN_SETUP"));

    CRuvOr_PB noTester;
    EXPECT_EQ(noTester.hw.VsaSeqArm(), -101);
    EXPECT_EQ(noTester.hw.VsgSeqArm(), -101);
    EXPECT_EQ(noTester.hw.seqEntered, 0);
}

TEST_F(PbTest, TestPortSelectRoutesTheTesterPorts) {
    // In a receive sequence the analyser stays on 3 and the generator on 2, and bit 6 of register
    // 4 tells port 3 from port 2. In a transmit sequence the analyser follows portId, bit 6 is
    // cleared, and the generator is disabled unless loopback puts it on the other port.
    struct Case {
        int seqType, loopback, portId;
        int vsaPort, vsgPort, vsgEnabled;
        const char* reg4Write;  // bit 6 set or cleared on a register reading 0x440
    } cases[] = {
        {PB_SEQ_RX, 0, 2, 3, 2, 1, "L1_VSG_REG_SET=0x04,0x00000400"},
        {PB_SEQ_RX, 1, 3, 3, 2, 1, "L1_VSG_REG_SET=0x04,0x00000440"},
        {PB_SEQ_TX, 0, 2, 2, 1, 0, "L1_VSG_REG_SET=0x04,0x00000400"},
        {PB_SEQ_TX, 1, 2, 2, 3, 1, "L1_VSG_REG_SET=0x04,0x00000400"},
        {PB_SEQ_TX, 0, 3, 3, 1, 0, "L1_VSG_REG_SET=0x04,0x00000400"},
        {PB_SEQ_TX, 1, 3, 3, 2, 1, "L1_VSG_REG_SET=0x04,0x00000400"},
    };
    t.On("L1_VSG_REG_GET=0x04", "1088");
    for (const Case& c : cases) {
        t.ClearTranscript();
        // Preset to 0, so the 1 found below must come from TestPortSelect.
        t.vsaSettings->vsaPort->enabled = 0;
        pb.hw.channel.tester = &t;
        pb.hw.seqType = c.seqType;
        pb.hw.loopbackEnabled = c.loopback;
        EXPECT_EQ(pb.hw.TestPortSelect(c.portId), 0);
        EXPECT_EQ(t.vsaSettings->vsaPort->port, c.vsaPort);
        EXPECT_EQ(t.vsaSettings->vsaPort->enabled, 1);
        EXPECT_EQ(t.vsgSettings->vsgPort->port, c.vsgPort);
        EXPECT_EQ(t.vsgSettings->vsgPort->enabled, c.vsgEnabled);
        EXPECT_THAT(t.transcript, ElementsAre("SetTxRx", "L1_VSG_REG_GET=0x04", c.reg4Write))
            << c.seqType << " " << c.loopback << " " << c.portId;
    }
    t.ClearTranscript();
    // None of the next three calls sends anything: without a sequence type or a tester the result
    // is 0, and port 6 is refused with -100.
    pb.hw.seqType = PB_SEQ_NONE;
    EXPECT_EQ(pb.hw.TestPortSelect(3), 0);
    pb.hw.seqType = PB_SEQ_RX;
    EXPECT_EQ(pb.hw.TestPortSelect(6), -100);
    pb.hw.channel.tester = nullptr;
    EXPECT_EQ(pb.hw.TestPortSelect(2), 0);
    EXPECT_THAT(t.transcript, IsEmpty());
}

TEST_F(PbTest, SegmentPlayKeepsOnlyBitEighteenAndStopRestores) {
    ConnectPb();
    // 262144 is 0x40000, bit 18, and survives into 0x00041C00. 64 is bit 6 and is dropped, leaving
    // 0x00001C00.
    struct Case {
        const char* reg4;
        const char* written;
    } cases[] = {{"262144", "L1_VSG_REG_SET=0x04,0x00041C00"},
                 {"64", "L1_VSG_REG_SET=0x04,0x00001C00"}};
    for (const Case& c : cases) {
        t.ClearTranscript();
        t.Once("L1_VSG_REG_GET=0x04", c.reg4);
        EXPECT_EQ(pb.VsgSegmentPlay(3, 10), 0);
        EXPECT_TRUE(pb.hw.segmentPlaying);
        EXPECT_EQ(pb.VsgSegmentStop(), 0);
        EXPECT_FALSE(pb.hw.segmentPlaying);
        // Stop writes back the whole value that play read, without reading again: a reply of 64 is
        // restored as 0x00000040.
        char restored[64];
        std::snprintf(restored, sizeof restored, "L1_VSG_REG_SET=0x04,0x%08X",
                      static_cast<unsigned>(std::stoul(c.reg4)));
        EXPECT_THAT(
            t.transcript,
            ElementsAre("L1_VSG_REG_GET=0x04", c.written, "L1_SAMPLING_DAC_PER_NO=10",
                        "SYS_RUN_SETUP", restored, "L1_SAMPLING_DAC_PER_NO=1", "SYS_RUN_SETUP"));
    }
    t.ClearTranscript();
    EXPECT_EQ(pb.VsgSegmentStop(), 0);  // nothing playing: nothing sent
    EXPECT_EQ(pb.VsgSegmentPlay(32, 1), -100);
    EXPECT_STREQ(Message().c_str(), "HW Control Execution Error");
    t.vsgSettings->vsgPort->port = HXV_PORT_OFF;
    EXPECT_EQ(pb.VsgSegmentPlay(1, 1), -106);
    EXPECT_STREQ(Message().c_str(),
                 "VSG port setting is ivalid. Set to HXV_PORT_LEFT or HXV_PORT_RIGHT in "
                 "duvedHndl.");
    EXPECT_EQ(pb.VsgSegmentStop(), -106);
    EXPECT_THAT(t.transcript, IsEmpty());
}

TEST_F(PbTest, WaveLoadSendsTheCommandFileThenLoadsWithThePortOff) {
    TempWorkDir dir;
    // Carriage returns and the blank line are dropped, and the last line counts without a line
    // end, so two commands go out.
    dir.WriteFile("cmds.txt", "CMD_A=1\r\n\r\nCMD_B=2");
    ConnectPb();
    // Enabled beforehand, so the test can see that the port is on again after a load that worked.
    t.vsgSettings->vsgPort->enabled = 1;
    char wave[] = "wave.mod";
    EXPECT_EQ(pb.VsgWaveLoad(wave, "cmds.txt"), 0);
    EXPECT_THAT(t.transcript,
                ElementsAre("SEND CMD_A=1", "SEND CMD_B=2", "SetTx", "SetWave wave.mod",
                            "L1_SAMPLING_DAC_PER_NO=1", "SYS_RUN_SETUP", "SetTx",
                            "L1_SAMPLING_DAC_PER_NO=1", "SYS_RUN_SETUP", "SetTx"));
    EXPECT_EQ(t.vsgSettings->vsgPort->enabled, 1);
    EXPECT_EQ(t.vsgSettings->waveLoaded, 1);

    t.ClearTranscript();
    t.vsgSettings->waveLoaded = 0;
    // A failed SetWave ends the load with -114, and waveLoaded stays 0.
    t.Result("SetWave", 3);
    EXPECT_EQ(pb.VsgWaveLoad(wave, "cmds.txt"), -114);
    EXPECT_EQ(t.vsgSettings->vsgPort->enabled, 0);  // left disabled
    EXPECT_EQ(t.vsgSettings->waveLoaded, 0);

    t.ClearTranscript();
    EXPECT_EQ(pb.VsgWaveLoad(wave, "missing.txt"), -114);
    EXPECT_EQ(pb.VsgWaveLoad(wave, nullptr), -114);
    EXPECT_EQ(pb.VsgWaveLoad(nullptr, "cmds.txt"), -114);
    // A missing command file and null names are refused before any command or port setting goes
    // out.
    EXPECT_THAT(t.transcript, IsEmpty());
}
