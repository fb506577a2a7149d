// The ET receiver sweep, against a driver that records the calls.
#include <gmock/gmock.h>

#include "codes/ruvor_errors.h"
#include "procedures/rx/rx_sweep_state.h"
#include "sweep_fixture.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using namespace dizevizi;
using RuvOr::RUVOR_PORT_1;
using RuvOr::RUVOR_PORT_2;

namespace {

// Plays ET receiver sweeps through RxPerEt on a recording driver and checks the calls, the codes
// returned and what ends up in the results store. A sweep builds a sequence of a one-packet lead
// step and the measured steps, loads it, reads the gain offsets, sets trigger and test port,
// enters, starts, waits, stops, collects and cleans up. Entries without packets take another path,
// which sets gains and transmits directly. The receive-mode flag, the generator's port and the
// store are shared state that the tests set beforehand to steer a run.
const char* const kWarning =
    "WARNING: Tester Output Power too high, output power may not accurate!\n";

class RxPerEtTest : public SweepTest {};

TEST_F(RxPerEtTest, CompletedSweepReadsTheLoadedOffsetsOfEveryPosition) {
    // The driver hands out 5 as the sequence handle, which is why 5 follows nearly every sequence
    // call below.
    RecordingDriver& d = Recording(HXEXT_MODEL_ET).Created(5);
    // Offsets read before the load count with the port, after it they do not.
    d.gainOffset = [&](unsigned step, int) {
        // The transcript serves as the clock: until the load is recorded step 3 reads -3,
        // afterwards 3.5, so the store shows which read it kept.
        return tester.Count("RuvOr_SeqLoad 5") ? step + 0.5 : -1.0 * step;
    };
    d.sent = [](unsigned) { return 200u; };
    // Step 1 is the lead step, so the first measured level is step 2: 198 of 200 packets arrive,
    // an error rate of 1 percent.
    d.received = [](unsigned step) { return 200u - step; };
    // The fraction shows that the steps get whole megahertz, cut and not rounded: 5180, not 5181.
    tester.vsgSettings->rfFreqHz = 5180.9e6;
    Entries e;
    e.Add(2, -60, -62, 2, 200, RUVOR_PORT_2);
    // A load that fails leaves the offsets and marks of the build in the store.
    d.Fail("RuvOr_SeqLoad", -113);
    ASSERT_EQ(RxPerEt(e), -113);
    // The second level is step 3, so the build left -3 at the entry's port and the -999 mark at
    // the other three positions.
    EXPECT_THAT(Store().perPortGainError[0][1], ElementsAre(-999.0, -3.0, -999.0, -999.0));

    tester.ClearTranscript();
    // Step numbers start over, so the second build is again steps 1 to 3 and the offsets above
    // still fit.
    d.nextStep = 1;
    // The code 0 takes back the failure set for the load.
    d.Fail("RuvOr_SeqLoad", 0);
    ASSERT_EQ(RxPerEt(e, -35.0), 0);

    const std::string form = " 1 %s 200 8 2 5180 4 -35,-35,-35,-35";
    // Builds one expected step line; the packet count fills the %s, 1 for the lead step and 200
    // for a measured one, and the level is repeated for all four ports.
    auto add = [&](const char* n, const char* level) {
        std::string line = "RuvOr_SeqStepAddRxMultiPort 5 0,1,0,0" + form + " " + level + "," +
                           level + "," + level + "," + level;
        line.replace(line.find("%s"), 2, n);
        return line;
    };
    // While building, the offset is read after each measured step but not after the lead step.
    std::vector<std::string> expected = {"RuvOr_LogLevelSet 0", "RuvOr_SeqReset",
                                         "RuvOr_SeqCreate 2",   add("1", "-60"),
                                         add("200", "-60"),     "RuvOr_SeqStepGainOffsetGet 5 2 3",
                                         add("200", "-62"),     "RuvOr_SeqStepGainOffsetGet 5 3 3",
                                         "RuvOr_SeqLoad 5"};
    // After the load each measured step is read four times, once per position, always on channel
    // 3, the one that belongs to port 2.
    for (unsigned step : {2, 3}) {
        for (int p = 0; p < 4; ++p)
            expected.push_back("RuvOr_SeqStepGainOffsetGet 5 " + std::to_string(step) + " 3");
    }
    for (const char* line : {"RuvOr_SeqTriggerLevelSet 5 3 -35", "RuvOr_SeqDualHeadTestPortSet 5 2",
                             "RuvOr_SeqEnter 5", "RuvOr_SeqStart 5", "TxDone", "RuvOr_SeqStop 5",
                             "RuvOr_SeqResultSentGet 5 2", "RuvOr_SeqResultReceivedGet 5 2",
                             "RuvOr_SeqResultPowerGet 5 2", "RuvOr_SeqResultSentGet 5 3",
                             "RuvOr_SeqResultReceivedGet 5 3", "RuvOr_SeqResultPowerGet 5 3",
                             "RuvOr_SeqDelete 5", "RuvOr_SeqExit 5", "RuvOr_SeqReset"}) {
        expected.push_back(line);
    }
    EXPECT_THAT(tester.transcript, ElementsAreArray(expected));
    EXPECT_EQ(RxState().etSeqHandle, 5);
    const PerResultsStore& s = Store();
    // All four positions now hold 3 + 0.5, so neither the -999 marks nor the offset from the build
    // survive a completed load.
    EXPECT_THAT(s.perPortGainError[0][1], ElementsAre(3.5, 3.5, 3.5, 3.5));
    EXPECT_EQ(s.perResultPower1[0][1], -53.0);
    EXPECT_DOUBLE_EQ(s.perRate[0][0], 1.0);
}

TEST_F(RxPerEtTest, PlanAboveTheMaximumRunsWithAWarningAndCode19) {
    Recording(HXEXT_MODEL_ET);
    Entries e;
    e.Add(0, -7.0, -9.0, 1, 10, RUVOR_PORT_1);  // 1 dB above the model's -8 dBm
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(RxPerEt(e), HXEXT_ERROR_LEVEL_TOO_HIGH);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), kWarning);
    // One reset opens the sweep and one ends it, so the level code did not cut the run short.
    EXPECT_EQ(tester.Count("RuvOr_SeqReset"), 2);  // ran to its clean-up

    e.stop[0] = -60.0;
    tester.ClearTranscript();
    ::testing::internal::CaptureStdout();
    // From -7 down to -60 is wider than the model allows. The warning is still printed, but the
    // range code takes the place of 19 and no call reaches the driver.
    EXPECT_EQ(RxPerEt(e), HXEXT_ERROR_RANGE_TOO_WIDE);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), kWarning);
    EXPECT_TRUE(tester.transcript.empty());

    // Continuous output keeps the tester's result.
    e.packets[0] = 0;
    ::testing::internal::CaptureStdout();
    // The stop level is still -60, so neither the range refusal nor code 19 applies when the
    // packet count is 0.
    EXPECT_EQ(RxPerEt(e), 0);
    ::testing::internal::GetCapturedStdout();
    e.packets[0] = 10;
    e.stop[0] = -9.0;
    ::testing::internal::CaptureStdout();
    // A free-running start reports the high level as well, though nothing is collected.
    EXPECT_EQ(RxPerEt(e, -30.0, nullptr, true), 19);
    ::testing::internal::GetCapturedStdout();
}

