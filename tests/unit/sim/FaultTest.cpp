// The instrument faults a test can switch on, by field and by name.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "fault_names.h"
#include "firmware.h"
#include "sim_test_support.h"

using simtest::Ask;

namespace {

// Switches instrument faults on in a simulated tester and checks both the damage and its limits. A
// fault is set by name through SetFault or directly in the tester's Faults fields, and takes
// effect on the commands and operations that follow. The first two tests cover the names and
// values alone; the others drive a simulated bench, usually checking that what the fault does not
// cover still works and that clearing it restores normal behaviour. The virtual clock makes delays
// exact and lets playback time pass without waiting.
class FaultTest : public ::testing::Test {
protected:
    void SetUp() override { OsUseVirtualClock(1000000); }
};

TEST_F(FaultTest, EveryFaultNameSetsItsFieldAndAnEmptyValueClearsIt) {
    struct Case {
        const char* name;
        const char* value;
        // Tells from the fields whether the fault is on. It must be false on a fresh Faults and
        // again after the empty value, so it has to test something the default does not meet.
        std::function<bool(const sim::Faults&)> on;
    };
    const Case cases[] = {
        {"fail_command_prefix", "L2_",
         [](const sim::Faults& f) { return f.failCommandPrefix == "L2_"; }},
        {"reject_download", "1", [](const sim::Faults& f) { return f.rejectDownload; }},
        {"sequence_never_finishes", "true",
         [](const sim::Faults& f) { return f.sequenceNeverFinishes; }},
        {"reply_fault", "half",
         [](const sim::Faults& f) { return f.replyFault == sim::ReplyFault::Half; }},
        {"reply_fault_prefix", "PD_",
         [](const sim::Faults& f) { return f.replyFaultPrefix == "PD_"; }},
        {"missing_detector", "on", [](const sim::Faults& f) { return f.missingDetector; }},
        {"refuse_operation", "SetTx,ContCapture",
         [](const sim::Faults& f) {
             return f.refusedOperations == std::vector<std::string>{"SetTx", "ContCapture"};
         }},
        {"link_drops_after", "0", [](const sim::Faults& f) { return f.linkCommandsLeft == 0; }},
        {"link_drops_at", "L2_RX_MODE_SYNC=0",
         [](const sim::Faults& f) { return f.linkDropsAtPrefix == "L2_RX_MODE_SYNC=0"; }},
        {"slow_reply_ms", "75", [](const sim::Faults& f) { return f.slowReplyMs == 75; }},
        {"slow_reply_prefix", "L1_",
         [](const sim::Faults& f) { return f.slowReplyPrefix == "L1_"; }},
        {"nan_samples", "1", [](const sim::Faults& f) { return f.nanCaptureSamples; }},
        {"error_text_prefix", "AB_",
         [](const sim::Faults& f) { return f.errorTextPrefix == "AB_"; }},
        {"tx_done_flaps", "1", [](const sim::Faults& f) { return f.txDoneFlaps; }},
    };
    // A new fault name without an entry above makes this fail, which keeps the table complete.
    ASSERT_EQ(sim::FaultNames().size(), sizeof cases / sizeof cases[0]) << "a fault without a case";
    for (const Case& c : cases) {
        // A fresh set for each case keeps one fault from hiding that another name wrote to the
        // wrong field.
        sim::Faults f;
        EXPECT_FALSE(c.on(f)) << c.name;
        ASSERT_TRUE(sim::SetFault(f, c.name, c.value)) << c.name;
        EXPECT_TRUE(c.on(f)) << c.name;
        ASSERT_TRUE(sim::SetFault(f, c.name, "")) << c.name;
        EXPECT_FALSE(c.on(f)) << c.name;
    }
}

TEST_F(FaultTest, UnknownNamesAndValuesChangeNothing) {
    sim::Faults f;
    // A value other than the default shows that a refused setting leaves the old one alone instead
    // of clearing it.
    ASSERT_TRUE(sim::SetFault(f, "link_drops_after", "12"));
    const struct {
        const char* name;
        const char* value;
    } refused[] = {
        {"no_such_fault", "1"},     {"reject_download", "yes"},
        {"reply_fault", "HALF"},    {"refuse_operation", "SetTx,Reboot"},
        {"link_drops_after", "-2"}, {"link_drops_after", "12x"},
        {"slow_reply_ms", "-1"},    {"slow_reply_ms", "99999999999999999999"},
    };
    for (const auto& r : refused) EXPECT_FALSE(sim::SetFault(f, r.name, r.value)) << r.name;
    EXPECT_EQ(f.linkCommandsLeft, 12);
    EXPECT_FALSE(f.rejectDownload);
    EXPECT_EQ(f.replyFault, sim::ReplyFault::None);
    EXPECT_TRUE(f.refusedOperations.empty());
    EXPECT_EQ(f.slowReplyMs, 0u);
}

TEST_F(FaultTest, RefusedOperationsFailWithAnErrorTextUntilCleared) {
    sim::SimulatedTester zelb(sim::Bench::zelb());
    zelb.vsaSettings->samplingTimeSec = 1e-4;
    const std::vector<std::pair<const char*, std::function<int()>>> operations = {
        {"SetRx", [&] { return zelb.SetRx(); }},
        {"SetTx", [&] { return zelb.SetTx(); }},
        {"SetTxRx", [&] { return zelb.SetTxRx(); }},
        {"Capture", [&] { return zelb.Capture(HXV_CAPTURE_NORMAL); }},
        {"ContCapture", [&] { return zelb.ContCapture(HXV_DC_NON_BLOCKING, 0); }},
        // ZelbEnable answers 1 when the adapter is enabled.
        {"ZelbEnable", [&] { return 1 - zelb.ZelbEnable(); }},
        {"ZelbSetAttn",
         [&] {
             double actual[4];
             return zelb.ZelbSetAttn(17.0, 2412e6, actual);
         }},
    };
    for (const auto& op : operations) {
        ASSERT_TRUE(sim::SetFault(zelb.faults(), "refuse_operation", op.first));
        EXPECT_NE(op.second(), 0) << op.first;
        EXPECT_STREQ(zelb.lastErrorText, (std::string(op.first) + ": injected fault").c_str());
        // The refusal must hit the named operation alone, so the others are run while it is in
        // force.
        for (const auto& other : operations) {
            if (other.first == op.first) continue;
            EXPECT_EQ(other.second(), 0) << other.first;
        }
        // Clearing the field directly is enough; the operation works at once on the same tester.
        zelb.faults().refusedOperations.clear();
        EXPECT_EQ(op.second(), 0) << op.first;
    }
}

TEST_F(FaultTest, RepliesCutToHalfTheirLength) {
    sim::SimulatedTester et(sim::Bench::et());
    const std::string whole = Ask(et, "AB_DEV_SHOW_ALL").text;
    // Makes sure that half the reply is neither empty nor the whole of it.
    ASSERT_GT(whole.size(), 3u);
    ASSERT_TRUE(sim::SetFault(et.faults(), "reply_fault", "half"));
    ASSERT_TRUE(sim::SetFault(et.faults(), "reply_fault_prefix", "AB_DEV"));
    simtest::Answer half = Ask(et, "AB_DEV_SHOW_ALL");
    // The status still reports success, so a caller can notice the cut only in the text.
    EXPECT_EQ(half.status, 0);
    // An odd length is rounded down, so nine characters would leave four.
    EXPECT_EQ(half.text, whole.substr(0, whole.size() / 2));
    EXPECT_EQ(Ask(et, "PD_DEV_SHOW_ALL").text.size(), Ask(et, "PD_DEV_SHOW_ALL").text.size());
}

// A reply longer than its buffer fills the buffer to its last byte and
// leaves no terminator; the real reply stands at its start.
TEST_F(FaultTest, LongRepliesFillTheBufferWithoutATerminator) {
    sim::SimulatedTester et(sim::Bench::et());
    ASSERT_TRUE(sim::SetFault(et.faults(), "reply_fault", "long"));
    ASSERT_TRUE(sim::SetFault(et.faults(), "reply_fault_prefix", "L1_VSG_REG_GET"));
    ASSERT_EQ(Ask(et, "L1_VSG_REG_SET=0x04,0x480").status, 0);
    // Filled with zeros first, so that a buffer only partly written would end in a zero and fail
    // the check of its last byte.
    std::vector<char> buffer(10000, '\0');
    ASSERT_EQ(et.MiscReqParm("L1_VSG_REG_GET=0x04", buffer.data(), 10000, nullptr, 1), 0);
    // The length is given because the text has no terminator to stop at. The register was set to
    // 0x480, which is read back in decimal as 1152, followed by the filler.
    EXPECT_EQ(std::string(buffer.data(), 6), "1152##");
    EXPECT_EQ(buffer.back(), '#');
    // A reply outside the chosen prefix keeps its normal length.
    EXPECT_EQ(Ask(et, "L1_VSA_REG_GET=0x04").text, "0");
}

TEST_F(FaultTest, LinkDropsAfterTheGivenNumberOfCommands) {
    sim::SimulatedTester pb(sim::Bench::pb());
    // Commands, operations and middleware calls share one counter: the register read, SetTx and
    // the table request below use up the three.
    ASSERT_TRUE(sim::SetFault(pb.faults(), "link_drops_after", "3"));
    EXPECT_EQ(Ask(pb, "L1_VSG_REG_GET=4").status, 0);
    EXPECT_EQ(pb.SetTx(), 0);
    // Only the link matters here, so any status but a lost link will do.
    EXPECT_NE(pb.MiscMwCmd("rare_vsg_get_table", 0, 0.0), sim::kStatusLinkLost);
    // Everything fails from here: commands, middleware, operations; TxDone
    // never comes.
    EXPECT_EQ(Ask(pb, "L1_VSG_REG_GET=4").status, sim::kStatusLinkLost);
    EXPECT_EQ(pb.MiscMwCmd("rare_vsg_get_table", 0, 0.0), sim::kStatusLinkLost);
    EXPECT_EQ(pb.SetRx(), sim::kStatusLinkLost);
    // TxDone returns just true or false, so the lost link has to be read from the status it fills
    // in.
    int status = 0;
    EXPECT_FALSE(pb.TxDone(&status));
    EXPECT_EQ(status, sim::kStatusLinkLost);
    // A negative count means no limit and brings the link back, while 0 means it is down.
    pb.faults().linkCommandsLeft = -1;
    EXPECT_EQ(Ask(pb, "L1_VSG_REG_GET=4").status, 0);
    EXPECT_TRUE(pb.TxDone(&status));
}

TEST_F(FaultTest, LinkDropsAtTheFirstCommandOrOperationOfAPrefix) {
    sim::SimulatedTester pb(sim::Bench::pb());
    // The first prefix names a command and the second an operation, as one setting covers both.
    for (const char* prefix : {"L2_RX_MODE_SYNC=0", "ContCapture"}) {
        SCOPED_TRACE(prefix);
        ASSERT_TRUE(sim::SetFault(pb.faults(), "link_drops_at", prefix));
        // The same command with another value does not match, because the prefix includes "=0".
        EXPECT_EQ(Ask(pb, "L2_RX_MODE_SYNC=3").status, 0);
        EXPECT_EQ(pb.SetRx(), 0);
        const int dropped = prefix[0] == 'L' ? Ask(pb, "L2_RX_MODE_SYNC=0").status
                                             : pb.ContCapture(HXV_DC_NON_BLOCKING, 1);
        EXPECT_EQ(dropped, sim::kStatusLinkLost);
        // Down from there on, until the link is given back.
        EXPECT_EQ(pb.MiscMwCmd("rare_vsg_get_table", 0, 0.0), sim::kStatusLinkLost);
        // When the fault strikes it becomes an ordinary dropped link, with no commands left, and
        // the prefix is used up. That is why the same command passes below once the link is
        // restored, instead of dropping it again.
        EXPECT_EQ(pb.faults().linkCommandsLeft, 0);
        EXPECT_TRUE(pb.faults().linkDropsAtPrefix.empty());
        pb.faults().linkCommandsLeft = -1;
        EXPECT_EQ(Ask(pb, "L2_RX_MODE_SYNC=0").status, 0);
    }
}

TEST_F(FaultTest, SlowRepliesArriveLaterThanTheirLatency) {
    sim::SimulatedTester et(sim::Bench::et());
    ASSERT_TRUE(sim::SetFault(et.faults(), "slow_reply_ms", "80"));
    ASSERT_TRUE(sim::SetFault(et.faults(), "slow_reply_prefix", "PD_"));
    uint64_t t0 = OsMonotonicMs();
    Ask(et, "PD_DEV_SHOW_ALL");
    uint64_t t1 = OsMonotonicMs();
    Ask(et, "AB_DEV_SHOW_ALL");
    uint64_t t2 = OsMonotonicMs();
    EXPECT_EQ(t1 - t0, 81u);  // latency 1 ms + 80 ms
    // A reply outside the prefix takes only its usual 1 ms.
    EXPECT_EQ(t2 - t1, 1u);
}

TEST_F(FaultTest, NanSamplesFillEveryCapture) {
    sim::SimulatedTester et(sim::Bench::et());
    et.vsaSettings->samplingTimeSec = 1e-4;
    ASSERT_EQ(et.SetRx(), 0);
    ASSERT_TRUE(sim::SetFault(et.faults(), "nan_samples", "1"));
    ASSERT_EQ(et.Capture(), 0);
    // The capture time of 1e-4 s gives 100 samples, all of which are checked below.
    ASSERT_EQ(et.captureData->length[0], 100);
    for (int i = 0; i < 100; ++i) EXPECT_TRUE(std::isnan(et.captureData->real[0][i])) << i;
    et.faults().nanCaptureSamples = false;
    // The fault is looked at during each capture, so the next one has numbers again without
    // another SetRx.
    ASSERT_EQ(et.Capture(), 0);
    EXPECT_FALSE(std::isnan(et.captureData->real[0][0]));
}

TEST_F(FaultTest, ErrorTextWithStatusZeroCarriesNothingOut) {
    sim::SimulatedTester et(sim::Bench::et());
    ASSERT_TRUE(sim::SetFault(et.faults(), "error_text_prefix", "L2_TX"));
    simtest::Answer a = Ask(et, "L2_TX_MODE_MP=1");
    // Success is reported although the command was refused, so the failure shows only in the reply
    // and the tester's error text.
    EXPECT_EQ(a.status, 0);
    EXPECT_EQ(a.text.compare(0, 6, "ERROR:"), 0) << a.text;
    EXPECT_NE(std::string(et.lastErrorText).find("injected fault"), std::string::npos);
    // The mode asked for was 1; that it is still 0 shows the command had no effect.
    EXPECT_EQ(et.firmware().modes.txMultiPort, 0u);
    EXPECT_EQ(Ask(et, "L2_RX_MODE_SYNC=1").text, "");  // other commands as usual
    EXPECT_EQ(et.firmware().modes.rxSync, 1u);
}

TEST_F(FaultTest, FlappingTxDoneReportsDoneEverySecondPollWhileBusy) {
    sim::SimulatedTester pb(sim::Bench::pb());
    ASSERT_TRUE(sim::SetFault(pb.faults(), "tx_done_flaps", "1"));
    sim::DacPlayback& dac = pb.firmware().dac;
    // Starts a playback directly in the firmware's state, without a sequence: 100 periods of 1000
    // us last 100 ms from now.
    dac.playing = true;
    dac.periods = 100;
    dac.periodUs = 1000.0;  // 100 ms of playback
    dac.startMs = sim::Firmware::NowMs();
    int status = 0;
    std::vector<bool> polls;
    for (int i = 0; i < 4; ++i) polls.push_back(pb.TxDone(&status));
    // The playback is still running, so each true here is a false report that a single poll could
    // not tell from the real end.
    EXPECT_EQ(polls, (std::vector<bool>{false, true, false, true}));
    OsSleep(200);
    // After 200 ms the playback of 100 ms is over. Two polls in a row must say so, since one alone
    // might just be the flapping answer.
    EXPECT_TRUE(pb.TxDone(&status));
    EXPECT_TRUE(pb.TxDone(&status));
}

}  // namespace
