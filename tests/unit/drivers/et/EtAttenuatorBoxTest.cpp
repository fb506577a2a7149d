// Device lists, attenuator-box and power-detector commands of ET_HwControl.
#include <functional>
#include <memory>

#include "EtFixture.h"
#include "TempWorkDir.h"
#include "channel/logger_switch.h"
#include "console_capture.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace et_test {
namespace {

// Drives the attenuator-box and power-detector commands of ET_HwControl against a scripted tester.
// A call on hw turns into command text with the box or detector id in it, the script answers with
// a reply and a status, and the tests compare the return code, the output values and the exact
// list of commands sent. The fixture sets both ids by hand, so command tests need no device
// search, while the search tests build drivers of their own. Failures are also recorded in the
// channel, where they stay until cleared, and the logger switch is shared by all drivers, so tests
// that touch either must reset it.
class EtBoxTest : public EtDriverFixture {
protected:
    void SetUp() override {
        EtDriverFixture::SetUp();
        hw.channel.tester = &tester;
        hw.abId = 7;
        hw.pdId = 5;
    }
};

TEST(EtHwControl, ConstructionLogsRecordSizesAndSetsTheStartValues) {
    TempWorkDir dir;
    // The logger level comes from this file in the working directory, so it has to exist before
    // the driver is constructed; the constructor's lines are then printed.
    dir.WriteFile("Vantor_Logger.ini", "LOGGER_LEVEL = 1\n");
    std::unique_ptr<RuvOr::ET_HwControl> hw;
    const std::string out = Console([&] { hw.reset(new RuvOr::ET_HwControl); });
    // The switch outlives the driver object, so it is put back to off for the tests that follow.
    RuvOr::EtLoggerSwitch().on = false;
    EXPECT_EQ(
        "\n sizeof(Z21_SequenceStructure) = 16.\n"
        "\n sizeof(SeqStepGainOffsetTable_4ch) = 8192.\n",
        out);
    EXPECT_EQ(nullptr, hw->channel.tester);
    EXPECT_EQ(0, hw->seqType);
    EXPECT_EQ(1, hw->portMaskInSteps);
    EXPECT_EQ(1e-9, hw->triggerLevelMin);
    EXPECT_EQ(1e-9, hw->triggerCalFactor);
    EXPECT_EQ(-99.0, hw->pwrReg.StartPwr);
    EXPECT_EQ(0.0, hw->gapTimeoutUs);
}

TEST_F(EtBoxTest, DeviceFindComparesTheWholeSerialOfEveryEntry) {
    struct Case {
        const char* serial;
        bool found;
        unsigned abId;
    } cases[] = {
        {"HXEX0001", true, 7},   // first entry, the second does not match
        {"HXEX0002", true, 9},   // second entry
        {"HXEX000", false, 0},   // a prefix of a listed serial
        {"hxex0001", false, 0},  // letter case counts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.serial);
        ScriptedTester t;
        // A reply starts with the number of entries and the number of fields per entry. Each entry
        // then begins with id and serial: here two detectors of four fields, 5,HXEX0001,0,PD and
        // 6,HXEX0002,0,PD.
        t.On("AB_DEV_SHOW_ALL", kBoxList)
            .On("PD_DEV_SHOW_ALL", "2,4,5,HXEX0001,0,PD,6,HXEX0002,0,PD");
        // A new driver per case keeps an id found in one case from making the next one look
        // successful.
        RuvOr::ET_HwControl h;
        h.channel.tester = &t;
        EXPECT_EQ(c.found, h.DeviceFind(c.serial));
        if (c.found) {
            EXPECT_EQ(c.abId, h.abId);
        }
    }
}

TEST_F(EtBoxTest, DeviceFindRefusesAnEmptyBoxListWithoutAskingForDetectors) {
    ScriptedTester t;
    // Zero entries of nine fields. The count is checked first, so the detector query, although
    // scripted, must not go out.
    t.On("AB_DEV_SHOW_ALL", "0,9").On("PD_DEV_SHOW_ALL", kDetectorList);
    hw.channel.tester = &t;
    EXPECT_FALSE(hw.DeviceFind(kSerial));
    EXPECT_EQ(0, t.Count("PD_DEV_SHOW_ALL"));
}

TEST_F(EtBoxTest, DeviceFindSurvivesListsThatDoNotMatchTheirCounts) {
    const char* lists[] = {
        "50,9,7,HXEX0001,1,2,Z21",  // more entries announced than sent
        "3,-4,7,HXEX0002,9",        // negative field count
        "2,1000,7,HXEX0002",        // field count beyond the reply
        "1,9,7",                    // entry without serial
        ",,,",                      // separators only
    };
    for (const char* list : lists) {
        SCOPED_TRACE(list);
        ScriptedTester t;
        t.On("AB_DEV_SHOW_ALL", list).On("PD_DEV_SHOW_ALL", kDetectorList);
        RuvOr::ET_HwControl h;
        h.channel.tester = &t;
        // The result is ignored on purpose, since some of these lists still contain a match; the
        // loop is about the parser stopping at the end of the reply.
        h.DeviceFind(kSerial);  // no crash, no read past the reply
    }
    // The overstated count of 50 must not cost the one entry that did arrive: its id and serial
    // are complete, so the search succeeds with them.
    ScriptedTester t;
    t.On("AB_DEV_SHOW_ALL", lists[0]).On("PD_DEV_SHOW_ALL", kDetectorList);
    RuvOr::ET_HwControl h;
    h.channel.tester = &t;
    EXPECT_TRUE(h.DeviceFind(kSerial));
    EXPECT_EQ(7u, h.abId);
    EXPECT_EQ(5u, h.pdId);
}

TEST_F(EtBoxTest, DeviceFindReadsOnAfterAFieldCountBelowTwo) {
    // A count below two skips nothing behind id and serial, down to the
    // lowest count a reply can give.
    for (const char* list : {"2,-4,8,HXEX0002,9,HXEX0001", "2,-2147483648,8,HXEX0002,9,HXEX0001",
                             "2,2147483648,8,HXEX0002,9,HXEX0001"}) {
        // With nothing skipped, the first list reads as the entries 8,HXEX0002 and 9,HXEX0001,
        // hence id 9. The other two probe the arithmetic: subtracting two from -2147483648
        // overflows a 32-bit int, and 2147483648 does not fit into one at all.
        SCOPED_TRACE(list);
        ScriptedTester t;
        t.On("AB_DEV_SHOW_ALL", list).On("PD_DEV_SHOW_ALL", kDetectorList);
        RuvOr::ET_HwControl h;
        h.channel.tester = &t;
        EXPECT_TRUE(h.DeviceFind(kSerial));
        EXPECT_EQ(9u, h.abId);
    }
}

TEST_F(EtBoxTest, FrequencyOnAllChannelsEndsWithOneRunSetup) {
    // The run setup follows once, after the four frequencies, whereas a single AbGainSet sends its
    // own right behind the gain.
    EXPECT_EQ(0, hw.AbFreqSetAll(2412.0));
    EXPECT_THAT(Sent(), ElementsAre("AB_FREQ_SET:7:0=2412.00", "AB_FREQ_SET:7:1=2412.00",
                                    "AB_FREQ_SET:7:2=2412.00", "AB_FREQ_SET:7:3=2412.00",
                                    "AB_RUN_SETUP:7"));
}

TEST_F(EtBoxTest, SingleChannelCommandsAndChannelLimit) {
    // A comma ends the number, so the text behind it does no harm. Letters directly after the
    // digits, as in 1.5dB, make the read-back invalid.
    tester.On("AB_GAIN_GET:7:3", "-15.25").On("AB_FREQ_GET:7:0", "2412.5,x");
    tester.On("AB_GAIN_ERR_GET:7:0", "0.30");
    double gain = 0, freq = 0, err = 1.0;
    EXPECT_EQ(0, hw.AbGainSet(3, -15.0));
    EXPECT_EQ(0, hw.AbGainGet(3, &gain));
    EXPECT_EQ(0, hw.AbFreqGet(0, &freq));
    EXPECT_EQ(0, hw.AbGainErrorGet(0, &err));
    EXPECT_DOUBLE_EQ(-15.25, gain);
    EXPECT_DOUBLE_EQ(2412.5, freq);
    EXPECT_DOUBLE_EQ(0.3, err);
    EXPECT_THAT(Sent(), ElementsAre("AB_GAIN_SET:7:3=-15.00", "AB_RUN_SETUP:7", "AB_GAIN_GET:7:3",
                                    "AB_FREQ_GET:7:0", "AB_GAIN_ERR_GET:7:0"));
    tester.ClearTranscript();
    // Channels run from 0 to 3. Channel 4 is refused as a bad argument before any command is
    // formed, so the transcript stays empty.
    EXPECT_EQ(-100, hw.AbGainSet(4, -15.0));
    EXPECT_EQ(-100, hw.AbFreqSet(4, 2412.0));
    EXPECT_EQ(-100, hw.AbGainGet(4, &gain));
    EXPECT_THAT(Sent(), IsEmpty());
}

// A read-back is the box's fixed-point number or nothing: an empty, garbled,
// halved or error reply gives -115 and 0.0, with the same commands sent.
TEST_F(EtBoxTest, ReadBacksThatAreNoCompleteNumberAreTheInstrumentsFault) {
    // A complete number has digits on both sides of the point, with an optional sign in front.
    // Requiring the fraction is what reveals a reply cut in half: -20 is a plausible gain, yet the
    // box writes -20.00.
    struct Case {
        const char* reply;
        int rc;
        double value;
    } cases[] = {
        {"-20.00", 0, -20.0},
        {"+0.15", 0, 0.15},
        {"2412.5\r\n", 0, 2412.5},
        {"", -115, 0.0},
        {"#~?garbled?~#", -115, 0.0},
        {"-20", -115, 0.0},  // the first half of "-20.00"
        {"0.", -115, 0.0},   // ... of "0.15"
        {"-", -115, 0.0},
        {".5", -115, 0.0},
        {"1.5dB", -115, 0.0},
        {"ERROR: busy", -115, 0.0},  // status 0 with the firmware's error text
    };
    const struct {
        const char* command;
        std::function<int(double*)> get;
    } gets[] = {{"AB_GAIN_GET:7:1", [&](double* v) { return hw.AbGainGet(1, v); }},
                {"AB_GAIN_ERR_GET:7:1", [&](double* v) { return hw.AbGainErrorGet(1, v); }},
                {"AB_FREQ_GET:7:1", [&](double* v) { return hw.AbFreqGet(1, v); }}};
    for (const auto& g : gets) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(g.command) + " -> " + c.reply);
            tester.ClearTranscript();
            tester.Once(g.command, c.reply);
            // Starting from 99.0 shows that a failed read overwrites the output with 0.0 and does
            // not leave the caller's old value standing.
            double value = 99.0;
            // The channel keeps a failure until it is cleared; without this, a case that succeeds
            // would still see the -115 of the one before.
            hw.channel.FailuresClear();
            EXPECT_EQ(c.rc, g.get(&value));
            EXPECT_DOUBLE_EQ(c.value, value);
            EXPECT_EQ(c.rc, hw.channel.Failure());  // the caller's watch has it too
            EXPECT_THAT(Sent(), ElementsAre(g.command));
        }
    }
}

