// Shared set-up of the ET driver tests: a scripted tester that lists one Z21
// box (id 7) and its power detector (id 5) under the serial HXEX0001, and a
// driver connected to it.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ScriptedTester.h"
#include "drivers/et/CRuvOr_ET.h"
#include "hardware_scripts.h"
#include "os_clock.h"

namespace et_test {

constexpr const char* kSerial = "HXEX0001";
// Two boxes of 9 fields; the first is ours.
constexpr const char* kBoxList =
    "2,9,7,HXEX0001,1,2,Z21,Attenuator box,3,V1,4,9,HXEX0002,1,2,Z21,Attenuator box,3,V1,4";
constexpr const char* kDetectorList = "1,4,5,HXEX0001,0,PD";

class EtDriverFixture : public ::testing::Test {
protected:
    void SetUp() override {
        OsUseVirtualClock(1000000);
        tester.On("AB_DEV_SHOW_ALL", kBoxList).On("PD_DEV_SHOW_ALL", kDetectorList);
        AcceptStepDownloads(tester);
        AnswerBoxReads(tester);
        AnswerBoxSetups(tester);
    }
    void TearDown() override { OsUseRealClock(); }

    void Connect() {
        ASSERT_EQ(0, drv->Connect(kSerial, &tester));
        tester.ClearTranscript();
    }

    // Firmware commands since the last clear; the long data text of a
    // download shows as "<data>".
    std::vector<std::string> Sent() const {
        std::vector<std::string> out;
        for (const std::string& c : tester.Commands()) out.push_back(c.size() > 200 ? "<data>" : c);
        return out;
    }

    std::string ErrorText() const { return drv->errorText; }

    ScriptedTester tester;
    std::unique_ptr<RuvOr::CRuvOr_ET> drv = std::make_unique<RuvOr::CRuvOr_ET>();
    RuvOr::ET_HwControl& hw = drv->hw;
};

// Hex dump "80 40 ..." of a 16-byte record.
template <class Record>
std::string Bytes(const Record& r) {
    std::string out;
    char b[4];
    for (int i = 0; i < 16; ++i) {
        std::snprintf(b, sizeof b, i == 0 ? "%02X" : " %02X", r.bytes[i]);
        out += b;
    }
    return out;
}

}  // namespace et_test