TEST_F(RxPerEtTest, FreeRunningSequenceIsLeftPlayingUntilStop) {
    RecordingDriver& d = Recording(HXEXT_MODEL_ET);
    d.Created(3);
    // Stands for the result of an earlier run, which the new run must replace.
    Store().perRate[0][0] = 12.5;
    Entries e;
    e.Add(0, -60, -64, 2, 10, RUVOR_PORT_1).Add(1, -50, -54, 2, 10, RUVOR_PORT_1);
    ASSERT_EQ(RxPerEt(e, -30.0, nullptr, true), 0);
    EXPECT_EQ(tester.Count("RuvOr_SeqCreate 3"), 1);
    const auto adds = tester.Lines("RuvOr_SeqStepAddRxMultiPort");
    // Each entry has three levels, as -60, -62 and -64, plus its own lead step: 2 x 4 = 8.
    ASSERT_EQ(adds.size(), 8u);
    EXPECT_THAT(adds[0], HasSubstr("1,0,0,0 1 1 0 0 0"));
    // Index 4 is the second entry's lead step with 1 packet; index 5 is its first measured step
    // with 10.
    EXPECT_THAT(adds[4], HasSubstr("1,0,0,0 1 1 0 0 1"));
    EXPECT_THAT(adds[5], HasSubstr("1,0,0,0 1 10 0 0 1"));
    // The start is the last call: no wait, stop, collection or clean-up follows, so the caller has
    // to end the run with HXEXT_MpsRxPer_Stop_ET.
    EXPECT_EQ(tester.transcript.back(), "RuvOr_SeqStart 3");
    // Nothing is collected: the planned steps read as not measured, not as
    // what an earlier run left.
    EXPECT_EQ(Store().perRate[0][0], 100.0);

    d.Fail("RuvOr_SeqReset", -102);
    // The stop returns the failed reset's code but forgets the handle all the same. The second
    // stop therefore has nothing to do and gives 0, although the reset is still set to fail.
    EXPECT_EQ(HXEXT_MpsRxPer_Stop_ET(), -102);
    EXPECT_EQ(RxState().etSeqHandle, -1);
    EXPECT_EQ(HXEXT_MpsRxPer_Stop_ET(), 0);
}

