/*
 * Runs the PB driver's sequence calls against a scripted tester and compares return codes, step
 * records and the exact order of commands sent. A sequence is created first, then steps are added,
 * then the load fetches the power table, completes the records and downloads them, and after that
 * it can be entered, started and stopped. Further cases break one stage at a time, or take the
 * tester away, and check which code comes back and what state is left behind.
 */
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "TempWorkDir.h"
#include "pb_fixture.h"

using namespace RuvOr;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Adds a ready-made transmit sequence and a short way to append steps. Tests that need no such
// sequence use PbTest directly.
class PbTransmitTest : public PbTest {
protected:
    // The transcript is emptied by ConnectPb before the sequence is created. A failed ASSERT here
    // leaves this helper but not the calling test, which would carry on without a sequence.
    void CreateTx() {
        ConnectPb();
        unsigned seq = 0;
        ASSERT_EQ(pb.SeqCreate(&seq, 1), 0);
    }
    // Passes the driver's result through unchecked so that refusals can be tested too, and drops
    // the step number. In the record, b lands in byte 2, c in the word at byte 3, and d becomes
    // byte 1 after 12 is added.
    int AddTx(unsigned b, unsigned c, int d, int freqMHz = 2412, double level = -10.0) {
        unsigned step = 0;
        return pb.SeqStepAddTx(1, &step, 2, 7, b, c, static_cast<unsigned>(d), freqMHz, 4, 0.0,
                               level);
    }
};