TEST_F(EtBoxTest, MultiSetupCommandTextReplyAndLog) {
    // The command carries a gain and frequency pair for each of the four channels, gains with two
    // decimals and the frequency as an integer. The reply has four indices first, then four gain
    // errors.
    const char* command = "AB_MLT_SETUP:7=-20.00,2412,-999.00,2412,-999.00,2412,-35.00,2412";
    tester.On(command, "300,64,64,30,0.15,0.00,0.00,-0.254");
    const double gains[4] = {-20.0, -999.0, -999.0, -35.0};
    unsigned char idx[4];
    double err[4];
    RuvOr::EtLoggerSwitch().on = true;
    const std::string log = Console([&] { EXPECT_EQ(0, hw.AbMultiSetup(gains, 2412, idx, err)); });
    RuvOr::EtLoggerSwitch().on = false;
    EXPECT_THAT(idx, ElementsAre(44, 64, 64, 30));  // 300 cut to 8 bits
    // The errors are stored as received; rounding to two decimals happens in the log alone, where
    // -0.254 shows as -0.25.
    EXPECT_THAT(err, ElementsAre(0.15, 0.0, 0.0, -0.254));
    EXPECT_EQ(log, std::string(command) +
                       "\n300,64,64,30,0.15,0.00,0.00,-0.254\n"
                       "Attn Index 1 = 44\nAttn Index 2 = 64\nAttn Index 3 = 64\n"
                       "Attn Index 4 = 30\n\n"
                       "Attn 1 Error = 0.15\nAttn 2 Error = 0.00\nAttn 3 Error = 0.00\n"
                       "Attn 4 Error = -0.25\n\n");
}

