// A PB driver on a scripted tester with the virtual clock; helpers to connect,
// read the stored error and capture the console.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScriptedTester.h"
#include "channel/logger_switch.h"
#include "console_capture.h"
#include "drivers/pb/CRuvOr_PB.h"
#include "os_clock.h"

// The 16 bytes of a step or result record, for comparisons with a byte list.
inline std::vector<int> Bytes(const RuvOr::StepRecord& record) {
    return std::vector<int>(record.begin(), record.end());
}

class PbTest : public ::testing::Test {
protected:
    void SetUp() override { OsUseVirtualClock(5'000'000); }
    void TearDown() override {
        RuvOr::PbLoggerSwitch().on = false;
        OsUseRealClock();
    }

    // Connects to a PB (device list answers -1) and forgets what that sent.
    void ConnectPb() {
        t.On("AB_DEV_SHOW_ALL", "-1");
        ASSERT_EQ(pb.Connect("PB0042", &t), 0);
        t.ClearTranscript();
    }

    std::string Message() const { return pb.errorText; }

    ScriptedTester t;
    RuvOr::CRuvOr_PB pb;
};
