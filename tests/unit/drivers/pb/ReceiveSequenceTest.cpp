/*
 * Drives receive sequences of the PB driver against a scripted tester and compares return codes,
 * error texts, step record bytes and the recorded order of commands. The fixture supplies the
 * connected driver pb and the tester t; tests push replies, middleware tables or failures into t,
 * call the driver, then read t.transcript or pb.hw. The long test follows one sequence through its
 * whole order of calls: create, add steps, load, enter, port and trigger setup, start, stop,
 * results, delete, exit. The others take single stages and their edge cases. Table tests whose
 * cases must not influence each other build a new ScriptedTester and CRuvOr_PB per case.
 */
#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

#include "TempWorkDir.h"
#include "pb_fixture.h"

using namespace RuvOr;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

namespace {

// One row of a middleware table: step, code (col 3), words (cols 4 and 5), validity (col 9).
std::vector<double> Row(double step, double code, double col4, double col5, double valid) {
    // The unnamed columns stay zero, so a test that finds a value in a step record knows which of
    // these columns it came from.
    return {step, 0, 0, code, col4, col5, 0, 0, 0, valid};
}

// Lays the rows end to end in one flat vector, row after row, so the row and column counts passed
// to SetVsgTable must match it: three rows of ten columns need 30 numbers.
std::vector<double> Rows(std::initializer_list<std::vector<double>> rows) {
    std::vector<double> all;
    for (const auto& r : rows) all.insert(all.end(), r.begin(), r.end());
    return all;
}

}  // namespace

// Adds a shortcut for receive sequences to the common PB fixture; tests that need other step
// arguments call SeqStepAddRx themselves.
class PbReceiveTest : public PbTest {
protected:
    // Connects, creates a type 2 sequence and adds one step per level, differing only in that
    // level. It returns void because the ASSERT macros leave the function by a plain return; such
    // a failure ends this helper but not the test that called it.
    void CreateWithSteps(const std::vector<double>& levels) {
        ConnectPb();
        unsigned seq = 0;
        ASSERT_EQ(pb.SeqCreate(&seq, 2), 0);
        ASSERT_EQ(seq, 1u);
        for (size_t i = 0; i < levels.size(); ++i) {
            unsigned step = 0;
            ASSERT_EQ(pb.SeqStepAddRx(1, &step, 2, 1, 1000, 200, 8, 5, 2412, 4, -99.0, levels[i]),
                      0);
            // The step number handed back counts from 1, while pb.hw.rxSteps counts from 0: step 1
            // is rxSteps[0].
            ASSERT_EQ(step, i + 1);
        }
    }
};