// The switch's test port is the generator's port as the caller set it, not
// the entry's DUT port, and it is set once, before the sequence is entered.
TEST_F(RxPerEtTest, TestPortIsTheGeneratorsPortSetBeforeTheEnter) {
    Recording(HXEXT_MODEL_ET);
    VsgPort().port = RUVOR_PORT_2;
    Entries e;
    e.Add(0, -60, -62, 2, 10, RUVOR_PORT_1);
    ASSERT_EQ(RxPerEt(e), 0);
    // Handle 1 and channel 3, the channel of port 2, while the entry itself asks for port 1.
    EXPECT_THAT(tester.Lines("RuvOr_SeqDualHeadTestPortSet"),
                ElementsAre("RuvOr_SeqDualHeadTestPortSet 1 3"));
    // Searching only from the port call onwards makes this a check of the order, not just of the
    // presence of the enter.
    EXPECT_THAT(From("RuvOr_SeqDualHeadTestPortSet"), ::testing::Contains("RuvOr_SeqEnter 1"));
}

TEST_F(RxPerEtTest, LowestTriggerLevelIsAskedForOncePerEnabledPosition) {
    Recording(HXEXT_MODEL_ET).triggerLevelMin = -47.5;
    Entries e;
    e.Add(0, -60, -60, 0, 10, RUVOR_PORT_1).Add(0, -60, -60, 0, 10, 0);  // 0 - 1: every bit
    double lowest = 0.0;
    ASSERT_EQ(RxPerEt(e, -30.0, &lowest), 0);
    EXPECT_EQ(lowest, -47.5);
    EXPECT_EQ(tester.Count("RuvOr_TriggerLevelMinGet"), 4);
    EXPECT_EQ(tester.Count("RuvOr_SeqTriggerLevelSet 1 2 -30"), 4);

    tester.ClearTranscript();
    // Without a pointer for the lowest level the driver is not asked for it.
    ASSERT_EQ(RxPerEt(e), 0);
    EXPECT_EQ(tester.Count("RuvOr_TriggerLevelMinGet"), 0);

    Recording(HXEXT_MODEL_ET).Fail("RuvOr_TriggerLevelMinGet", -100);
    EXPECT_EQ(RxPerEt(e, -30.0, &lowest), -100);
}

TEST_F(RxPerEtTest, EnteredReceiveModeSkipsResetEnterAndFirstOffsetReads) {
    Recording(HXEXT_MODEL_ET);
    // The flag says an earlier caller already put the tester into receive sequence mode, so the
    // sweep must not enter it again.
    State().rxSeqEntered = true;
    Entries e;
    e.Add(0, -60, -62, 2, 10, RUVOR_PORT_1);
    ASSERT_EQ(RxPerEt(e), 0);
    EXPECT_EQ(tester.Count("RuvOr_SeqEnter 1"), 0);
    EXPECT_EQ(tester.Lines("RuvOr_SeqReset").size(), 1u);              // the clean-up's only
    EXPECT_EQ(tester.Lines("RuvOr_SeqStepGainOffsetGet").size(), 8u);  // after the load only
}

TEST_F(RxPerEtTest, ContinuousOutputAddressesTheTwoAttenuatorPorts) {
    RecordingDriver& d = Recording(HXEXT_MODEL_ET);
    // The error tells the channel it was read from: 0.3 can only come from channel 3.
    d.gainErrorByPort = [](int port) { return port * 0.1; };
    // The second value belongs to port 2, the port the entry below uses. It raises the target from
    // -35 to -34, and from the generator's -10 dBm that leaves the gain of -24 expected for
    // channel 3; the unused channel 2 is set to -999.
    ASSERT_EQ(HXEXT_MpsSetDutPortPowerLevelOffset(0.0, 1.0, 0.0, 0.0), 0);
    Entries e;
    e.Add(0, -35, -35, 0, 0, RUVOR_PORT_2);

    ASSERT_EQ(RxPerEt(e), 0);
    // -35 + 1 dB offset: the VSG's middle level -10 dBm, 25 dB above the target.
    EXPECT_THAT(tester.transcript,
                ElementsAre("RuvOr_GainSet 2 -999", "RuvOr_GainErrorGet 2", "RuvOr_GainSet 3 -24",
                            "RuvOr_GainErrorGet 3", "SetTx"));
    EXPECT_EQ(VsgPort().rfGainDb, -10.0);
    // The stored attenuation leaves out the port offset: -10 less -35 is 25.
    EXPECT_EQ(Store().perVsgAttenuation[0][0], 25.0);
    EXPECT_THAT(Store().perPortGainError[0][0],
                ElementsAre(-999.0, ::testing::DoubleEq(0.3), -999.0, -999.0));

    // In receive sequence mode the gains stay and the last errors read are kept.
    State().rxSeqEntered = true;
    // A value that would show up in the store if the errors were read again.
    d.gainErrorByPort = [](int) { return 5.0; };
    tester.ClearTranscript();
    ASSERT_EQ(RxPerEt(e), 0);
    EXPECT_THAT(tester.transcript, ElementsAre("SetTx"));
    EXPECT_THAT(Store().perPortGainError[0][0],
                ElementsAre(-999.0, ::testing::DoubleEq(0.3), -999.0, -999.0));

    State().rxSeqEntered = false;
    d.Fail("RuvOr_GainSet", -100);
    tester.ClearTranscript();
    // The driver's -100 is turned into the sweep's own code 21, and the transmitter is not
    // switched on after the first gain fails.
    EXPECT_EQ(RxPerEt(e), 21);
    EXPECT_THAT(tester.transcript, ElementsAre("RuvOr_GainSet 2 -999"));

    VsgPort().port = HXV_PORT_OFF;
    // The gain call is still set to fail, so getting 12 and not 21 shows that the port is checked
    // first.
    EXPECT_EQ(RxPerEt(e), 12);
}