// A refusal, or a reply without its four indices and four gain errors as
// numbers, is the instrument's fault: the box is not known to play the
// setup. Fields that were not given keep index 0x40 and error 0.0.
TEST_F(EtBoxTest, MultiSetupWithoutItsEightNumbersIsRefused) {
    const int bad = RuvOr::RUVOR_ERROR_INSTRUMENT;
    struct Case {
        const char* reply;
        int status;
        int rc;
        unsigned char idx[4];
        double err[4];
    } cases[] = {
        {"1,2,3,4,0.1,0.2,0.3,0.4,99,99", 0, 0, {1, 2, 3, 4}, {0.1, 0.2, 0.3, 0.4}},
        {"1 2 3 4 0 -0.25 0.5 1", 0, 0, {1, 2, 3, 4}, {0, -0.25, 0.5, 1}},
        {"1,2,3,4,0.1,0.2,0.3,0.4", 3, bad, {1, 2, 3, 4}, {0.1, 0.2, 0.3, 0.4}},
        {"ERROR: gain out of range", 0, bad, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {"", 0, bad, {0x40, 0x40, 0x40, 0x40}, {0, 0, 0, 0}},
        {"12 64", 0, bad, {12, 64, 0x40, 0x40}, {0, 0, 0, 0}},
        // Half of a whole reply: the errors are cut.
        {"20,21,22,23,0.", 0, bad, {20, 21, 22, 23}, {0, 0, 0, 0}},
        {"1,2,3,4,0.1,0.2,0.3,x", 0, bad, {1, 2, 3, 4}, {0.1, 0.2, 0.3, 0}},
        {"1,2,3,4x,0.1,0.2,0.3,0.4", 0, bad, {1, 2, 3, 4}, {0.1, 0.2, 0.3, 0.4}},
    };
    // Fields are read leniently but judged strictly. The words of an error text count as given
    // fields and read as 0, which is why the indices are 0 there and 0x40 for an empty reply. In
    // the same way 4x yields 4, yet the setup is refused. A bad status refuses even a complete
    // reply, with its values still handed out, and fields behind the eighth are ignored.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        tester.OncePrefix("AB_MLT_SETUP:", c.reply, c.status);
        const double gains[4] = {-20.0, -20.0, -20.0, -20.0};
        unsigned char idx[4] = {9, 9, 9, 9};
        double err[4] = {9, 9, 9, 9};
        hw.channel.FailuresClear();
        EXPECT_EQ(c.rc, hw.AbMultiSetup(gains, 2412, idx, err));
        EXPECT_EQ(c.rc, hw.channel.Failure());
        EXPECT_THAT(idx, ElementsAre(c.idx[0], c.idx[1], c.idx[2], c.idx[3]));
        EXPECT_THAT(err, ElementsAre(c.err[0], c.err[1], c.err[2], c.err[3]));
    }
}

