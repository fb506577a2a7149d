// A run of receiver rounds: its begin and end, the exports it holds back,
// and rounds after one that failed, against a driver that records the calls.
#include <gmock/gmock.h>

#include <functional>
#include <string>

#include "codes/ruvor_errors.h"
#include "sweep_fixture.h"

using namespace dizevizi;
using RuvOr::RUVOR_PORT_1;

namespace {

class RxRoundsTest : public SweepTest {
protected:
    // A completed ET sweep of two steps.
    int EtRound() {
        Entries e;
        e.Add(2, -60, -62, 2, 100, RUVOR_PORT_1);
        return RxPerEt(e);
    }
};

TEST_F(RxRoundsTest, BeginAndEndCodes) {
    Recording(HXEXT_MODEL_ET);
    EXPECT_EQ(HXEXT_MpsRxRoundsEnd(), 0);  // none open
    for (int pollMs : {0, -1, 51}) EXPECT_EQ(HXEXT_MpsRxRoundsBegin(pollMs), 25) << pollMs;
    EXPECT_EQ(HXEXT_MpsRxRoundsBegin(1), 0);
    EXPECT_EQ(HXEXT_MpsRxRoundsBegin(50), HXEXT_ERROR_ROUNDS_OPEN);
    // A run whose rounds left nothing entered ends without a word.
    EXPECT_EQ(HXEXT_MpsRxRoundsEnd(), 0);
    EXPECT_TRUE(tester.transcript.empty());

    // A new handle closes the run, and a run needs an initialised library.
    ASSERT_EQ(HXEXT_MpsRxRoundsBegin(5), 0);
    ASSERT_EQ(HXEXT_Init(&tester), 0);
    EXPECT_EQ(HXEXT_MpsRxRoundsBegin(5), 0);
    ASSERT_EQ(HXEXT_Release(&tester), 0);
    EXPECT_EQ(HXEXT_MpsRxRoundsBegin(5), HXEXT_ERROR_NOT_INITIALISED);
    EXPECT_TRUE(tester.transcript.empty());
}

// Inside a run only its rounds drive the instrument: everything else is
// refused before it sends anything, and works again after the end.
TEST_F(RxRoundsTest, OtherInstrumentCallsAreRefusedWhileARunIsOpen) {
    Recording(HXEXT_MODEL_ET);
    int model = 0;
    char text[64] = {};
    char file[] = "wave.iqvsg";
    double gain = -10.0;
    const double level[] = {-20.0};
    const int one[] = {1}, ports[] = {RUVOR_PORT_1};
    const auto cw = [&] {
        Entries e;
        e.Add(2, -30, -30, 0, 0, RUVOR_PORT_1);
        return RxPerEt(e);
    };
    const auto freeRunning = [&] {
        Entries e;
        e.Add(2, -60, -62, 2, 100, RUVOR_PORT_1);
        return RxPerEt(e, -30.0, nullptr, true);
    };
    const struct {
        const char* name;
        std::function<int()> call;
    } calls[] = {
        {"MpsInitialize", [&] { return HXEXT_MpsInitialize(&model, text, sizeof text); }},
        {"TxSequenceBuild",
         [&] { return HXEXT_MpsTxSequenceBuild(level, one, one, one, one, 1, RUVOR_PORT_1, -30); }},
        {"InitiateCapture", [] { return HXEXT_MpsInitiateCapture(); }},
        {"FinishCapture", [] { return HXEXT_MpsFinishCapture(); }},
        {"VsaSingleCapture", [] { return HXEXT_VsaSingleCapture(-20.0, 0.001, 1, 0.0, 0); }},
        {"LoadMultiSegmentWaveFile", [&] { return HXEXT_LoadMultiSegmentWaveFile(file, nullptr); }},
        {"VsgSingleSegmentPlay", [] { return HXEXT_VsgSingleSegmentPlay(1, 10); }},
        {"VsgSingleSegmentStop", [] { return HXEXT_VsgSingleSegmentStop(); }},
        {"SetAttn", [&] { return HXEXT_MpsSetAttn(2412.0, RUVOR_PORT_1, &gain); }},
        {"SetVsgCW", [] { return HXEXT_MpsSetVsgCW(0, 0, -30.0); }},
        {"ZelbSetupSwitchCapture",
         [&] { return HXEXT_ZelbSetupSwitchCapture(0, 0.001, ports, 1); }},
        {"ZelbGetSerialNumber", [&] { return HXEXT_ZelbGetSerialNumber(text, sizeof text); }},
        {"ZelbSetAtta", [&] { return HXEXT_ZelbSetAtta(RUVOR_PORT_1, 3.0, &gain); }},
        {"ZelbPrintDebug", [] { return HXEXT_ZelbPrintDebug(true); }},
        {"sweep's continuous output", cw},
        {"ET free-running form", freeRunning},
    };
    ASSERT_EQ(HXEXT_MpsRxRoundsBegin(10), 0);
    for (const auto& c : calls) {
        EXPECT_EQ(c.call(), HXEXT_ERROR_ROUNDS_OPEN) << c.name;
        EXPECT_TRUE(tester.transcript.empty()) << c.name;
        tester.ClearTranscript();
    }
    // Readers, facts and the timer are no instrument calls.
    int steps = 0;
    double levels[200][4], per[200];
    int sent[200], received[200];
    EXPECT_EQ(HXEXT_MpsGetRxPerResults(0, levels, sent, received, per, &steps),
              HXEXT_ERROR_TEST_INDEX);  // no sweep yet
    EXPECT_EQ(HXEXT_RxSweepFact(HXEXT_RX_SWEEP_ET, HXEXT_RX_FACT_ROUND_WAIT_MS), 30000);
    EXPECT_EQ(HXEXT_StopDIzevIziTimer(), 0);

    ASSERT_EQ(HXEXT_MpsRxRoundsEnd(), 0);
    for (const auto& c : calls) EXPECT_NE(c.call(), HXEXT_ERROR_ROUNDS_OPEN) << c.name;
}

// After a round that failed, or a stop of the ET sweep, the next round of
// the run resets and enters afresh and measures its own plan.
TEST_F(RxRoundsTest, ARoundAfterAnInterruptionStartsAfresh) {
    const struct {
        const char* name;
        bool failStart;
    } cases[] = {{"failed round", true}, {"ET stop", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LibraryResetForTests();
        ASSERT_EQ(HXEXT_Init(&tester), 0);
        ModelLimitsSetUp();
        tester.ClearTranscript();
        RecordingDriver& d = Recording(HXEXT_MODEL_ET);
        unsigned received = 90;
        d.received = [&](unsigned) { return received; };
        ASSERT_EQ(HXEXT_MpsRxRoundsBegin(10), 0);
        ASSERT_EQ(EtRound(), 0);
        tester.ClearTranscript();
        if (c.failStart) {
            d.Fail("RuvOr_SeqStart", RuvOr::RUVOR_ERROR_INSTRUMENT);
            EXPECT_EQ(EtRound(), RuvOr::RUVOR_ERROR_INSTRUMENT);
            // Left as a failing sweep leaves it; nothing was measured.
            EXPECT_EQ(tester.Count("RuvOr_SeqReset"), 1);
            EXPECT_EQ(tester.Lines("RuvOr_SeqExit").size(), 1u);
            EXPECT_EQ(Store().perPacketsSent[0][0], 0);
        } else {
            EXPECT_EQ(HXEXT_MpsRxPer_Stop_ET(), 0);
        }
        tester.ClearTranscript();
        received = 97;
        ASSERT_EQ(EtRound(), 0);
        EXPECT_EQ(tester.Count("RuvOr_SeqReset"), 1);
        EXPECT_EQ(tester.Lines("RuvOr_SeqEnter").size(), 1u);
        EXPECT_TRUE(tester.Lines("RuvOr_SeqExit").empty());  // kept for the next round
        for (int k = 0; k < 2; ++k) {
            EXPECT_EQ(Store().perPacketsSent[0][k], 100) << k;
            EXPECT_EQ(Store().perPacketsReceived[0][k], 97) << k;
        }
        tester.ClearTranscript();
        ASSERT_EQ(HXEXT_MpsRxRoundsEnd(), 0);
        EXPECT_EQ(tester.Lines("RuvOr_SeqExit").size(), 1u);
        EXPECT_EQ(tester.Count("RuvOr_SeqReset"), 1);
    }
}

}  // namespace
