// A command channel on a scripted tester with the ET logger switch on, and a
// fresh calibration store; the log of a call is read from the console.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ScriptedTester.h"
#include "channel/CommandChannel.h"
#include "channel/logger_switch.h"
#include "drivers/box/z21_calibration.h"

namespace etcal_test {

class ChannelTest : public ::testing::Test {
protected:
    void SetUp() override {
        RuvOr::EtLoggerSwitch().on = true;
        channel.tester = &tester;
    }
    void TearDown() override { RuvOr::EtLoggerSwitch().on = false; }
    // Runs `call` with the console captured; its text is then in Log().
    template <class Call>
    auto Logged(Call call) {
        ::testing::internal::CaptureStdout();
        auto result = call();
        log_ = ::testing::internal::GetCapturedStdout();
        return result;
    }
    const std::string& Log() const { return log_; }
    // A binary EEPROM reply for exactly `command`.
    void Reply(const std::string& command, const std::vector<uint8_t>& bytes, int status = 0) {
        ScriptedReply r;
        r.text.assign(bytes.begin(), bytes.end());
        r.status = status;
        r.raw = true;
        tester.OnReply(command, r);
    }

    ScriptedTester tester;
    RuvOr::CommandChannel channel{RuvOr::EtLoggerSwitch()};
    RuvOr::Z21CalStore cal;

private:
    std::string log_;
};

}  // namespace etcal_test
