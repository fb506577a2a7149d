// A command channel on a scripted tester with the virtual clock and its own
// logger switch (on), plus console capture for the log lines.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "ScriptedTester.h"
#include "channel/CommandChannel.h"
#include "console_capture.h"
#include "os_clock.h"

class ChannelTest : public ::testing::Test {
protected:
    void SetUp() override {
        OsUseVirtualClock(1'000'000'000);
        sw.on = true;
        ch.tester = &t;
    }
    void TearDown() override { OsUseRealClock(); }

    ScriptedTester t;
    RuvOr::LoggerSwitch sw;
    RuvOr::CommandChannel ch{sw};
};
