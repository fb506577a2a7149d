// A command channel on a scripted tester with the virtual clock and its own
// logger switch (on), plus console capture for the log lines.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ScriptedTester.h"
#include "os_clock.h"
#include "ruvor/channel/CommandChannel.h"

// Console output written while `action` runs.
inline std::string Console(const std::function<void()>& action) {
    ::testing::internal::CaptureStdout();
    action();
    return ::testing::internal::GetCapturedStdout();
}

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
