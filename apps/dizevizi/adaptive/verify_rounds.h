// The go/no-go test of several targets at one level: every round plays the
// packets each undecided target's sequential test asks for, all targets in
// one library sweep (or the fewest the model allows), until each is decided.
//
// The decision holds at the limit level at the DUT port. The port receives
// the level played plus what the reader reports as its offset (the
// switch's gain error, which the attenuator steps make up to half a step
// and more); the first round shows that level. The test then judges the
// PERs the port sees there against the good and bad PERs moved along the
// waterfall from the limit to the received level. A received level further
// from the limit than the move may span is corrected by playing that much
// lower or higher, and the test starts again at the corrected level.
#pragma once

#include <cstdint>
#include <vector>

#include "adaptive/round_cost.h"
#include "adaptive/sensitivity_search.h"
#include "adaptive/sequential_test.h"

namespace bench_tool {

struct VerifySettings {
    double limitDbm = -90.0;  // the level the PER limit must hold at, at the DUT port
    double goodPer = 0.10;    // PER limit
    double badPer = 0.15;     // PER of a DUT that must fail
    double risk = 0.002;      // of each wrong decision
    int64_t maxPackets = 0;   // 0: three times the fixed-count test's at the received level
    // Waterfall scale the PERs are moved along (dB per logit): a 2 dB
    // span from 90 % to 1 % PER unless told otherwise.
    double scaleDb = WaterfallScaleDb(2.0);
    // What rounds cost on the station; a sweep of no cost sizes the rounds
    // as before costs were known.
    RoundCostModel cost;
    // The fewest packets one step of a sweep plays on the station.
    int64_t leastStepPackets = 1;
    // The test at a received level: good and bad PERs of DUTs that have
    // them at the limit level.
    SequentialTest TestAt(double receivedDbm) const;
    double GoodPerAt(double receivedDbm) const;
    double BadPerAt(double receivedDbm) const;
};

// How far the received level may lie from the limit for the PERs to be
// moved there; beyond it the level played is corrected.
constexpr double kMaxMoveDb = 1.0;

struct VerifyOutcome {
    Decision decision = Decision::Undecided;
    bool atMaximum = false;        // decided at the maximum count, not by a bound
    int64_t sent = 0, errors = 0;  // counted at the received level the test judges
    int rounds = 0;
    double playedDbm = 0.0;              // target level of the rounds the test judges
    double receivedDbm = 0.0;            // level the port received there, as the reader reports it
    bool levelKnown = false;             // a round has reported the received level
    double goodPer = 0.0, badPer = 0.0;  // the test's PERs at the received level
};

// Packets for the next round of `test` that take the least expected station
// time by `cost`: each round pays a sweep, so a round that most likely
// decides is worth more packets than the fewest that might. The PER the
// round meets is judged from the counts so far (before any, from DUTs 1 dB
// either side of the limit); the round is at least `least` packets and no
// more than the test's maximum leaves. Without a cost (no sweep cost or no
// airtime) the test's own NextRound.
int64_t RoundPackets(const SequentialTest& test, const VerifySettings& settings, double receivedDbm,
                     int64_t sent, int64_t errors, int64_t least);

// Our own codes: a round counted no packet for a target it played; the
// port received a level more than kMaxMoveDb from the limit even with the
// level played corrected once.
constexpr int kNothingCounted = 1001;
constexpr int kLimitNotReached = 1002;

// Runs the test for `targets` targets. Returns 0 or the runner's failing
// code, kNothingCounted or kLimitNotReached (the outcomes then hold the
// rounds before).
int RunVerify(size_t targets, const VerifySettings& settings, const RoundRunner& run,
              std::vector<VerifyOutcome>& outcomes);

}  // namespace bench_tool
