/*
 * Checks what the channel sends for register access, formatted commands and command files, and how
 * it reports refusals. The scripted tester t answers a command text with a reply and a status, and
 * the tests compare its recorded commands with the exact text expected. Register bit changes read
 * first, and a refused read is followed by no write. The first failure stays in Failure() until
 * FailuresClear(), so order matters within a test.
 */
#include <gmock/gmock.h>

#include <cmath>
#include <limits>

#include "TempWorkDir.h"
#include "channel_fixture.h"
#include "codes/ruvor_errors.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

TEST_F(ChannelTest, RegisterCommandsAndReadModifyWrite) {
    // The scripted replies do not change after a write, so each change starts from the same value:
    // 4294901760 is 0xFFFF0000, read as -65536, and 255 is 0xFF. Setting 0x0F gives 0xFFFF000F;
    // clearing 0x01 gives 0xFE.
    t.On("L1_VSA_REG_GET=0x04", "4294901760").On("L1_VSG_REG_GET=0x1C", "255");
    EXPECT_EQ(ch.VsaRegGet(4), -65536);
    ch.VsaRegBitsSet(4, 0x0000000F);
    ch.VsaRegBitsClear(4, 0xFFFF0000);
    ch.VsgRegBitsClear(0x1C, 0x01);
    ch.VsgRegBitsSet(0x1C, 0x100);
    ch.VsgRegSet(0xAB, 0xDEADBEEF);
    // Goes to VSA register 12 with address and value in decimal, unlike the hexadecimal register
    // writes above.
    ch.VsaTriggerDelaySet(4000000000u);
    EXPECT_THAT(
        t.Commands(),
        ElementsAre("L1_VSA_REG_GET=0x04", "L1_VSA_REG_GET=0x04", "L1_VSA_REG_SET=0x04,0xFFFF000F",
                    "L1_VSA_REG_GET=0x04", "L1_VSA_REG_SET=0x04,0x00000000", "L1_VSG_REG_GET=0x1C",
                    "L1_VSG_REG_SET=0x1C,0x000000FE", "L1_VSG_REG_GET=0x1C",
                    "L1_VSG_REG_SET=0x1C,0x000001FF", "L1_VSG_REG_SET=0xAB,0xDEADBEEF",
                    "L1_VSA_REG_SET=12,4000000000"));
}

TEST_F(ChannelTest, FormattedCommandIsCutToTheCommandBuffer) {
    const std::string value(150, 'v');
    ch.SendCommandFormat("AB_NAME_SET:%d=%s", 2, value.c_str());
    // 99 characters fit: the prefix "AB_NAME_SET:2=" takes 14, leaving 85 of the 150 letters.
    const std::string expected = "AB_NAME_SET:2=" + std::string(99 - 14, 'v');
    EXPECT_THAT(t.Commands(), ElementsAre(expected));
    EXPECT_EQ(ch.command, expected);
}

TEST_F(ChannelTest, NonFiniteNumberIsRefusedBeforeAnythingIsSent) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(ch.SendCommandFormat("AB_GAIN_SET:%u:%u=%.2f", 7u, 0u, nan),
              RuvOr::RUVOR_ERROR_INVALID_ARGUMENT);
    // The two stars take 8 and 4 as int arguments, so the check must step over them to reach -inf.
    EXPECT_EQ(ch.SendCommandFormat("%s=%*.*f,%d", "PD_DAC_SET", 8, 4, -inf, 3),
              RuvOr::RUVOR_ERROR_INVALID_ARGUMENT);
    // Integers, texts and widths before a number do not shift what is checked.
    EXPECT_EQ(ch.SendCommandFormat("AB_X:%ld:%s:%lu=%%%6.2f", -1L, "a", 2UL, 12.5), 0);
    // The accepted command in between did not clear the earlier refusal.
    EXPECT_EQ(ch.Failure(), RuvOr::RUVOR_ERROR_INVALID_ARGUMENT);
    EXPECT_THAT(t.Commands(), ElementsAre("AB_X:-1:a:2=% 12.50"));
}

