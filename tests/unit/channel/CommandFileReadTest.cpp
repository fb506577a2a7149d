// Command files read alike on every platform: byte for byte, whatever the
// C runtime's text mode would do, and only from a regular file.
#include <gmock/gmock.h>

#include <filesystem>
#include <string>

#include "TempWorkDir.h"
#include "channel_fixture.h"
#include "codes/ruvor_errors.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

TEST_F(ChannelTest, CommandFileReadsOnPastCtrlZWithWindowsLineEnds) {
    TempWorkDir dir;
    const std::string ctrlZ(1, '\x1A');
    dir.WriteFile("cmds.txt", "FIRST=1\r\n" + ctrlZ + "\r\nSECOND" + ctrlZ + "2\r\nLAST=3\r\n");
    EXPECT_EQ(ch.SendCommandFile("cmds.txt"), 0);
    EXPECT_THAT(t.transcript, ElementsAre("SEND FIRST=1", "SEND " + ctrlZ,
                                          "SEND SECOND" + ctrlZ + "2", "SEND LAST=3"));
}

TEST_F(ChannelTest, FolderAsCommandFileIsWaveLoadFailure) {
    TempWorkDir dir;
    std::filesystem::create_directory(dir.Path() / "folder");
    EXPECT_EQ(ch.SendCommandFile("folder"), RuvOr::RUVOR_ERROR_WAVE_LOAD);
    EXPECT_EQ(ch.SendCommandFile("."), RuvOr::RUVOR_ERROR_WAVE_LOAD);
    EXPECT_THAT(t.transcript, IsEmpty());
}

}  // namespace