TEST_F(RxPerEtTest, FailuresReturnTheirCodesAfterTheCleanUp) {
    struct Case {
        const char* operation;
        int code;
        int expected;
        // How many calls of the operation succeed before one fails. For the offset reads it is 2:
        // the build reads one per measured step, so the third read is the first after the load.
        int succeeding;
        bool created;  // a sequence exists: deleted, mode left, reset
        bool started;  // and it played: stopped and collected first
    } cases[] = {
        {"RuvOr_SeqReset", -102, -102, 0, false, false},
        {"RuvOr_SeqCreate", -100, -100, 0, false, false},
        {"RuvOr_SeqStepAddRxMultiPort", -1, 14, 0, true, false},  // the lead step
        {"RuvOr_SeqStepAddRxMultiPort", -1, 14, 1, true, false},
        {"RuvOr_SeqLoad", -109, -109, 0, true, false},
        {"RuvOr_SeqStepGainOffsetGet", -113, -113, 2, true, false},  // after the load
        {"RuvOr_SeqTriggerLevelSet", -100, -100, 0, true, false},
        {"RuvOr_SeqDualHeadTestPortSet", -106, -106, 0, true, false},
        {"RuvOr_SeqEnter", -102, -102, 0, true, false},
        {"RuvOr_SeqStart", -102, -102, 0, true, false},
        {"RuvOr_SeqStop", -102, -102, 0, true, true},
        {"RuvOr_SeqResultReceivedGet", -100, -100, 1, true, true},
        {"RuvOr_SeqExit", -102, -102, 0, true, true},
    };
    Entries e;
    e.Add(0, -60, -62, 2, 10, RUVOR_PORT_1);
    for (const Case& c : cases) {
        // Asks for a driver anew in each round, so the failure set for one case does not carry
        // into the next.
        Recording(HXEXT_MODEL_ET).Fail(c.operation, 0, c.succeeding).Fail(c.operation, c.code);
        tester.ClearTranscript();
        EXPECT_EQ(RxPerEt(e), c.expected) << c.operation;
        const int created = c.created ? 1 : 0;
        EXPECT_EQ(tester.Count("RuvOr_SeqDelete 1"), created) << c.operation;
        // The exit is called even when the enter was never reached or failed, as long as a
        // sequence was created.
        EXPECT_EQ(tester.Count("RuvOr_SeqExit 1"), created) << c.operation;
        EXPECT_EQ(tester.Count("RuvOr_SeqStop 1"), c.started ? 1 : 0) << c.operation;
        // Every step is read back, also past a getter that failed.
        EXPECT_EQ(tester.Count("RuvOr_SeqResultSentGet 1 3"), c.started ? 1 : 0) << c.operation;
    }
    // The counters read are stored before the code is returned.
    Recording(HXEXT_MODEL_ET)
        .Fail("RuvOr_SeqResultReceivedGet", 0)
        .Fail("RuvOr_SeqResultReceivedGet", -100);
    // The first read of the received count succeeds and the second fails, so the failure falls on
    // the second level, whose sent count must still reach the store.
    EXPECT_EQ(RxPerEt(e), -100);
    EXPECT_EQ(Store().perPacketsSent[0][1], 10);

    tester.TxDoneNever();
    Recording(HXEXT_MODEL_ET);
    tester.ClearTranscript();
    // A sequence that never reports its end gives 1115, and it is still stopped and the mode left.
    EXPECT_EQ(RxPerEt(e), 1115);
    EXPECT_EQ(tester.Count("RuvOr_SeqStop 1"), 1);
    EXPECT_EQ(tester.Count("RuvOr_SeqExit 1"), 1);
    State().initialised = false;
    // An uninitialised library is refused with code 4.
    EXPECT_EQ(RxPerEt(e), 4);
}

}  // namespace
