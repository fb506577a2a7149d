/*
 * Checks how a command channel sends text and middleware commands, keeps replies and statuses,
 * splits replies into fields, logs and measures time. A test scripts the tester t, calls the
 * channel ch, then compares return values, the transcript and the captured console output. Time
 * comes from the virtual clock, which lets log lines be compared to the exact millisecond. Field
 * reads depend on the send before them, since a new send starts again at the first field.
 */
#include <gmock/gmock.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "channel_fixture.h"
#include "codes/ruvor_errors.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

TEST_F(ChannelTest, NoTesterRefusesEverySendWithoutSideEffects) {
    ch.tester = nullptr;
    // The highest level used in these tests, so the empty output shows that the refusal comes
    // before any logging.
    ch.logLevel = 2;
    char buf[16];
    const std::string out = Console([&] {
        EXPECT_EQ(ch.SendCommand("A"), RuvOr::RUVOR_ERROR_NULL_POINTER);
        EXPECT_EQ(ch.SendCommandReply("A", buf, sizeof buf), RuvOr::RUVOR_ERROR_NULL_POINTER);
        EXPECT_EQ(ch.SendMiddlewareCommand("rare_x"), RuvOr::RUVOR_ERROR_NULL_POINTER);
        EXPECT_EQ(ch.SendMiddlewareStepCommand("rare_x", 1, 2.0), RuvOr::RUVOR_ERROR_NULL_POINTER);
    });
    EXPECT_THAT(out, IsEmpty());
    EXPECT_THAT(t.transcript, IsEmpty());

    // With the tester back in place only the null name can cause the refusal. Had the call reached
    // the tester, the transcript would hold an "MW (null)" line.
    ch.tester = &t;
    EXPECT_EQ(ch.SendMiddlewareCommand(nullptr), RuvOr::RUVOR_ERROR_NULL_POINTER);
    EXPECT_THAT(t.transcript, IsEmpty());
}

TEST_F(ChannelTest, SendStoresReplyAndStatusAndLogsTimedLines) {
    // The non-zero status shows that the reply is stored and logged even when the command reports
    // a failure.
    t.On("AB_DEV_SHOW_ALL", "1,Z21,HX1", 7).LatencyMs(1500);
    ch.logLevel = 1;
    const std::string out = Console([&] { EXPECT_EQ(ch.SendCommand("AB_DEV_SHOW_ALL"), 7); });
    EXPECT_EQ(ch.lastStatus, 7);
    EXPECT_STREQ(ch.reply, "1,Z21,HX1");
    EXPECT_THAT(t.Commands(), ElementsAre("AB_DEV_SHOW_ALL"));
    // Text is padded to 60 columns, here 15 characters plus 45 blanks, and the time follows in its
    // own column. The reply below has 9 characters and so gets 51 blanks.
    const std::string tx =
        "HXV TX : " + std::string("AB_DEV_SHOW_ALL") + std::string(45, ' ') + "  1500 ms\n";
    const std::string rx = "HXV RX : 1,Z21,HX1" + std::string(51, ' ') + "\n";
    EXPECT_EQ(out, tx + rx);
}

TEST_F(ChannelTest, LogCutsLongRepliesButNeverTheCommand) {
    const std::string longCommand(70, 'C');
    // The cut falls at 60 characters, so not one 'X' may show up in the log. The 70-character
    // command is printed whole and pushes its time to the right.
    const std::string longReply = std::string(60, 'r') + std::string(20, 'X');
    t.On(longCommand, longReply).On("EMPTY", "");
    ch.logLevel = 1;
    const std::string out = Console([&] {
        ch.SendCommand(longCommand.c_str());
        ch.SendCommand("EMPTY");
    });
    // An empty reply gives no RX line at all, so the output ends with the TX line of EMPTY.
    EXPECT_EQ(out, "HXV TX : " + longCommand + "     0 ms\n" + "HXV RX : " + std::string(60, 'r') +
                       "\n" + "HXV TX : EMPTY" + std::string(55, ' ') + "     0 ms\n");
}

TEST_F(ChannelTest, NothingIsLoggedAtLevelZeroOrWithTheSwitchOff) {
    t.Default("reply");
    const std::string quiet = Console([&] {
        // The two ways to silence the log are tried apart: level 0 first, then the switch off at
        // level 2, where even a direct LogPrint must stay quiet.
        ch.logLevel = 0;
        ch.SendCommand("A");
        sw.on = false;
        ch.logLevel = 2;
        ch.SendCommand("B");
        ch.SendMiddlewareCommand("rare_x");
        ch.LogPrint("direct %d\n", 1);
    });
    EXPECT_THAT(quiet, IsEmpty());
    // Silence must not stop the sending. The middleware command was sent as well, but Commands
    // leaves out "MW" lines.
    EXPECT_THAT(t.Commands(), ElementsAre("A", "B"));
}

