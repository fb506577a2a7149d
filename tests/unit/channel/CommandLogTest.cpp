/*
 * Pins down where the channel's log text goes and what switches it on. LogPrint output is captured
 * from the console and compared with log/log_all.txt, and ReadLoggerSwitch takes its setting from
 * Vantor_Logger.ini, all relative to the temporary working directory. TempWorkDir must therefore
 * be created before a file is made or the channel is called. The last test works on the shared
 * per-class switches and resets them before and after.
 */
#include <gmock/gmock.h>

#include <filesystem>
#include <string>

#include "TempWorkDir.h"
#include "channel/logger_switch.h"
#include "channel_fixture.h"

using ::testing::IsEmpty;

namespace {

TEST_F(ChannelTest, LogPrintAppendsToTheLogFileLineByLine) {
    TempWorkDir dir;
    std::filesystem::create_directory("log");
    dir.WriteFile("log/log_all.txt", "earlier\n");
    const std::string out = Console([&] {
        // Two calls build one line: LogPrint adds no line end of its own, and %3u pads 7 to "[  7]
        // ".
        ch.LogPrint("[%3u] ", 7u);
        ch.LogPrint("%s\n", std::string(1000, 'w').c_str());  // longer than any stack buffer
    });
    const std::string expected = "[  7] " + std::string(1000, 'w') + "\n";
    EXPECT_EQ(out, expected);
    EXPECT_EQ(dir.ReadFile("log/log_all.txt"), "earlier\n" + expected);
}

TEST_F(ChannelTest, LogPrintWithoutLogDirectoryWritesOnlyTheConsole) {
    TempWorkDir dir;
    EXPECT_EQ(Console([&] { ch.LogPrint("x\n"); }), "x\n");
    EXPECT_FALSE(std::filesystem::exists("log"));
}

TEST_F(ChannelTest, LogPrintWithTheSwitchOffWritesNothing) {
    TempWorkDir dir;
    // The directory exists here, so a missing log file can only come from the switch.
    std::filesystem::create_directory("log");
    sw.on = false;
    EXPECT_THAT(Console([&] { ch.LogPrint("x\n"); }), IsEmpty());
    EXPECT_FALSE(std::filesystem::exists("log/log_all.txt"));
}

struct IniCase {
    const char* content;
    bool on;
};

TEST_F(ChannelTest, LoggerSwitchFollowsTheIniKey) {
    const IniCase cases[] = {
        {"LOGGER_LEVEL = NONE\n", false},
        {"logger_level = none\n", false},
        {"logger_level = verbose\n", true},
        {"LOGGER_LEVEL = 1\n", true},
        {"LOGGER_LEVEL=1\n", false},  // key and value glued: one token, ignored
        {"LOGGER_LEVEL\n", false},
        {"LOGGER_LEVEL =\n", false},
        {"\tLOGGER_LEVEL\t=\tDebug", true},
        {"LOGGER_LEVEL = NONE\r\n", false},  // Windows line end
        {"OTHER = 1\n# LOGGER_LEVEL = 1\n", false},
        {"LOGGER_LEVEL = 1\nLOGGER_LEVEL = NONE\n", true},  // never turned off again
        {"", false},
    };
    for (const IniCase& c : cases) {
        SCOPED_TRACE(c.content);
        TempWorkDir dir;
        dir.WriteFile("Vantor_Logger.ini", c.content);
        // Starting from the opposite of the expected state makes a call that leaves the switch
        // alone fail in both directions.
        sw.on = !c.on;
        ch.ReadLoggerSwitch();
        EXPECT_EQ(sw.on, c.on);
    }
}

TEST_F(ChannelTest, LoggerSwitchOffWithoutOrWithUnreadableIni) {
    {
        TempWorkDir dir;
        // SetUp turned the switch on, so finding it off shows that a missing file also writes the
        // switch.
        ch.ReadLoggerSwitch();
        EXPECT_FALSE(sw.on);
    }
    {
        TempWorkDir dir;  // a directory of that name cannot be read as a file
        std::filesystem::create_directory("Vantor_Logger.ini");
        sw.on = true;
        ch.ReadLoggerSwitch();
        EXPECT_FALSE(sw.on);
    }
}

TEST(LoggerSwitch, OnePerDriverClass) {
    RuvOr::LoggerSwitchesReset();
    TempWorkDir dir;
    dir.WriteFile("Vantor_Logger.ini", "LOGGER_LEVEL = 1\n");
    RuvOr::CommandChannel pb(RuvOr::PbLoggerSwitch());
    RuvOr::CommandChannel et(RuvOr::EtLoggerSwitch());
    // Shares its switch object with et, which is why reading the file through mimo makes et print
    // below.
    RuvOr::CommandChannel mimo(RuvOr::EtLoggerSwitch());
    pb.ReadLoggerSwitch();
    EXPECT_TRUE(RuvOr::PbLoggerSwitch().on);
    EXPECT_FALSE(RuvOr::EtLoggerSwitch().on);
    EXPECT_THAT(Console([&] { et.LogPrint("et\n"); }), IsEmpty());

    mimo.ReadLoggerSwitch();  // the MIMO channel turns on the ET class's switch
    EXPECT_EQ(Console([&] { et.LogPrint("et\n"); }), "et\n");
    RuvOr::LoggerSwitchesReset();
    EXPECT_FALSE(RuvOr::PbLoggerSwitch().on);
    EXPECT_FALSE(RuvOr::EtLoggerSwitch().on);
}

}  // namespace
