// VSG wave load, segment play and stop: the checks before the switch call and
// the code a refusal becomes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "DIzevIzi.h"
#include "ScriptedTester.h"
#include "frame/library_state.h"
#include "procedures/library_reset.h"
#include "recording_driver.h"

using ::testing::ElementsAre;

namespace {

// Drives the wave load, segment play and segment stop calls from one table, so that they go
// through the same checks. Each entry pairs a library call with the driver operation it must
// cause. The tests take the calls from an uninitialised library, through one without a driver, to
// a recording driver that accepts or refuses.
char wave[] = "multi.wave";
char commands[] = "before.txt";

struct VsgCall {
    const char* name;
    std::function<int()> call;
    const char* driverOp;
    const char* driverLine;  // what the driver must be asked
    // True where a switched-off VSG port ends the call with 12 before the driver is asked.
    bool checksVsgPort;
};

const VsgCall kCalls[] = {
    {"load", [] { return HXEXT_LoadMultiSegmentWaveFile(wave, commands); }, "RuvOr_VsgWaveLoad",
     "RuvOr_VsgWaveLoad multi.wave before.txt", true},
    {"play", [] { return HXEXT_VsgSingleSegmentPlay(5, 3); }, "RuvOr_VsgSegmentPlay",
     "RuvOr_VsgSegmentPlay 5 3", true},
    {"stop", [] { return HXEXT_VsgSingleSegmentStop(); }, "RuvOr_VsgSegmentStop",
     "RuvOr_VsgSegmentStop", false},
};

class VsgPlayback : public ::testing::Test {
protected:
    void SetUp() override { dizevizi::LibraryResetForTests(); }
    void TearDown() override { dizevizi::LibraryResetForTests(); }
    ScriptedTester tester;
};

TEST_F(VsgPlayback, ForwardsToTheSwitchAndMapsItsRefusalTo13) {
    for (const VsgCall& c : kCalls) {
        // The previous entry left the library initialised with a driver installed, so without this
        // reset the next entry could not show code 4.
        dizevizi::LibraryResetForTests();
        EXPECT_EQ(c.call(), 4) << c.name;  // not initialised

        ASSERT_EQ(HXEXT_Init(&tester), 0);
        EXPECT_EQ(c.call(), 13) << c.name;  // no driver: -103 from the switch layer

        RecordingDriver& d = InstallRecordingDriver(tester, HXEXT_MODEL_PB);
        tester.ClearTranscript();
        EXPECT_EQ(c.call(), 0) << c.name;
        EXPECT_THAT(tester.transcript, ElementsAre(c.driverLine)) << c.name;

        // Results are keyed by the operation's name alone, without its arguments. The driver's
        // -105 becomes the same 13 as the missing driver's -103.
        d.results[c.driverOp] = -105;
        EXPECT_EQ(c.call(), 13) << c.name;
    }
}

TEST_F(VsgPlayback, VsgPortOffStopsLoadAndPlayButNotStop) {
    ASSERT_EQ(HXEXT_Init(&tester), 0);
    InstallRecordingDriver(tester, HXEXT_MODEL_PB);
    tester.vsgSettings->vsgPort->port = HXV_PORT_OFF;
    for (const VsgCall& c : kCalls) {
        tester.ClearTranscript();
        EXPECT_EQ(c.call(), c.checksVsgPort ? 12 : 0) << c.name;
        // Stop still sends its one line to the driver, so a playback can be ended with the port
        // off.
        EXPECT_EQ(tester.transcript.size(), c.checksVsgPort ? 0u : 1u) << c.name;
    }
}

TEST_F(VsgPlayback, MissingWaveFileNameIsRefused) {
    ASSERT_EQ(HXEXT_Init(&tester), 0);
    InstallRecordingDriver(tester, HXEXT_MODEL_PB);
    EXPECT_EQ(HXEXT_LoadMultiSegmentWaveFile(nullptr, commands), 1);
    // The missing name is caught before the driver hears of it.
    EXPECT_TRUE(tester.transcript.empty());
}

}  // namespace