TEST_F(ChannelTest, InstrumentTextIsNeverUsedAsFormat) {
    // Passed to printf as a format, this reply would read arguments that do not exist and, through
    // %n, write to memory. It has to appear in the log literally.
    t.Default("%s%n%s%d");
    ch.logLevel = 1;
    const std::string out = Console([&] { ch.SendCommand("Q"); });
    EXPECT_NE(out.find("HXV RX : %s%n%s%d "), std::string::npos);
}

TEST_F(ChannelTest, RepliesAreTerminatedWithinTheBuffer) {
    // Longer than the channel's buffer, and one the tester leaves unterminated.
    t.On("LONG", std::string(3000, 'L'));
    // The third member is `unterminated`, not `raw`, whatever the command is called: the tester
    // fills every byte it is offered, so the terminator has to come from the channel.
    t.OnReply("RAW", ScriptedReply{"ab", 0, true});
    ch.SendCommand("LONG");
    EXPECT_EQ(std::strlen(ch.reply), sizeof ch.reply - 1);
    ch.SendCommand("RAW");
    EXPECT_EQ(std::strlen(ch.reply), sizeof ch.reply - 1);

    char small[8];
    std::memset(small, 'z', sizeof small);
    EXPECT_EQ(ch.SendCommandReply("RAW", small, sizeof small), 0);
    // Seven characters and the NUL fill the 8 bytes. A remaining 'z' would show that the buffer
    // was not used to its end.
    EXPECT_STREQ(small, "abababa");
}

TEST_F(ChannelTest, SendCommandReplyLeavesTheChannelReplyAndRestartsFields) {
    t.On("FIRST", "4,5").On("SECOND", "other");
    ch.SendCommand("FIRST");
    EXPECT_STREQ(ch.NextReplyField(), "4");
    char buf[32];
    ch.SendCommandReply("SECOND", buf, sizeof buf);
    EXPECT_STREQ(buf, "other");
    // Sending into a private buffer resets the cursor but keeps the channel's own reply, so the
    // next field is "4" again and not "5".
    EXPECT_EQ(ch.fieldCursor, nullptr);
    EXPECT_STREQ(ch.NextReplyField(), "4");  // starts at the beginning again
}

struct FieldCase {
    const char* reply;
    std::vector<std::string> fields;  // then no further field
    std::vector<int> values;          // the same fields converted
};

TEST_F(ChannelTest, ReplyFieldsSplitAsTheWaitLoopsNeed) {
    // In the first field a blank ends the text, so "5 6,7" gives "5" and "7", while a later field
    // keeps its leading blank, as in "12, 34". Conversion stops at the first character that is no
    // decimal digit, which makes "0x1F" 0, and 4294967295 wraps to -1 in a 32-bit int.
    const FieldCase cases[] = {
        {"5,6,7", {"5", "6", "7"}, {5, 6, 7}},
        {"5 6", {"5"}, {5}},
        {"12, 34", {"12", " 34"}, {12, 34}},
        {" 0", {""}, {0}},  // a leading blank is not skipped: " 0" is not "0"
        {"5 6,7", {"5", "7"}, {5, 7}},
        {"-12,+7,x9", {"-12", "+7", "x9"}, {-12, 7, 0}},
        {"0x1F", {"0x1F"}, {0}},  // registers answer in decimal
        {"4294967295", {"4294967295"}, {-1}},
        {", ,", {"", " ", ""}, {0, 0, 0}},
        {"   ", {""}, {0}},
        {"7,", {"7", ""}, {7, 0}},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.reply);
        // Each case needs a fresh tester: another On("Q") on the same one would be shadowed by the
        // first rule.
        ScriptedTester tester;
        tester.On("Q", c.reply);
        ch.tester = &tester;
        ch.SendCommand("Q");
        for (const std::string& expected : c.fields) {
            const char* field = ch.NextReplyField();
            ASSERT_NE(field, nullptr);
            EXPECT_EQ(field, expected);
        }
        // Null marks the end for text reads, but the integer read gives 0 there, which cannot be
        // told from a real "0".
        EXPECT_EQ(ch.NextReplyField(), nullptr);
        EXPECT_EQ(ch.NextReplyFieldInt(), 0);  // a missing field converts to 0

        // The first pass used up the fields, so the command is sent again to read them as numbers.
        ch.SendCommand("Q");
        for (int expected : c.values) EXPECT_EQ(ch.NextReplyFieldInt(), expected);
    }
}

