// Common set-up of the receiver procedure tests: an initialised library on a
// scripted tester, the virtual clock, and the switch driver of a test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DIzevIzi.h"
#include "RecordingDriver.h"
#include "ScriptedTester.h"
#include "frame/library_state.h"
#include "frame/model_limits.h"
#include "hardware_scripts.h"
#include "os_clock.h"
#include "procedures/library_reset.h"
#include "procedures/rx/per_results_store.h"
#include "switch/active_driver.h"
#include "switch/ruvor_flat.h"

class SweepTest : public ::testing::Test {
protected:
    void SetUp() override {
        dizevizi::LibraryResetForTests();
        OsUseVirtualClock(0);
        ASSERT_EQ(HXEXT_Init(&tester), 0);
        // The timer outlives the library state: start with an empty history.
        ASSERT_EQ(HXEXT_StopDIzevIziTimer(), 0);
        dizevizi::ModelLimitsSetUp();
    }
    void TearDown() override {
        dizevizi::LibraryResetForTests();
        OsUseRealClock();
    }

    // The recording driver on hardware of `modelType`.
    RecordingDriver& Recording(int modelType) {
        dizevizi::State().modelType = modelType;
        return InstallRecordingDriver(tester);
    }

    // `driver` as the active driver, connected to the scripted tester, on
    // hardware of `modelType`.
    void Install(RuvOr::CRuvOr* driver, int modelType, const char* serial) {
        RuvOr::RuvOr_Destroy(1);
        RuvOr::activeDriver = driver;
        dizevizi::State().mpsHandle = 1;
        dizevizi::State().modelType = modelType;
        ASSERT_EQ(RuvOr::RuvOr_Connect(1, serial, &tester), 0);
        tester.ClearTranscript();
    }

    // Hardware with the Z21 attenuator box behind the tester, detected as
    // `modelType` and connected; the box answers every multi-channel setup
    // with indices 20..23 and gain errors 0.1..0.4 dB.
    void DetectZ21Hardware(const char* serial, int modelType) {
        ScriptAsZ21Hardware(tester, serial);
        tester.OnPrefix("AB_MLT_SETUP", "20,21,22,23,0.10,0.20,0.30,0.40");
        int model = 0;
        ASSERT_EQ(HXEXT_MpsInitialize(&model, nullptr, 0), 0);
        ASSERT_EQ(model, modelType);
        tester.ClearTranscript();
    }

    // Sweep arguments, one entry per Add.
    struct Entries {
        std::vector<int> segment, packets, ports;
        std::vector<double> start, stop, step;
        Entries& Add(int seg, double from, double to, double by, int count, int port) {
            segment.push_back(seg);
            start.push_back(from);
            stop.push_back(to);
            step.push_back(by);
            packets.push_back(count);
            ports.push_back(port);
            return *this;
        }
        int Count() const { return static_cast<int>(segment.size()); }
    };

    int RxPer(Entries& e) {
        return HXEXT_MpsRxPer(e.segment.data(), e.start.data(), e.stop.data(), e.step.data(),
                              e.packets.data(), e.ports.data(), e.Count());
    }
    int RxPerPb(Entries& e, double trigger = -30.0, bool freeRunning = false) {
        return HXEXT_MpsRxPer_PB(e.segment.data(), e.start.data(), e.stop.data(), e.step.data(),
                                 e.packets.data(), e.ports.data(), e.Count(), trigger, freeRunning);
    }
    int RxPerEt(Entries& e, double trigger = -30.0, double* triggerMin = nullptr,
                bool freeRunning = false) {
        return HXEXT_MpsRxPer_ET(e.segment.data(), e.start.data(), e.stop.data(), e.step.data(),
                                 e.packets.data(), e.ports.data(), e.Count(), trigger, triggerMin,
                                 freeRunning);
    }

    // Transcript lines from the first that starts with `from` on.
    std::vector<std::string> From(const std::string& from) const {
        auto it = tester.transcript.begin();
        while (it != tester.transcript.end() && it->rfind(from, 0) != 0) ++it;
        return std::vector<std::string>(it, tester.transcript.end());
    }

    DuvedVsgPort& VsgPort() { return *tester.vsgSettings->vsgPort; }
    static dizevizi::PerResultsStore& Store() { return dizevizi::PerStore(); }

    ScriptedTester tester;
};