// Gains beyond the box's range go out as the nearest it plays; in-range
// gains and the off mark go out as they are.
TEST_F(EtBoxTest, MultiSetupClampsGainsToTheBoxsRange) {
    tester.OnPrefix("AB_MLT_SETUP:", "0,255,10,64,0.00,0.00,0.00,0.00");
    // One gain above the range, one below it, one inside and the off mark. The range is -127.5 to
    // 0, so -999 has to be let through before clamping, or a channel meant to be off would be set
    // to -127.5.
    const double gains[4] = {15.0, -200.0, -5.0, -999.0};
    unsigned char idx[4];
    double err[4];
    EXPECT_EQ(0, hw.AbMultiSetup(gains, 2412, idx, err));
    EXPECT_THAT(Sent(),
                ElementsAre("AB_MLT_SETUP:7=0.00,2412,-127.50,2412,-5.00,2412,-999.00,2412"));
    EXPECT_EQ(0.0, RuvOr::BoxGainPlayable(0.0));
    EXPECT_EQ(-127.5, RuvOr::BoxGainPlayable(-127.5));
    EXPECT_EQ(0.0, RuvOr::BoxGainPlayable(0.01));
    EXPECT_EQ(-127.5, RuvOr::BoxGainPlayable(-127.51));
}

TEST_F(EtBoxTest, UniformSetupAnswersTheRequestedChannel) {
    // The same gain and frequency go to all four channels in one command; the caller then gets the
    // values of the requested one, for channel 3 the fourth index 13 and the fourth error 0.4.
    tester.On("AB_MLT_SETUP:7=-12.50,5180,-12.50,5180,-12.50,5180,-12.50,5180",
              "10,11,12,13,0.1,0.2,0.3,0.4");
    double idx = 0, err = 0;
    EXPECT_EQ(0, hw.AbUniformSetup(3, 5180, -12.5, &idx, &err));
    EXPECT_DOUBLE_EQ(13.0, idx);
    EXPECT_DOUBLE_EQ(0.4, err);
    // The numbers are the same as before, so the status 2 alone must cause the refusal.
    tester.Once("AB_MLT_SETUP:7=-12.50,5180,-12.50,5180,-12.50,5180,-12.50,5180",
                "10,11,12,13,0.1,0.2,0.3,0.4", 2);
    EXPECT_EQ(RuvOr::RUVOR_ERROR_INSTRUMENT, hw.AbUniformSetup(3, 5180, -12.5, &idx, &err));
}