TEST_F(ChannelTest, EmptyReplyGivesOneBlankFieldEveryTime) {
    t.Default("");
    ch.SendCommand("Q");
    // An empty reply never yields null, so a caller cannot detect it by waiting for the end of the
    // fields.
    EXPECT_STREQ(ch.NextReplyField(), " ");
    EXPECT_STREQ(ch.NextReplyField(), " ");
    EXPECT_EQ(ch.fieldCursor, nullptr);
    EXPECT_EQ(ch.NextReplyFieldInt(), 0);
}

TEST_F(ChannelTest, MiddlewareLinesOnlyFromLevelTwo) {
    t.OnMiddleware("rare_vsg_init", -3);
    ch.logLevel = 1;
    const std::string level1 = Console([&] {
        EXPECT_EQ(ch.SendMiddlewareCommand("rare_vsg_init"), -3);
        EXPECT_EQ(ch.SendMiddlewareStepCommand("rare_vsg_set_amp", 4, -55.5), 0);
    });
    EXPECT_THAT(level1, IsEmpty());
    // A command sent without step and value reaches the tester with -1 for both; the level 2 log
    // below leaves them out.
    EXPECT_THAT(t.transcript,
                ElementsAre("MW rare_vsg_init -1 -1.000000", "MW rare_vsg_set_amp 4 -55.500000"));

    ch.logLevel = 2;
    const std::string level2 = Console([&] {
        ch.SendMiddlewareCommand("rare_vsg_init");
        ch.SendMiddlewareStepCommand("rare_vsg_set_amp", 4, -55.5);
    });
    EXPECT_EQ(level2,
              "HXV-MW : rare_vsg_init\n"
              "HXV-MW : Ret: -3, Time:     0 ms\n"
              "HXV-MW : rare_vsg_set_amp,     4, -55.500000\n"
              "HXV-MW : Ret: 0, Time:     0 ms\n");
}

// A middleware command answers only with its status and the handle's error
// text: status 0 with an error text is a refusal, as for text commands.
TEST_F(ChannelTest, MiddlewareErrorTextWithStatusZeroIsARefusal) {
    t.OnMiddleware("rare_vsg_set_amp", 0, "ERROR: not carried out")
        .OnMiddleware("rare_vsg_init", 0, "warning: slow");
    EXPECT_EQ(ch.SendMiddlewareStepCommand("rare_vsg_set_amp", 1, -40.0),
              RuvOr::RUVOR_ERROR_INSTRUMENT);
    // A text that reports only a warning does not turn status 0 into a refusal.
    EXPECT_EQ(ch.SendMiddlewareCommand("rare_vsg_init"), 0);
    // An error text an earlier operation left is not this command's answer.
    std::snprintf(t.lastErrorText, sizeof t.lastErrorText, "ERROR: earlier");
    EXPECT_EQ(ch.SendMiddlewareCommand("rare_vsg_get_table"), 0);
    // Set again so that this call also starts with a stale error, whatever the previous send did
    // with the text.
    std::snprintf(t.lastErrorText, sizeof t.lastErrorText, "ERROR: earlier");
    EXPECT_EQ(ch.SendMiddlewareStepCommand("rare_vsg_set_freq", 1, 2.4e9), 0);
    // A non-zero status stays the command's own.
    t.OnMiddleware("rare_vsg_set_amp", 9, "ERROR: refused");
    EXPECT_EQ(ch.SendMiddlewareStepCommand("rare_vsg_set_amp", 1, -40.0), 9);
}

TEST_F(ChannelTest, ElapsedMsCountsAcrossSecondsAndRestarts) {
    ch.stamp = WallTime{41, 900};
    OsUseVirtualClock(43'050);
    // 43050 ms less 41900 ms is 1150 ms. The call also moves the stamp to the current time, so the
    // next one counts only the 7 ms added after it.
    EXPECT_EQ(ch.ElapsedMs(), 1150u);
    EXPECT_EQ(ch.stamp.seconds, 43);
    EXPECT_EQ(ch.stamp.millis, 50);
    OsAdvanceVirtualClock(7);
    EXPECT_EQ(ch.ElapsedMs(), 7u);

    // Low 32 bits of the seconds wrap without harm.
    ch.stamp = WallTime{0xFFFFFFFFLL, 999};
    OsUseVirtualClock((0x100000000LL) * 1000 + 1);
    // One second passes between the two second counts, and the milliseconds go from 999 to 1: 1000
    // + 1 - 999 = 2.
    EXPECT_EQ(ch.ElapsedMs(), 2u);
}

}  // namespace