TEST_F(PbReceiveTest, FullSequenceFromCreateToResults) {
    TempWorkDir dir;  // the command log stays on the console
    CreateWithSteps({-60.0, -65.0, -70.0});
    // The middleware is initialised once, with the first step, and each step then sets its
    // frequency before its level under its own step number. The frequency goes out in Hz, so 2412
    // MHz becomes 2412000000.
    EXPECT_THAT(
        t.transcript,
        ElementsAre("L1_SAMPLING_TRIG_VSA_GAP_TIMEOUT=0.000004", "MW rare_vsg_init -1 -1.000000",
                    "MW rare_vsg_set_freq 1 2412000000.000000", "MW rare_vsg_set_amp 1 -60.000000",
                    "MW rare_vsg_set_freq 2 2412000000.000000", "MW rare_vsg_set_amp 2 -65.000000",
                    "MW rare_vsg_set_freq 3 2412000000.000000",
                    "MW rare_vsg_set_amp 3 -70.000000"));
    // The 16-bit values are stored low byte first: 1000 is 0x03E8, giving E8 and 03, and the 03
    // reads 83 because bit 7 of that byte is set as well. The 200 follows as C8. Bytes 5 to 9 stay
    // zero until a load merges the middleware table into them.
    EXPECT_EQ(Bytes(pb.hw.rxSteps[0].bytes),
              (std::vector<int>{0xE8, 0x83, 0xC8, 0x08, 0x28, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

    // Load: the second row cannot be regulated; the load warns and goes on.
    t.SetVsgTable(
        3, 10, Rows({Row(1, 7, 300, 500, 1), Row(2, 8, 301, 501, 0), Row(3, -1, 65538, 70000, 1)}));
    t.ClearTranscript();
    PbLoggerSwitch().on = true;
    std::string out = Console([&] { EXPECT_EQ(pb.SeqLoad(1), 0); });
    EXPECT_THAT(out, HasSubstr("Vsg Table"));
    EXPECT_THAT(out, HasSubstr("\nStep 2 invalid\n"));
    EXPECT_THAT(
        out,
        HasSubstr("\nWARNING: Tester Output Power too high, output power may not accurate!\n"));
    // The load fills bytes 5 to 9 and leaves the first five as the step add wrote them. Byte 5 is
    // the code, 7. Column 5 comes next, 500 = 0x01F4 as F4 01, and column 4 last, 300 = 0x012C as
    // 2C 01.
    EXPECT_EQ(Bytes(pb.hw.rxSteps[0].bytes),
              (std::vector<int>{0xE8, 0x83, 0xC8, 0x08, 0x28, 0x07, 0xF4, 0x01, 0x2C, 0x01, 0, 0, 0,
                                0, 0, 0}));
    EXPECT_EQ(pb.hw.rxSteps[1].bytes[5], 8);  // invalid rows are merged all the same
    // Values too large for their field are cut to its low bits. The code -1 becomes FF, 70000 =
    // 0x11170 keeps 0x1170 and is stored as 70 11, and 65538 = 0x10002 keeps 0x0002 and is stored
    // as 02 00.
    EXPECT_EQ(Bytes(pb.hw.rxSteps[2].bytes),
              (std::vector<int>{0xE8, 0x83, 0xC8, 0x08, 0x28, 0xFF, 0x70, 0x11, 0x02, 0x00, 0, 0, 0,
                                0, 0, 0}));
    ASSERT_EQ(t.transcript.size(), 4u);
    EXPECT_EQ(t.transcript[0], "MW rare_vsg_get_table -1 -1.000000");
    EXPECT_EQ(t.transcript[1], "MPS_DAT_DL_BEGIN");
    // The download writes a record as hex with its highest byte first, so the bytes checked above
    // appear in reverse: E8, byte 0, ends the 32 characters of step 1.
    EXPECT_THAT(t.transcript[2], StartsWith("000000000000012C01F4072808C883E8"));
    EXPECT_EQ(t.transcript[3], "MPS_DAT_VSG_SET");

    // Enter, test port, trigger level with its floor, start.
    t.ClearTranscript();
    EXPECT_EQ(pb.SeqEnter(1), 0);
    EXPECT_EQ(pb.SeqEnteredGet(1), 1);
    EXPECT_EQ(pb.SeqDualHeadTestPortSet(1, 3), 0);
    // Test port 3 puts the generator on the left port and the analyser on the right one, so the
    // two sides always sit on opposite ports here.
    EXPECT_EQ(t.vsgSettings->vsgPort->port, HXV_PORT_LEFT);
    EXPECT_EQ(t.vsaSettings->vsaPort->port, HXV_PORT_RIGHT);
    t.vsaSettings->vsaPort->rfAmplDb = 10.0;
    out = Console([&] { EXPECT_EQ(pb.SeqTriggerLevelSet(1, 2, -60.0), 0); });
    // The level is made relative to the analyser's amplitude: -60 dBm less 10 dB gives -70 dB,
    // which lies below the floor and is raised to -35 dB. The call still returns 0 and tells of
    // the change on the console.
    EXPECT_EQ(t.vsaSettings->triggerLevelDb, -35.0);
    EXPECT_EQ(out,
              "\nLowest triggerLevelDb reached, set triggerLevelDb: -35.00 dB"
              "\nSet VSA to triggerLevelDb -35.00 dB (for current rfAmplDb 10.00 dB based on "
              "trigLevel_dBm -60.00 dBm).\n");
    EXPECT_EQ(pb.SeqStart(1), 0);
    EXPECT_EQ(pb.SeqRunningGet(1), 1);
    // Four calls share this transcript. Enter runs up to the second SYS_RUN_SETUP, the test port
    // sends SetTxRx and sets 0x40, the trigger level sends SetRx, and start sets 0x80. Each
    // register write is a read, a change of bits and a write back. The scripted tester does not
    // feed a write into its next read, which is why the bits do not add up from one write to the
    // next.
    EXPECT_THAT(t.transcript,
                ElementsAre("SetRx", "SetRx", "L1_VSA_REG_SET=12,960", "L2_RX_MODE_DLY_EN=1",
                            "L2_TX_MODE_TRIGGER=5", "L2_TX_MODE_SYNC=3", "SYS_RUN_SETUP",
                            "L1_VSG_REG_GET=0x04", "L1_VSG_REG_SET=0x04,0x00000400",
                            "L1_SAMPLING_DAC_PER_NO=1", "SYS_RUN_SETUP", "SetTxRx",
                            "L1_VSG_REG_GET=0x04", "L1_VSG_REG_SET=0x04,0x00000040", "SetRx",
                            "L1_VSG_REG_GET=0x04", "L1_VSG_REG_SET=0x04,0x00000080"));

    // Stop reads the per-step results back.
    t.ClearTranscript();
    // 1152 is 0x480, bits 10 and 7. Stop clears bit 7, which start had set, and writes 0x400 back,
    // so the entered state outlives the stop.
    t.On("L1_VSG_REG_GET=0x04", "1152");
    // Record 0: sent 1000, received 990, levels 800 and 1; record 1: sent
    // 1000; the rest of the table zero.
    t.On("MPS_DAT_VSG_GET", std::string("0000000000000000") + "0001032003DE03E8" +
                                "0000000000000000" + "00000000000003E8" +
                                std::string(4096 - 64, '0'));
    // The read-back is 4096 hex characters, 128 records of 32, whatever the number of steps.
    // Within a record the highest byte comes first, so the last four characters, 03E8, are the
    // sent count of 1000 and the 03DE before them is the received count of 990.
    EXPECT_EQ(pb.SeqStop(1), 0);
    EXPECT_EQ(pb.SeqRunningGet(1), 0);
    EXPECT_THAT(t.transcript, ElementsAre("L1_VSG_REG_GET=0x04", "L1_VSG_REG_SET=0x04,0x00000400",
                                          "MPS_DAT_VSG_GET"));
    unsigned count = 0;
    EXPECT_EQ(pb.SeqResultSentGet(1, 1, &count), 0);
    EXPECT_EQ(count, 1000u);
    EXPECT_EQ(pb.SeqResultReceivedGet(1, 1, &count), 0);
    EXPECT_EQ(count, 990u);
    EXPECT_EQ(pb.SeqResultPortGet(1, 1, 3, &count), 0);
    EXPECT_EQ(count, 990u);
    EXPECT_EQ(pb.SeqResultReceivedGet(1, 2, &count), 0);
    EXPECT_EQ(count, 0u);
    double first = 0, second = 0;
    EXPECT_EQ(pb.SeqResultPowerGet(1, 1, &first, &second), 0);
    // Levels count in units of 0.0125: the raw 0x0320 is 800 and gives 10.0, the raw 1 gives
    // 0.0125.
    EXPECT_DOUBLE_EQ(first, 10.0);
    EXPECT_DOUBLE_EQ(second, 0.0125);
    EXPECT_EQ(pb.SeqResultSentGet(1, 128, &count), 0);  // the step count is not consulted
    // Step numbers run from 1 to 128, so these are the nearest values outside the range at either
    // end.
    for (unsigned bad : {0u, 129u}) {
        EXPECT_EQ(pb.SeqResultSentGet(1, bad, &count), -100);
        EXPECT_EQ(pb.SeqResultPowerGet(1, bad, &first, &second), -100);
        EXPECT_EQ(pb.SeqResultPortGet(1, bad, 2, &count), -100);
    }
    EXPECT_EQ(pb.SeqResultPortGet(1, 1, 6, &count), -100);
    EXPECT_STREQ(Message().c_str(),
                 "Invalid port identifier. Must be RUVOR_PORT_1 or RUVOR_PORT_2.");

    // Delete clears the records but keeps the results; exit leaves the mode.
    EXPECT_EQ(pb.SeqDelete(1), 0);
    EXPECT_EQ(pb.hw.seqType, 0);
    EXPECT_EQ(pb.hw.stepCount, 0);
    EXPECT_EQ(pb.hw.rxSteps[0].bytes[0], 0);
    // A caller may therefore delete the sequence first and collect its results afterwards.
    EXPECT_EQ(pb.SeqResultSentGet(1, 1, &count), 0);
    EXPECT_EQ(count, 1000u);
    t.ClearTranscript();
    EXPECT_EQ(pb.SeqExit(1), 0);
    EXPECT_EQ(pb.SeqEnteredGet(1), 0);
    // The register reply is still 0x480. The first write finds nothing to clear and repeats that
    // value; the second takes bit 10 away and leaves 0x80. Both writes are made even when the
    // value does not change.
    EXPECT_THAT(
        t.transcript,
        ElementsAre("L1_VSA_REG_SET=12,0", "L2_RX_MODE_DLY_EN=0", "L2_RX_MODE_TRIGGER=0",
                    "L2_RX_MODE_SYNC=0", "SYS_RUN_ARM", "L2_TX_MODE_TRIGGER=0", "L2_TX_MODE_SYNC=0",
                    "SYS_RUN_SETUP", "L1_VSG_REG_GET=0x04", "L1_VSG_REG_SET=0x04,0x00000480",
                    "L1_VSG_REG_GET=0x04", "L1_VSG_REG_SET=0x04,0x00000080"));
}

// A load must not depend on the fetch. When the command fails, no data arrives or the column count
// is wrong, the load warns, leaves byte 5 at zero and still returns 0. A table with fewer rows
// than steps is used as far as it goes, without a warning: one row for two steps gives codes 7 and
// 0.
TEST_F(PbReceiveTest, TableTheFetchDidNotDeliverIsNeverRead) {
    struct Case {
        const char* what;
        int mwStatus;
        int rows, cols;
        std::vector<double> data;
        int result;
        bool warned;
        std::vector<int> codes;  // byte 5 of the two steps after the load
    } cases[] = {
        {"command fails",
         1,
         2,
         10,
         Rows({Row(1, 7, 0, 0, 1), Row(2, 8, 0, 0, 1)}),
         0,
         true,
         {0, 0}},
        {"no data", 0, 2, 10, {}, 0, true, {0, 0}},
        {"nine columns", 0, 2, 9, std::vector<double>(18, 1.0), 0, true, {0, 0}},
        {"one row for two steps", 0, 1, 10, Row(1, 7, 0, 0, 1), 0, false, {7, 0}},
        {"no rows", 0, 0, 10, Row(1, 7, 0, 0, 1), 0, false, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedTester tester;
        tester.On("AB_DEV_SHOW_ALL", "-1");
        CRuvOr_PB driver;
        ASSERT_EQ(driver.Connect("SN", &tester), 0);
        unsigned seq = 0, step = 0;
        driver.SeqCreate(&seq, 2);
        for (int i = 0; i < 2; ++i)
            ASSERT_EQ(driver.SeqStepAddRx(1, &step, 2, 1, 100, 0, 0, 0, 2412, 0, 0.0, -50.0), 0);
        tester.OnMiddleware("rare_vsg_get_table", c.mwStatus);
        // The failing case gets a complete, valid table too, so codes that stay zero show that the
        // command status decides and not the contents.
        tester.SetVsgTable(c.rows, c.cols, c.data);
        tester.ClearTranscript();
        const std::string out = Console([&] { EXPECT_EQ(driver.SeqLoad(1), c.result); });
        EXPECT_EQ(out.find("Tester Output Power too high") != std::string::npos, c.warned);
        EXPECT_EQ(driver.hw.rxSteps[0].bytes[5], c.codes[0]);
        EXPECT_EQ(driver.hw.rxSteps[1].bytes[5], c.codes[1]);
        EXPECT_EQ(tester.Count("MPS_DAT_VSG_SET"), 1);  // downloaded all the same
    }
}

// The first load merges code 7 into the step. The second fetch fails after the table is gone, and
// the 7 must remain from the first merge, with pwrTableDelivered telling that no current table
// exists.
TEST_F(PbReceiveTest, FailedFetchDoesNotTouchTheTableOfAnEarlierOne) {
    CreateWithSteps({-50.0});
    t.SetVsgTable(1, 10, Row(1, 7, 0, 0, 1));
    ASSERT_EQ(pb.SeqLoad(1), 0);
    EXPECT_EQ(pb.hw.rxSteps[0].bytes[5], 7);
    // The tester releases its table; the view still points at it.
    t.SetVsgTable(0, 0, {});
    t.OnMiddleware("rare_vsg_get_table", 1);
    Console([&] { EXPECT_EQ(pb.SeqLoad(1), 0); });
    EXPECT_EQ(pb.hw.rxSteps[0].bytes[5], 7);
    EXPECT_FALSE(pb.hw.pwrTableDelivered);
}

// Checks are told apart by what they leave behind. Those made before the step is recorded keep the
// count at 0, while a middleware refusal of frequency or level comes after it and leaves the step
// in the sequence, count 1, although the call fails.
TEST_F(PbReceiveTest, StepAddChecksAndFailures) {
    struct Case {
        const char* what;
        unsigned seqType;
        int port;
        int freqMHz;
        const char* failingMw;
        int result;
        const char* message;
        int stepsAfter;
    } cases[] = {
        {"invalid port", 2, 6, 2412, nullptr, -100,
         "Invalid port identifier. Must be RUVOR_PORT_1 or RUVOR_PORT_2.", 0},
        {"no sequence", 0, 2, 2412, nullptr, -109, "HW Control Execution Error", 0},
        {"transmit sequence", 1, 2, 2412, nullptr, -109, "HW Control Execution Error", 0},
        {"no frequency", 2, 2, 1, nullptr, -110, "HW Control Execution Error", 0},
        {"init fails", 2, 2, 2412, "rare_vsg_init", -104, "HW Control Execution Error", 0},
        {"frequency fails", 2, 2, 2412, "rare_vsg_set_freq", -110, "HW Control Execution Error", 1},
        {"level fails", 2, 2, 2412, "rare_vsg_set_amp", -111, "HW Control Execution Error", 1},
        {"type 3 is receive", 3, 3, 2412, nullptr, 0, "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedTester tester;
        tester.On("AB_DEV_SHOW_ALL", "-1");
        if (c.failingMw != nullptr) tester.OnMiddleware(c.failingMw, 3);
        CRuvOr_PB driver;
        ASSERT_EQ(driver.Connect("SN", &tester), 0);
        unsigned seq = 0, step = 77;
        driver.SeqCreate(&seq, c.seqType);
        EXPECT_EQ(driver.SeqStepAddRx(1, &step, c.port, 1, 10, 0, 0, 0, c.freqMHz, 0, 0.0, -50.0),
                  c.result);
        EXPECT_STREQ(driver.errorText, c.message);
        EXPECT_EQ(driver.hw.stepCount, c.stepsAfter);
        // An invalid port is refused before the output is written, so the 77 survives. In the
        // other cases the output equals the step count: 0 for a failed init, 1 for a refused
        // level.
        EXPECT_EQ(step,
                  static_cast<unsigned>(c.stepsAfter == 0 && c.port == 6 ? 77 : c.stepsAfter));
    }
}

// The enable flags are searched from port 1 upwards and the first one set selects the level:
// {0,1,0,0} takes -45, {1,1,0,0} takes -40. A flag on port 3 or 4 refuses the call even when port
// 1 is enabled too, and so does a set without any flag.
TEST_F(PbReceiveTest, MultiPortStepTakesTheFirstEnabledDutPort) {
    ConnectPb();
    unsigned seq = 0, step = 0;
    pb.SeqCreate(&seq, 2);
    const double levels[4] = {-40.0, -45.0, -50.0, -55.0};
    struct Case {
        unsigned enable[4];
        int result;
        const char* message;
    } cases[] = {
        {{0, 1, 0, 0}, 0, ""},
        {{1, 1, 0, 0}, 0, ""},
        {{1, 0, 1, 0}, -100, "Invalid port 3. Use only instrument port 1."},
        {{0, 0, 0, 1}, -100, "Invalid port 4. Use only instrument port 1."},
        {{0, 0, 0, 0}, -100, "HW Control Execution Error"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(
            pb.SeqStepAddRxMultiPort(1, &step, c.enable, 1, 10, 0, 0, 0, 2412, 0, nullptr, levels),
            c.result);
        EXPECT_STREQ(Message().c_str(), c.message);
    }
    EXPECT_THAT(t.Lines("MW rare_vsg_set_amp"), ElementsAre("MW rare_vsg_set_amp 1 -45.000000",
                                                            "MW rare_vsg_set_amp 2 -40.000000"));
    // The three refused calls added nothing, so the successful ones got step numbers 1 and 2.
    EXPECT_EQ(pb.hw.stepCount, 2);
}

TEST_F(PbReceiveTest, TableHoldsOneHundredTwentyEightSteps) {
    ConnectPb();
    unsigned seq = 0, step = 0;
    pb.SeqCreate(&seq, 2);
    for (int i = 0; i < 128; ++i)
        ASSERT_EQ(pb.SeqStepAddRx(1, &step, 2, 1, 10, 0, 0, 0, 2412, 4, 0.0, -50.0), 0);
    EXPECT_EQ(step, 128u);
    t.ClearTranscript();
    // The step after the last free record is refused before anything goes to the tester. The
    // output is set to 0, and the 128 recorded steps are kept.
    EXPECT_EQ(pb.SeqStepAddRx(1, &step, 2, 1, 10, 0, 0, 0, 2412, 4, 0.0, -50.0), -1);
    EXPECT_STREQ(Message().c_str(), "HW Control Execution Error");
    EXPECT_EQ(step, 0u);
    unsigned count = 0;
    EXPECT_EQ(pb.SeqStepCountGet(1, &count), 0);
    EXPECT_EQ(count, 128u);
    EXPECT_THAT(t.transcript, IsEmpty());
}

// An unknown type zeroes the sequence number but keeps the running definition, whereas an accepted
// create wipes the steps, the frequency and the records before setting the new type.
TEST_F(PbReceiveTest, CreateResetsTheSequenceAndRefusesUnknownTypes) {
    CreateWithSteps({-50.0, -55.0});
    unsigned seq = 9;
    EXPECT_EQ(pb.SeqCreate(&seq, 4), -100);
    EXPECT_STREQ(Message().c_str(), "Sequence type is invalid. See RuvOrDefines.");
    EXPECT_EQ(seq, 0u);
    EXPECT_EQ(pb.hw.stepCount, 2);  // a refused create changes nothing
    EXPECT_EQ(pb.SeqCreate(&seq, 1), 0);
    EXPECT_EQ(pb.hw.stepCount, 0);
    EXPECT_EQ(pb.hw.seqType, 1);
    EXPECT_EQ(pb.hw.seqFreqHz, 0.0);
    EXPECT_EQ(pb.hw.rxSteps[0].bytes[0], 0);
}

TEST_F(PbReceiveTest, ResetSwitchesTheInstrumentSideOff) {
    CreateWithSteps({-50.0});
    pb.hw.seqEntered = 1;
    t.ClearTranscript();
    // 1216 is 0x4C0, bits 10, 7 and 6. Each read returns that same value, so the three writes show
    // one cleared bit apiece: 0x440 without bit 7, 0x480 without bit 6, 0x0C0 without bit 10. On
    // the analyser side 128 is 0x80 and becomes 0.
    t.On("L1_VSG_REG_GET=0x04", "1216").On("L1_VSA_REG_GET=0x04", "128");
    EXPECT_EQ(pb.SeqReset(), 0);
    EXPECT_THAT(
        t.transcript,
        ElementsAre("SetRx", "L1_VSA_REG_GET=0x04", "L1_VSA_REG_SET=0x04,0x00000000",
                    "L1_VSG_REG_GET=0x04", "L1_VSG_REG_SET=0x04,0x00000440", "MPS_DAT_VSG_GET",
                    "L1_VSA_REG_SET=12,0", "L2_RX_MODE_DLY_EN=0", "L2_RX_MODE_TRIGGER=0",
                    "L2_RX_MODE_SYNC=0", "SYS_RUN_ARM", "L2_TX_MODE_TRIGGER=0", "L2_TX_MODE_SYNC=0",
                    "SYS_RUN_SETUP", "L1_VSG_REG_GET=0x04", "L1_VSG_REG_SET=0x04,0x00000480",
                    "L1_VSG_REG_GET=0x04", "L1_VSG_REG_SET=0x04,0x000000C0", "SetRx"));
    EXPECT_EQ(t.vsaSettings->triggerType, 13);
    EXPECT_EQ(pb.hw.seqType, 0);
    EXPECT_EQ(pb.hw.stepCount, 0);
    // Reset sends the commands of an exit but leaves this flag alone, unlike SeqExit, which clears
    // it.
    EXPECT_EQ(pb.hw.seqEntered, 1);
}

TEST_F(PbReceiveTest, TriggerLevelNeedsTheSequenceFrequency) {
    ConnectPb();
    // The frequency comes with the first step, so the call is refused until a step has been added.
    EXPECT_EQ(pb.SeqTriggerLevelSet(1, 2, -60.0), -100);
    EXPECT_STREQ(Message().c_str(), "HW Control Execution Error");
    unsigned seq = 0, step = 0;
    pb.SeqCreate(&seq, 2);
    pb.SeqStepAddRx(1, &step, 2, 1, 10, 0, 0, 0, 2412, 0, 0.0, -50.0);
    t.vsaSettings->vsaPort->rfAmplDb = -10.0;
    t.Result("SetRx", 2);
    // The percent sign checks that the tester's text is printed as data; used as a format string
    // it would make printf look for an argument that is not there.
    std::snprintf(t.lastErrorText, sizeof t.lastErrorText, "%s", "bad %s level");
    // The refusal is shown and reported: the analyser triggers at a level nobody set.
    const std::string out = Console(
        [&] { EXPECT_EQ(pb.SeqTriggerLevelSet(1, 3, -25.5), RuvOr::RUVOR_ERROR_INSTRUMENT); });
    // -25.5 less -10 is -15.5, above the -35 floor, so it is taken unchanged. The setting keeps
    // the value even though SetRx refused it.
    EXPECT_EQ(t.vsaSettings->triggerLevelDb, -15.5);
    EXPECT_EQ(out, "SetRx returned error: bad %s level\n");
}

TEST_F(PbReceiveTest, SeqDataGetCopiesTheRecordsOfTheSequenceType) {
    CreateWithSteps({-50.0});
    // The 0xAA filling makes bytes the copy skips visible: after the one 16-byte record, the rest
    // of the 10240 bytes must have been overwritten with zeros.
    std::vector<unsigned char> buf(10240, 0xAA);
    pb.ErrorSet(-5, "before");
    EXPECT_EQ(pb.SeqDataGet(1, buf.data(), 10239), -100);
    EXPECT_EQ(pb.SeqDataGet(1, nullptr, 10240), -101);
    EXPECT_EQ(pb.errorCode, -5);  // neither touches the error state
    EXPECT_EQ(pb.SeqDataGet(1, buf.data(), 10240), 0);
    EXPECT_EQ(std::vector<int>(buf.begin(), buf.begin() + 16), Bytes(pb.hw.rxSteps[0].bytes));
    for (size_t i = 16; i < buf.size(); ++i) ASSERT_EQ(buf[i], 0) << i;
}

TEST_F(PbTest, ResultLevelsAreTheNearestValueInDbm) {
    // Levels count in 12.5/1000; the value must be the nearest double to the
    // exact level, not a multiple of a rounded unit.
    ConnectPb();
    struct Case {
        unsigned raw;
        double dbm;
    } cases[] = {{3, 0.0375}, {7, 0.0875}, {12, 0.15}, {800, 10.0}, {65535, 819.1875}};
    for (const Case& c : cases) {
        PbStepResultFields f;
        f.level1 = c.raw;
        f.level2 = c.raw;
        // Index 4 holds step 5, the number passed to the getter below.
        PbStepResultEncode(f, &pb.hw.results[4]);
        double first = 0.0, second = 0.0;
        EXPECT_EQ(pb.SeqResultPowerGet(1, 5, &first, &second), 0);
        // EXPECT_EQ asks for the identical double, where EXPECT_DOUBLE_EQ would accept close
        // neighbours. For raw 3 the exact level is 3 * 12.5 / 1000 = 0.0375.
        EXPECT_EQ(first, c.dbm) << c.raw;
        EXPECT_EQ(second, c.dbm) << c.raw;
    }
}

// A null output only drops the value: every getter answers as it would with a
// place to write, and the driver state is untouched.
TEST_F(PbReceiveTest, NullOutputsAreSkippedWithoutChangingTheAnswer) {
    CreateWithSteps({-50.0});
    PbStepResultFields f;
    f.sent = 100;
    PbStepResultEncode(f, &pb.hw.results[0]);
    double d = 0.0;
    unsigned u = 0;
    // Each call takes both a double and an unsigned output and passes on the one its getter uses,
    // so getters of either kind fit in one table.
    struct Case {
        const char* what;
        std::function<int(double*, unsigned*)> call;  // both outputs given or both null
    } cases[] = {
        {"FreqGet", [&](double* o, unsigned*) { return pb.FreqGet(2, o); }},
        {"GainGet", [&](double* o, unsigned*) { return pb.GainGet(2, o); }},
        {"GainErrorGet", [&](double* o, unsigned*) { return pb.GainErrorGet(2, o); }},
        {"VsaAmplSet", [&](double* o, unsigned*) { return pb.VsaAmplSet(2, -10.5, o); }},
        {"VsaAmplGet", [&](double* o, unsigned*) { return pb.VsaAmplGet(2, o); }},
        {"VsaAmplOffsetGet", [&](double* o, unsigned*) { return pb.VsaAmplOffsetGet(2, o); }},
        {"VsgAmplSet", [&](double* o, unsigned*) { return pb.VsgAmplSet(2, -10.5, o); }},
        {"VsgAmplGet", [&](double* o, unsigned*) { return pb.VsgAmplGet(2, o); }},
        {"VsgAmplOffsetGet", [&](double* o, unsigned*) { return pb.VsgAmplOffsetGet(2, o); }},
        {"TriggerLevelMinGet", [&](double* o, unsigned*) { return pb.TriggerLevelMinGet(o); }},
        {"TriggerCalFactorGet", [&](double* o, unsigned*) { return pb.TriggerCalFactorGet(o); }},
        {"SeqStepCountGet", [&](double*, unsigned* o) { return pb.SeqStepCountGet(1, o); }},
        {"SeqTotalCaptureTimeGet",
         [&](double*, unsigned* o) { return pb.SeqTotalCaptureTimeGet(1, o); }},
        {"SeqStepGainOffsetGet",
         [&](double* o, unsigned*) { return pb.SeqStepGainOffsetGet(1, 1, 2, o); }},
        {"SeqResultSentGet", [&](double*, unsigned* o) { return pb.SeqResultSentGet(1, 1, o); }},
        {"SeqResultReceivedGet",
         [&](double*, unsigned* o) { return pb.SeqResultReceivedGet(1, 1, o); }},
        {"SeqResultPowerGet",
         [&](double* o, unsigned*) { return pb.SeqResultPowerGet(1, 1, o, o); }},
        {"SeqResultPortGet", [&](double*, unsigned* o) { return pb.SeqResultPortGet(1, 1, 2, o); }},
    };
    // The two calls are compared with each other and not with 0, so a getter that reports an error
    // in this setup must report the same error, and store the same code, without an output.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int withOutput = 0, withoutOutput = 0;
        Console([&] { withOutput = c.call(&d, &u); });
        const int storedCode = pb.errorCode;
        Console([&] { withoutOutput = c.call(nullptr, nullptr); });
        EXPECT_EQ(withoutOutput, withOutput);
        EXPECT_EQ(pb.errorCode, storedCode);
    }
    EXPECT_EQ(pb.hw.stepCount, 1);
    EXPECT_EQ(pb.hw.seqType, 2);
}