TEST_F(ChannelTest, FailureWatchKeepsTheFirstRefusalAndRefusedReadsWriteNothing) {
    t.On("L1_VSG_REG_GET=0x04", "ERR", 2).On("L2_TX_MODE_MP=1", "ERR", 5);
    EXPECT_EQ(ch.SendCommand("SYS_RUN_SETUP"), 0);
    EXPECT_EQ(ch.Failure(), 0);
    ch.VsgRegBitsSet(4, 0x80);
    ch.SendCommand("L2_TX_MODE_MP=1");
    // This failure has a different code, so Failure() still giving RUVOR_ERROR_INSTRUMENT shows
    // that the first one is kept.
    ch.SendCommandFormat("AB_GAIN_SET:%u:%u=%.2f", 7u, 0u, std::nan(""));
    EXPECT_EQ(ch.Failure(), RuvOr::RUVOR_ERROR_INSTRUMENT);
    EXPECT_THAT(t.Commands(),
                ElementsAre("SYS_RUN_SETUP", "L1_VSG_REG_GET=0x04", "L2_TX_MODE_MP=1"));
    ch.FailuresClear();
    EXPECT_EQ(ch.Failure(), 0);
}

// Status 0 with the firmware's error text in place of the reply: the command
// was not carried out. Through both sends, and a register read of it writes
// nothing back.
TEST_F(ChannelTest, ErrorTextWithStatusZeroIsARefusal) {
    t.On("L1_VSG_REG_GET=0x04", "ERROR: injected fault").On("AB_MLT_SETUP:1", "ERROR");
    t.On("AB_GAIN_GET:1:0", "0 ERROR");  // the word elsewhere is no error text
    EXPECT_EQ(ch.SendCommand("AB_GAIN_GET:1:0"), 0);
    EXPECT_EQ(ch.Failure(), 0);
    // The read's reply starts with ERROR, so no L1_VSG_REG_SET follows.
    ch.VsgRegBitsSet(4, 0x80);
    EXPECT_EQ(ch.lastStatus, RuvOr::RUVOR_ERROR_INSTRUMENT);
    EXPECT_EQ(ch.Failure(), RuvOr::RUVOR_ERROR_INSTRUMENT);
    ch.FailuresClear();
    char reply[16];
    EXPECT_EQ(ch.SendCommandReply("AB_MLT_SETUP:1", reply, sizeof reply),
              RuvOr::RUVOR_ERROR_INSTRUMENT);
    EXPECT_EQ(ch.Failure(), RuvOr::RUVOR_ERROR_INSTRUMENT);
    EXPECT_THAT(t.Commands(),
                ElementsAre("AB_GAIN_GET:1:0", "L1_VSG_REG_GET=0x04", "AB_MLT_SETUP:1"));
}

// A result of 0 can mean a register holding 0 or an unusable reply: empty text, a leading blank
// and a 0x prefix end the same way.
TEST_F(ChannelTest, RegisterReadOfAnUnusableReplyIsZero) {
    t.On("L1_VSA_REG_GET=0x01", "")
        .On("L1_VSA_REG_GET=0x02", " 17")
        .On("L1_VSA_REG_GET=0x03", "0x10");
    EXPECT_EQ(ch.VsaRegGet(1), 0);
    EXPECT_EQ(ch.VsaRegGet(2), 0);
    EXPECT_EQ(ch.VsaRegGet(3), 0);
}

TEST_F(ChannelTest, CommandFileSendsEachNonEmptyLineWithoutLineEnds) {
    TempWorkDir dir;
    // Only truly empty lines are dropped; the three blanks are sent, and so is LAST without a line
    // end.
    dir.WriteFile("cmds.txt", "FIRST=1\r\n\r\n\nSECOND 2\r\n   \r\nLAST");
    t.Result("MiscSendCmd", 5);  // statuses are not examined
    EXPECT_EQ(ch.SendCommandFile("cmds.txt"), 0);
    EXPECT_THAT(t.transcript,
                ElementsAre("SEND FIRST=1", "SEND SECOND 2", "SEND    ", "SEND LAST"));
}

TEST_F(ChannelTest, CommandFileSplitsOverlongLinesAndIsNotLogged) {
    TempWorkDir dir;
    dir.WriteFile("long.txt", std::string(300, 'A') + "\n");
    ch.logLevel = 2;
    const std::string out = Console([&] { EXPECT_EQ(ch.SendCommandFile("long.txt"), 0); });
    EXPECT_THAT(out, IsEmpty());
    // 300 characters go out as 255 and then 45, each as a command of its own.
    EXPECT_THAT(t.transcript,
                ElementsAre("SEND " + std::string(255, 'A'), "SEND " + std::string(45, 'A')));
}

TEST_F(ChannelTest, MissingCommandFileIsWaveLoadFailure) {
    TempWorkDir dir;
    EXPECT_EQ(ch.SendCommandFile("absent.txt"), RuvOr::RUVOR_ERROR_WAVE_LOAD);
    EXPECT_EQ(ch.SendCommandFile(nullptr), RuvOr::RUVOR_ERROR_WAVE_LOAD);
    EXPECT_THAT(t.transcript, IsEmpty());
}

}  // namespace
