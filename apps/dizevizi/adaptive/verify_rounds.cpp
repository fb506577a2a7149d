#include "adaptive/verify_rounds.h"

#include <cmath>

namespace bench_tool {

namespace {

// The packet count of a step record is a 16-bit field: a longer round is
// played as several steps at the same level.
constexpr int64_t kMaxStepPackets = 65535;

TargetRound RoundOf(size_t target, double levelDbm, int64_t packets) {
    TargetRound round;
    round.target = target;
    const int64_t steps = (packets + kMaxStepPackets - 1) / kMaxStepPackets;
    round.packets = static_cast<int>((packets + steps - 1) / steps);
    round.levels.assign(static_cast<size_t>(steps), levelDbm);
    return round;
}

double Logit(double p) {
    return std::log(p / (1.0 - p));
}

double Logistic(double z) {
    return 1.0 / (1.0 + std::exp(-z));
}

// The PER at `receivedDbm` of a DUT that has `perAtLimit` at the limit:
// the logit falls by one per scale of level.
double Moved(double perAtLimit, double receivedDbm, const VerifySettings& s) {
    return Logistic(Logit(perAtLimit) - (receivedDbm - s.limitDbm) / s.scaleDb);
}

// What a target's test stands on: the level it plays and the test at the
// level the port receives there (none before the first round reports it).
struct TargetState {
    double playedDbm = 0.0;
    bool corrected = false;
    bool known = false;
    SequentialTest test;
};

}  // namespace

double VerifySettings::GoodPerAt(double receivedDbm) const {
    return Moved(goodPer, receivedDbm, *this);
}

double VerifySettings::BadPerAt(double receivedDbm) const {
    return Moved(badPer, receivedDbm, *this);
}

SequentialTest VerifySettings::TestAt(double receivedDbm) const {
    return SequentialTest(GoodPerAt(receivedDbm), BadPerAt(receivedDbm), risk, maxPackets);
}

int RunVerify(size_t targets, const VerifySettings& s, const RoundRunner& run,
              std::vector<VerifyOutcome>& outcomes) {
    outcomes.assign(targets, VerifyOutcome{});
    // The first round is sized by the test at the limit itself.
    const SequentialTest atLimit = s.TestAt(s.limitDbm);
    std::vector<TargetState> states(targets, TargetState{s.limitDbm, false, false, atLimit});
    std::vector<std::vector<CountedLevel>> counted(targets);
    for (;;) {
        std::vector<TargetRound> rounds;
        for (size_t t = 0; t < targets; ++t) {
            const VerifyOutcome& o = outcomes[t];
            if (o.decision != Decision::Undecided) continue;
            rounds.push_back(
                RoundOf(t, states[t].playedDbm, states[t].test.NextRound(o.sent, o.errors)));
        }
        if (rounds.empty()) return 0;
        std::vector<size_t> before(targets);
        for (size_t t = 0; t < targets; ++t) before[t] = counted[t].size();
        const int rc = run(rounds, counted);
        if (rc != 0) return rc;
        for (const TargetRound& round : rounds) {
            VerifyOutcome& o = outcomes[round.target];
            TargetState& state = states[round.target];
            ++o.rounds;
            const std::vector<CountedLevel>& mine = counted[round.target];
            if (mine.size() == before[round.target]) return kNothingCounted;
            if (!state.known) {
                // The reader reports the same level for the same setting,
                // so the first step of the round tells it for the rest.
                const double received = mine[before[round.target]].levelDbm;
                if (std::fabs(received - s.limitDbm) > kMaxMoveDb) {
                    if (state.corrected) return kLimitNotReached;
                    // Its packets were counted at a level the test cannot
                    // judge: they stay in the steps, not in the decision.
                    state.playedDbm -= received - s.limitDbm;
                    state.corrected = true;
                    continue;
                }
                state.known = true;
                state.test = s.TestAt(received);
                o.playedDbm = state.playedDbm;
                o.receivedDbm = received;
                o.levelKnown = true;
                o.goodPer = s.GoodPerAt(received);
                o.badPer = s.BadPerAt(received);
            }
            const int64_t sentBefore = o.sent;
            for (size_t i = before[round.target]; i < mine.size(); ++i) {
                o.sent += mine[i].sent;
                o.errors += mine[i].errors;
            }
            if (o.sent == sentBefore) return kNothingCounted;
            o.decision = state.test.Decide(o.sent, o.errors);
            o.atMaximum =
                o.decision != Decision::Undecided && !state.test.Crossed(o.sent, o.errors);
        }
    }
}

}  // namespace bench_tool