TEST_F(EtBoxTest, GapTimeoutIsWrittenOncePerLife) {
    tester.On("L1_PD_REG_GET:5=0x01", "5");
    // The time is stored as a 12-bit count of 10 ns, which ends at 4095, or 40.95 us. Values
    // beyond that and negative ones are refused before the register is read.
    EXPECT_EQ(-100, hw.GapTimeoutSet(41.0));
    EXPECT_EQ(-100, hw.GapTimeoutSet(-0.1));
    EXPECT_THAT(Sent(), IsEmpty());

    EXPECT_EQ(0, hw.GapTimeoutSet(4.0));
    // The second call reports success but sends nothing, because 4.0 us has already been written.
    EXPECT_EQ(0, hw.GapTimeoutSet(10.0));
    // 400 units of 10 ns in bits 20..31, the low bits of the register kept.
    EXPECT_THAT(Sent(), ElementsAre("L1_PD_REG_GET:5=0x01", "L1_PD_REG_SET:5=0x01,0x19000005"));
}

TEST_F(EtBoxTest, GapTimeoutBelowOneMicrosecondLeavesTheNextCallFree) {
    // The upper 12 bits start out all set, so they must be cleared before the new count goes in:
    // 0.5 us is 50 = 0x32 and gives 0x03200000. The decimal reply also exceeds a signed 32-bit
    // value.
    tester.On("L1_PD_REG_GET:5=0x01", "4293918720");  // 0xFFF00000
    EXPECT_EQ(0, hw.GapTimeoutSet(0.5));
    EXPECT_EQ(0, hw.GapTimeoutSet(40.95));
    EXPECT_THAT(Sent(), ElementsAre("L1_PD_REG_GET:5=0x01", "L1_PD_REG_SET:5=0x01,0x03200000",
                                    "L1_PD_REG_GET:5=0x01", "L1_PD_REG_SET:5=0x01,0xFFF00000"));
}

// Exactly 1 us already counts as written; just below it does not.
TEST_F(EtBoxTest, GapTimeoutOfExactlyOneMicrosecondIsTheOneWritten) {
    tester.On("L1_PD_REG_GET:5=0x01", "0");
    EXPECT_EQ(0, hw.GapTimeoutSet(0.99));
    EXPECT_EQ(0, hw.GapTimeoutSet(1.0));
    EXPECT_EQ(0, hw.GapTimeoutSet(2.0));
    EXPECT_THAT(Sent(), ElementsAre("L1_PD_REG_GET:5=0x01", "L1_PD_REG_SET:5=0x01,0x06300000",
                                    "L1_PD_REG_GET:5=0x01", "L1_PD_REG_SET:5=0x01,0x06400000"));
    // The third call left the remembered time alone too: 1.0 us is 100 = 0x64, the last value
    // written, and the 2.0 is dropped.
    EXPECT_DOUBLE_EQ(hw.gapTimeoutUs, 1.0);
}

}  // namespace
}  // namespace et_test
