// The firmware refuses what real firmware refuses and keeps its state.
#include <gtest/gtest.h>

#include "sim_test_support.h"

using simtest::Ask;

namespace {

class FirmwareCommandTest : public ::testing::Test {
protected:
    // Each test starts at the same virtual time, so replies with a latency cost no real waiting.
    void SetUp() override { OsUseVirtualClock(1000000); }
};

// A refusal has to show twice, as a nonzero status and as a text starting with "ERROR:", since
// callers may look at either.
TEST_F(FirmwareCommandTest, RefusesUnknownMalformedAndOutOfRangeCommands) {
    sim::SimulatedTester et(sim::Bench::et());
    // Box 5 and detector 6 are the ones this bench has, so most rows differ from an acceptable
    // command in one point only, named beside them.
    const char* refused[] = {
        "NO_SUCH_COMMAND",
        "L1_VSA_REG_SET=0x04",                      // value missing
        "L1_VSA_REG_SET=0x04,0xZZ",                 // bad hex
        "L1_VSA_REG_SET=0x99,0x00000001",           // no such register
        "L1_VSG_REG_GET=4x",                        // trailing garbage
        "L2_TX_MODE_SYNC=9",                        // mode value out of range
        "SYS_RUN_SETUP=1",                          // takes no value
        "AB_FREQ_SET:5:4=2412.00",                  // no channel 4
        "AB_FREQ_SET:9:0=2412.00",                  // no box 9
        "AB_GAIN_SET:5:0=3.00",                     // gain above 0 dB
        "AB_GAIN_SET:5:0=-20.0dB",                  // malformed number
        "AB_MLT_SETUP:5=-20.00,2412,-999.00,2412",  // four channels expected
        "PD_DAC_SET:6:0=3.5000",                    // above the DAC range
        "L1_PD_REG_SET:7=0x00,0x40000081",          // no detector 7
        "L1_SAMPLING_TRIG_VSA_GAP_TIMEOUT=0.000050",
        "MPS_DAT_DL_BEGIN",  // PB command on an ET
        "PD_MP_DATA_SET:6",  // nothing downloaded
    };
    for (const char* command : refused) {
        simtest::Answer a = Ask(et, command);
        EXPECT_NE(a.status, 0) << command;
        EXPECT_EQ(a.text.compare(0, 6, "ERROR:"), 0) << command;
    }
}

TEST_F(FirmwareCommandTest, RegistersKeepValuesInBothNumberForms) {
    sim::SimulatedTester pb(sim::Bench::pb());
    EXPECT_EQ(Ask(pb, "L1_VSG_REG_SET=0x04,0x00000480").status, 0);
    // Values go in as hex or decimal and come back in decimal: 0x480 is 4 * 256 + 128 = 1152.
    EXPECT_EQ(Ask(pb, "L1_VSG_REG_GET=0x04").text, "1152");
    EXPECT_EQ(Ask(pb, "L1_VSA_REG_SET=12,960").status, 0);
    // Register 12 is read back as 0x0C, so both forms name the same register.
    EXPECT_EQ(Ask(pb, "L1_VSA_REG_GET=0x0C").text, "960");
    // VSG register 0x04 was written above, yet the VSA one still reads 0: the two sets are
    // separate.
    EXPECT_EQ(Ask(pb, "L1_VSA_REG_GET=0x04").text, "0");
}

TEST_F(FirmwareCommandTest, DeviceListsNameTheBoxAndDetectorBySerial) {
    sim::SimulatedTester et(sim::Bench::et());
    EXPECT_EQ(Ask(et, "AB_DEV_SHOW_ALL").text,
              "1,9,5,HXEX1234,21,2,Z21,Attenuator_box_4ch,4,FW_2.3,0");
    EXPECT_EQ(Ask(et, "PD_DEV_SHOW_ALL").text, "1,4,6,HXEX1234,4,PD_1.1");
    sim::SimulatedTester pb(sim::Bench::pb());
    // A bench without a box answers -1, while a bench whose detector is missing answers "0,4"
    // below. Code that reads these lists must handle both forms.
    EXPECT_EQ(Ask(pb, "AB_DEV_SHOW_ALL").text, "-1");
    sim::Bench noDetector = sim::Bench::et();
    noDetector.faults.missingDetector = true;
    sim::SimulatedTester missing(noDetector);
    EXPECT_EQ(Ask(missing, "PD_DEV_SHOW_ALL").text, "0,4");
}

TEST_F(FirmwareCommandTest, BoxChannelsApplyOnRunSetupAndReportTheirError) {
    sim::SimulatedTester et(sim::Bench::et());
    // A gain is only stored here. AB_GAIN_GET reports the applied value, so it changes after
    // AB_RUN_SETUP and not before.
    Ask(et, "AB_GAIN_SET:5:3=-20.30");
    EXPECT_EQ(Ask(et, "AB_GAIN_GET:5:3").text, "-32.00");  // not yet applied
    Ask(et, "AB_RUN_SETUP:5");
    EXPECT_EQ(Ask(et, "AB_GAIN_GET:5:3").text, "-20.30");
    double error = std::stod(Ask(et, "AB_GAIN_ERR_GET:5:3").text);
    EXPECT_LT(std::abs(error), 0.5);
    // The error must be small but not zero; with exactly zero, code that forgets to apply it would
    // go unnoticed.
    EXPECT_NE(error, 0.0);

    // Four-channel setup: indices in 0.5 dB steps (-999 = off), then the errors.
    simtest::Answer a = Ask(et, "AB_MLT_SETUP:5=-20.00,2412,-999.00,2412,-999.00,2412,-35.00,2412");
    ASSERT_EQ(a.status, 0);
    // 20 dB / 0.5 = 40 and 35 dB / 0.5 = 70; a channel that is off reads 255. The first three
    // indices take 11 characters, so the fourth starts at offset 11.
    EXPECT_EQ(a.text.compare(0, 11, "40,255,255,"), 0) << a.text;
    EXPECT_EQ(a.text.compare(11, 3, "70,"), 0) << a.text;
}

TEST_F(FirmwareCommandTest, InjectedFaultsSpoilTheNamedCommands) {
    sim::Bench b = sim::Bench::et();
    // The faults are placed in the bench before the tester is built, so they hold from its first
    // command.
    b.faults.failCommandPrefix = "AB_GAIN";
    b.faults.replyFault = sim::ReplyFault::Garbled;
    b.faults.replyFaultPrefix = "AB_FREQ_GET";
    sim::SimulatedTester et(b);
    EXPECT_NE(Ask(et, "AB_GAIN_GET:5:0").status, 0);
    EXPECT_EQ(Ask(et, "AB_FREQ_GET:5:0").text, "#~?garbled?~#");
    EXPECT_EQ(Ask(et, "AB_DEV_SHOW_ALL").status, 0);
    // The prefix applies to middleware calls as well, whatever follows it in the name.
    EXPECT_NE(et.MiscMwCmd("AB_GAIN_anything", -1, -1.0), 0);
}

TEST_F(FirmwareCommandTest, EepromReadsGiveTheImageBehindAFourByteHeader) {
    struct Case {
        sim::EepromContent content;
        int version;
    };
    const Case cases[] = {{sim::EepromContent::Version2, 2},
                          {sim::EepromContent::Version1, 1},
                          {sim::EepromContent::UnknownVersion, 3},
                          {sim::EepromContent::Erased, -1}};
    for (const Case& c : cases) {
        sim::Bench b = sim::Bench::et();
        b.eeprom = c.content;
        sim::SimulatedTester et(b);
        std::vector<unsigned char> reply(18000, 0xFF);
        ASSERT_EQ(et.MiscReqParm("DBG_AB_EPR_EXT_GET:0=0x78,1024",
                                 reinterpret_cast<char*>(reply.data()), 18000, nullptr, 1),
                  0);
        // The version is the first word after the 4 header bytes, low byte first. Erased memory
        // gives 0xFFFF, which is -1 as a signed 16-bit number.
        EXPECT_EQ(static_cast<int16_t>(reply[4] | (reply[5] << 8)), c.version);
        // Version 2 keeps its table at another address; every other content is read at the version
        // 1 address.
        unsigned table = c.version == 2 ? 0x16000 : 0x13000;
        char command[64];
        std::snprintf(command, sizeof command, "DBG_AB_EPR_EXT_GET:0=0x%X,%d", table, 18000);
        et.MiscReqParm(command, reinterpret_cast<char*>(reply.data()), 18000, nullptr, 1);
        // Indices count 16-bit words from the start of the reply, so the header takes words 0 and
        // 1 and the table starts at word 2. The signed type is needed for levels such as -50.
        auto word = [&](int i) {
            return static_cast<int16_t>(reply[2 * i] | (reply[2 * i + 1] << 8));
        };
        if (c.version == 1 || c.version == 2) {
            // The layout is the row count, the row frequencies, the level count, the levels, then
            // the readings. With 6 rows the level count is at word 9 and the levels start at word
            // 10.
            int rows = word(2);
            int levels = word(rows + 3);
            // The counts are asserted because the indices below are built from them.
            ASSERT_EQ(rows, 6);
            EXPECT_EQ(word(3), 2400);
            ASSERT_EQ(levels, 46);
            EXPECT_EQ(word(rows + 4), -50);
            // Readings fall as the level rises above the detector's floor.
            int first = rows + levels + 4;
            // Readings are stored level by level, one for each row, starting at word 6 + 46 + 4 =
            // 56. Levels 20 and 30 places after -50 are -30 and -20 at 1 dB steps, hence words 176
            // and 236.
            int at30 = word(first + rows * 20), at20 = word(first + rows * 30);
            EXPECT_GT(at30, at20);
        } else {
            // For the unknown version this byte held 3 after the first read, so 0xFF proves that
            // the second read delivered erased memory.
            EXPECT_EQ(reply[4], 0xFF);
        }
    }
}

}  // namespace