TEST_F(PbTransmitTest, SequenceWithCaptureTimeGainOffsetsAndStartLevel) {
    TempWorkDir dir;
    CreateTx();
    ASSERT_EQ(AddTx(3, 100, 0, 2412, -10.0), 0);
    // The second step asks for 2400 MHz, yet the transcript shows 2412 MHz for both steps, because
    // the first step fixed the frequency. Each trigger level is 20 below the step's level: -10
    // gives -30 and -20 gives -40.
    ASSERT_EQ(AddTx(2, 50, 5, 2400, -20.0), 0);
    EXPECT_THAT(
        t.transcript,
        ElementsAre("L1_SAMPLING_TRIG_VSA_GAP_TIMEOUT=0.000004", "MW rare_vsa_init -1 -1.000000",
                    "MW rare_vsa_set_freq 1 2412000000.000000", "MW rare_vsa_set_amp 1 -10.000000",
                    "MW rare_vsa_set_trig_level 1 -30.000000",
                    "MW rare_vsa_set_freq 2 2412000000.000000", "MW rare_vsa_set_amp 2 -20.000000",
                    "MW rare_vsa_set_trig_level 2 -40.000000"));
    EXPECT_EQ(pb.hw.seqFreqHz, 2412e6);
    EXPECT_EQ(Bytes(pb.hw.txSteps[0].bytes),
              (std::vector<int>{7, 12, 3, 100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    unsigned total = 0;
    EXPECT_EQ(pb.SeqTotalCaptureTimeGet(1, &total), 0);
    // Count times length, summed over the steps: 3 * 100 + 2 * 50 = 400.
    EXPECT_EQ(total, 400u);

    double offset = 5.0;
    // The 5.0 set beforehand shows that this failure overwrites the output with 0.0.
    EXPECT_EQ(pb.SeqStepGainOffsetGet(1, 1, 2, &offset), -113);  // no table before the load
    EXPECT_EQ(offset, 0.0);

    // The middleware leaves its start level in the analyser's port record.
    t.vsaSettings->vsaPort->rfAmplDb = -7.4;
    // Two rows of ten columns, one row per step. The fourth column becomes byte 5 of the step
    // record, the fifth is the gain offset, and the last marks the row as usable: 1 is accepted,
    // while 0.4 makes step 2 invalid. The load still returns 0.
    t.SetVsaTable(2, 10, {1, 0, 0, 4, -1.5, 0, 0, 0, 0, 1, 2, 0, 0, 5, 2.25, 0, 0, 0, 0, 0.4});
    t.ClearTranscript();
    PbLoggerSwitch().on = true;
    const std::string out = Console([&] { EXPECT_EQ(pb.SeqLoad(1), 0); });
    EXPECT_THAT(out, HasSubstr("Vsa Table"));
    EXPECT_THAT(out, HasSubstr("\nStep 2 invalid\n"));
    EXPECT_THAT(out, HasSubstr("\nMwPwrRegTbl_VsaStartPwr: -7.400000\n"));
    EXPECT_THAT(out, HasSubstr("Tester Output Power too high"));
    EXPECT_THAT(out, HasSubstr("\nSetting VSA to MwPwrRegTbl_VsaStartPwr: -7.400000\n"));
    EXPECT_EQ(pb.hw.vsaStartPwr, -7.4);
    // The driver keeps the exact -7.4, while the port record ends up with the whole number -7.0.
    EXPECT_EQ(t.vsaSettings->vsaPort->rfAmplDb, -7.0);
    EXPECT_EQ(pb.hw.txSteps[0].bytes[5], 4);
    EXPECT_EQ(pb.hw.txSteps[1].bytes[5], 5);
    ASSERT_EQ(t.transcript.size(), 5u);
    EXPECT_EQ(t.transcript[0], "MW rare_vsa_get_table -1 -1.000000");
    EXPECT_EQ(t.transcript[1], "SetRx");
    EXPECT_EQ(t.transcript[2], "MPS_DAT_DL_BEGIN");
    // The download writes a record as hex with its last byte first. Read from the right, 07 0C 03
    // 64 00 04 are bytes 0 to 5 of step 1, the 04 having come from the table.
    EXPECT_EQ(t.transcript[3].substr(0, 32), "00000000000000000000040064030C07");
    EXPECT_EQ(t.transcript[4], "MPS_DAT_VSA_SET");

    // Step 2 has an invalid row, so it gives -113 and clears the offset. Steps 0 and 3 lie outside
    // the two that exist and port 6 is refused as well; these argument errors give -100 and leave
    // the caller's 5.0 untouched.
    struct Case {
        unsigned step;
        int port;
        int result;
        double offset;
    } cases[] = {{1, 2, 0, -1.5},
                 {2, 3, -113, 0.0},
                 {0, 2, -100, 5.0},
                 {3, 2, -100, 5.0},
                 {1, 6, -100, 5.0}};
    for (const Case& c : cases) {
        offset = 5.0;
        EXPECT_EQ(pb.SeqStepGainOffsetGet(1, c.step, c.port, &offset), c.result) << c.step;
        EXPECT_EQ(offset, c.offset) << c.step;
    }

    // Enter, start and stop work on the analyser side; no results are read back.
    t.ClearTranscript();
    EXPECT_EQ(pb.SeqEnter(1), 0);
    EXPECT_EQ(pb.SeqDualHeadTestPortSet(1, 3), 0);
    EXPECT_EQ(t.vsgSettings->vsgPort->enabled, 0);
    EXPECT_EQ(pb.SeqStart(1), 0);
    EXPECT_EQ(pb.SeqStop(1), 0);
    // The last four entries are start and stop: each reads register 0x04 and writes it back, start
    // with 0x80 set and stop with it cleared.
    EXPECT_THAT(t.transcript, ElementsAre("SetRx", "L1_VSA_REG_SET=12,960", "L2_RX_MODE_DLY_EN=1",
                                          "SetRx", "L2_RX_MODE_SYNC=3", "SYS_RUN_ARM", "SetTxRx",
                                          "L1_VSG_REG_GET=0x04", "L1_VSG_REG_SET=0x04,0x00000000",
                                          "L1_VSA_REG_GET=0x04", "L1_VSA_REG_SET=0x04,0x00000080",
                                          "L1_VSA_REG_GET=0x04", "L1_VSA_REG_SET=0x04,0x00000000"));
}

// The sequencer starts on the rise of the run bit: one a lost stop left set
// is cleared before it is set again, on either side.
TEST_F(PbTransmitTest, StartRaisesARunBitAStopNeverCleared) {
    CreateTx();
    t.On("L1_VSA_REG_GET=0x04", "1152");  // 0x480: run bit still set
    t.ClearTranscript();
    EXPECT_EQ(pb.SeqStart(1), 0);
    // The read value 0x480 is written back first as 0x400 and then as 0x480, so the bit changes
    // from 0 to 1 while bit 0x400 is preserved.
    EXPECT_THAT(t.transcript, ElementsAre("L1_VSA_REG_GET=0x04", "L1_VSA_REG_SET=0x04,0x00000400",
                                          "L1_VSA_REG_SET=0x04,0x00000480"));
    // Changing the type in place sends the same start call to the VSG registers without building a
    // receive sequence.
    pb.hw.seqType = RuvOr::PB_SEQ_RX;
    t.On("L1_VSG_REG_GET=0x04", "1152");
    t.ClearTranscript();
    EXPECT_EQ(pb.SeqStart(1), 0);
    EXPECT_THAT(t.transcript, ElementsAre("L1_VSG_REG_GET=0x04", "L1_VSG_REG_SET=0x04,0x00000400",
                                          "L1_VSG_REG_SET=0x04,0x00000480"));
}

TEST_F(PbTransmitTest, LevelCodeRangeIsCheckedBeforeAnyMiddlewareCommand) {
    CreateTx();
    t.ClearTranscript();
    // The code is the offset plus 12 and has to fit one byte, so -12 gives 0 and 243 gives 255.
    // One step beyond either end is refused, and the refused calls take no slot: the two accepted
    // steps are records 0 and 1.
    EXPECT_EQ(AddTx(1, 1, -13), -100);
    EXPECT_EQ(AddTx(1, 1, 244), -100);
    EXPECT_STREQ(Message().c_str(), "HW Control Execution Error");
    EXPECT_THAT(t.Lines("MW "), IsEmpty());
    EXPECT_EQ(AddTx(1, 1, -12), 0);
    EXPECT_EQ(AddTx(1, 1, 243), 0);
    EXPECT_EQ(pb.hw.txSteps[0].bytes[1], 0);
    EXPECT_EQ(pb.hw.txSteps[1].bytes[1], 255);
}

TEST_F(PbTransmitTest, FirstUsableFrequencyFixesTheSequence) {
    CreateTx();
    // A refused frequency must not be stored, or later steps would be tied to it. After 2412 is
    // accepted, 2400 also returns 0 but does not replace it.
    EXPECT_EQ(AddTx(1, 1, 0, 1), -110);
    EXPECT_EQ(pb.hw.seqFreqHz, 0.0);
    EXPECT_EQ(AddTx(1, 1, 0, -5), -110);  // negative: not a frequency
    EXPECT_EQ(pb.hw.seqFreqHz, 0.0);
    EXPECT_EQ(AddTx(1, 1, 0, 2412), 0);
    EXPECT_EQ(AddTx(1, 1, 0, 2400), 0);
    EXPECT_EQ(pb.hw.seqFreqHz, 2412e6);
}

TEST_F(PbTransmitTest, MiddlewareFailuresLeaveTheStepCounted) {
    // Each failing middleware call has its own result code. A failed init comes before the step is
    // counted, so the count stays 0; the later failures leave it at 1, and the caller's step
    // number agrees with the count.
    struct Case {
        const char* failing;
        int result;
        int steps;
    } cases[] = {{"rare_vsa_init", -104, 0},
                 {"rare_vsa_set_freq", -110, 1},
                 {"rare_vsa_set_amp", -111, 1},
                 {"rare_vsa_set_trig_level", -112, 1}};
    for (const Case& c : cases) {
        // A new tester and driver per case keep one scripted failure, and the step it leaves
        // counted, out of the next case.
        ScriptedTester tester;
        tester.On("AB_DEV_SHOW_ALL", "-1").OnMiddleware(c.failing, 1);
        CRuvOr_PB driver;
        ASSERT_EQ(driver.Connect("SN", &tester), 0);
        unsigned seq = 0, step = 0;
        driver.SeqCreate(&seq, 1);
        EXPECT_EQ(driver.SeqStepAddTx(1, &step, 2, 0, 1, 1, 0, 2412, 0, 0.0, -10.0), c.result)
            << c.failing;
        EXPECT_STREQ(driver.errorText, "HW Control Execution Error");
        EXPECT_EQ(driver.hw.stepCount, c.steps);
        EXPECT_EQ(step, static_cast<unsigned>(c.steps));
    }
}

TEST_F(PbTransmitTest, LoadWithoutSequenceTypeOrTester) {
    ConnectPb();
    // The missing sequence type is noticed before anything is sent, hence the empty transcript.
    EXPECT_EQ(pb.SeqLoad(1), -109);
    EXPECT_THAT(t.transcript, IsEmpty());

    CreateTx();
    ASSERT_EQ(AddTx(1, 1, 0), 0);
    // The driver stays connected and keeps its step; just the channel's pointer is cleared. The
    // load then returns -101 and the start level reads -99.0.
    pb.hw.channel.tester = nullptr;
    const std::string out = Console([&] { EXPECT_EQ(pb.SeqLoad(1), -101); });
    EXPECT_THAT(out, HasSubstr("Tester Output Power too high"));
    EXPECT_EQ(pb.hw.vsaStartPwr, -99.0);
}

TEST_F(PbTransmitTest, FailedFetchAnswersNoGainOffset) {
    CreateTx();
    ASSERT_EQ(AddTx(1, 1, 0), 0);
    t.SetVsaTable(1, 10, {1, 0, 0, 4, -1.5, 0, 0, 0, 0, 1});
    ASSERT_EQ(pb.SeqLoad(1), 0);
    double offset = 0.0;
    // This lookup succeeds first, which proves that the later -113 comes from the failed fetch and
    // not from a table that was unusable all along.
    EXPECT_EQ(pb.SeqStepGainOffsetGet(1, 1, 2, &offset), 0);
    EXPECT_EQ(offset, -1.5);
    // The tester drops its table and the next fetch fails: the old view is not read.
    t.SetVsaTable(0, 0, {});
    t.OnMiddleware("rare_vsa_get_table", 2);
    Console([&] { pb.SeqLoad(1); });
    EXPECT_EQ(pb.SeqStepGainOffsetGet(1, 1, 2, &offset), -113);
    EXPECT_EQ(offset, 0.0);
}

TEST_F(PbTransmitTest, RejectedDownloadFailsTheLoad) {
    CreateTx();
    ASSERT_EQ(AddTx(1, 1, 0), 0);
    t.SetVsaTable(1, 10, {1, 0, 0, 4, -1.5, 0, 0, 0, 0, 1});
    // Answers the closing download command with "1", which the driver takes as a refusal. The load
    // must then stop before MPS_DAT_VSA_SET.
    t.Handler([](const std::string& command, ScriptedReply& reply) {
        if (command.find("MPS_DAT_DL_DONE=") == std::string::npos) return false;
        reply.text = "1";
        return true;
    });
    Console([&] { EXPECT_EQ(pb.SeqLoad(1), -104); });
    EXPECT_STREQ(Message().c_str(), "HW Control Execution Error");
    EXPECT_EQ(t.Count("MPS_DAT_VSA_SET"), 0);
}

TEST_F(PbTest, ConnectedDriverWithoutTesterRefusesAndDoesNotCrash) {
    ConnectPb();
    unsigned seq = 0, step = 0;
    pb.SeqCreate(&seq, 2);
    pb.SeqStepAddRx(1, &step, 2, 1, 10, 0, 0, 0, 2412, 0, 0.0, -50.0);
    t.ClearTranscript();
    // The fixture still owns the tester, so its transcript can be read at the end to show that no
    // call reached it.
    pb.hw.channel.tester = nullptr;
    double d = 0;
    char wave[] = "w.mod";
    // The cases run in order on one driver. Most calls answer -101, but setting the dual head port
    // and leaving the sequence return 0 without a tester.
    struct Case {
        const char* what;
        std::function<int()> call;
        int result;
    } cases[] = {
        {"VsaAmplSet", [&] { return pb.VsaAmplSet(2, -10.0, &d); }, -101},
        {"VsgAmplGet", [&] { return pb.VsgAmplGet(2, &d); }, -101},
        {"VsaCaptureWait", [&] { return pb.VsaCaptureWait(1, 10); }, -101},
        {"VsgTransmitWait", [&] { return pb.VsgTransmitWait(1, 10); }, -101},
        {"VsgWaveLoad", [&] { return pb.VsgWaveLoad(wave, "c.txt"); }, -101},
        {"VsgSegmentPlay", [&] { return pb.VsgSegmentPlay(1, 1); }, -101},
        {"VsgSegmentStop", [&] { return pb.VsgSegmentStop(); }, -101},
        {"SeqTriggerLevelSet", [&] { return pb.SeqTriggerLevelSet(1, 2, -60.0); }, -101},
        {"SeqEnter", [&] { return pb.SeqEnter(1); }, -101},
        {"SeqLoad", [&] { return pb.SeqLoad(1); }, -101},
        {"SeqDualHeadTestPortSet", [&] { return pb.SeqDualHeadTestPortSet(1, 3); }, 0},
        {"SeqStop", [&] { return pb.SeqStop(1); }, -101},  // no results to read
        {"SeqExit", [&] { return pb.SeqExit(1); }, 0},
        {"SeqReset", [&] { return pb.SeqReset(); }, -101},
    };
    for (const Case& c : cases) {
        int rc = 0;
        Console([&] { rc = c.call(); });
        EXPECT_EQ(rc, c.result) << c.what;
    }
    EXPECT_THAT(t.transcript, IsEmpty());
}

TEST_F(PbTest, TableFetchDumpsEveryRowAtLogLevelOne) {
    TempWorkDir dir;
    PbLoggerSwitch().on = true;
    pb.hw.channel.tester = &t;
    pb.hw.channel.logLevel = 1;
    pb.hw.stepCount = 1;
    t.vsaSettings->vsaPort->rfAmplDb = -3.0;
    t.SetVsaTable(1, 10, {1, 0, 0, 4, -1.5, 0, 0, 0, 0, 1});
    t.SetVsgTable(1, 10, {1, 0, 0, 4, 2, 3, 0, 0, 0, 0});
    struct Case {
        int seqType;
        int result;
        const char* log;
    } cases[] = {
        {PB_SEQ_TX, 0,
         "Vsa Table\n   1    0    0    4  -1.50    0    0    0    0    1 "
         "\nMwPwrRegTbl_VsaStartPwr: -3.000000\n"},
        {PB_SEQ_RX, -113,
         "Vsg Table\n1.000000  0.000000  0.000000  4.000000  2.000000  3.000000  0.000000  "
         "0.000000  0.000000  0.000000  \nStep 1 invalid\n"},
    };
    for (const Case& c : cases) {
        pb.hw.seqType = c.seqType;
        // Starting from -5 shows that the fetch writes this output on success (0) as well as on
        // failure (1). The VSG row ends in 0, which makes step 1 invalid.
        int invalid = -5;
        const std::string out =
            Console([&] { EXPECT_EQ(pb.hw.MwPwrRegTblFetch(&invalid), c.result); });
        EXPECT_EQ(out, c.log);
        EXPECT_EQ(invalid, c.result == 0 ? 0 : 1);
    }
}
