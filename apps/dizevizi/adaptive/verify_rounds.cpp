#include "adaptive/verify_rounds.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace bench_tool {

namespace {

// The packet count of a step record is a 16-bit field: a longer round is
// played as several steps at the same level.
constexpr int64_t kMaxStepPackets = 65535;

// Both divisions round up: 131071 packets become 3 steps of 43691, two packets more than asked.
// `packets` must be at least 1, since zero would give zero steps to divide by.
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

// The normal distribution function.
double Phi(double z) {
    return 0.5 * std::erfc(-z / std::sqrt(2.0));
}

// Likely PERs of the DUT with their weights.
struct Candidate {
    double per, weight;
};

std::vector<Candidate> Candidates(const VerifySettings& s, double receivedDbm, int64_t sent,
                                  int64_t errors) {
    std::vector<Candidate> c;
    if (sent == 0) {
        // A DUT d dB worse than the limit has at a level x what one on the
        // limit has at x - d.
        for (double d : {-1.0, -0.5, 0.0, 0.5, 1.0})
            c.push_back({s.GoodPerAt(receivedDbm - d), 1.0});
        return c;
    }
    const double n = static_cast<double>(sent) + 1.0;
    const double mean = (static_cast<double>(errors) + 0.5) / n;
    const double sd = std::sqrt(mean * (1.0 - mean) / n);
    for (double k : {-1.5, -0.5, 0.5, 1.5})
        c.push_back({std::min(std::max(mean + k * sd, 1e-4), 1.0 - 1e-4), 1.0});
    return c;
}

// The share of DUTs of `per` still undecided after `more` packets (the
// log-ratio at the round's end, normal).
double Undecided(const SequentialTest& t, double ratio, double per, double more) {
    const double step = t.errorWeight() - t.packetWeight();
    const double mean = ratio + more * (per * t.errorWeight() + (1.0 - per) * t.packetWeight());
    const double sd = std::sqrt(more * per * (1.0 - per)) * std::fabs(step) + 1e-9;
    return Phi((t.failBound() - mean) / sd) - Phi((t.passBound() - mean) / sd);
}

// Packets the test still needs for a DUT of `per` (Wald's approximation:
// the distance to the bound it drifts to over the drift, and near no drift
// the product of the distances to both bounds over the variance).
double StillNeeded(const SequentialTest& t, double ratio, double per) {
    const double drift = per * t.errorWeight() + (1.0 - per) * t.packetWeight();
    const double step = t.errorWeight() - t.packetWeight();
    const double variance = per * (1.0 - per) * step * step + 1e-12;
    const double toFail = t.failBound() - ratio, toPass = ratio - t.passBound();
    const double still = (drift > 0.0 ? toFail : toPass) / (std::fabs(drift) + 1e-12);
    return std::max(1.0, std::min(still, toFail * toPass / variance));
}

// Steps a round of one level plays: the lead step of the models with one.
constexpr double kRoundSteps = 2.0;

}  // namespace

int64_t RoundPackets(const SequentialTest& test, const VerifySettings& s, double receivedDbm,
                     int64_t sent, int64_t errors, int64_t least) {
    const int64_t left = test.maxPackets() - sent;
    if (left <= 0) return 0;
    const RoundCostModel& c = s.cost;
    if (!(c.packetMs > 0.0) || !(c.sweepMs > 0.0))
        return std::min(left, std::max(least, test.NextRound(sent, errors)));
    const double sweepMs = c.RoundMs(kRoundSteps, 0.0);
    const double ratio = test.LogRatio(sent, errors);
    const std::vector<Candidate> candidates = Candidates(s, receivedDbm, sent, errors);
    double weights = 0.0;
    for (const Candidate& k : candidates) weights += k.weight;
    double bestMs = HUGE_VAL;
    int64_t best = std::min(left, least);
    for (double n = static_cast<double>(std::min(left, std::max<int64_t>(least, 1)));;
         n = std::ceil(n * 1.1)) {
        n = std::min(n, static_cast<double>(left));
        // Undecided, the rounds that follow pay a sweep more and the packets
        // still needed (at least a quarter of them: a DUT undecided after
        // the round lies nearer the middle than was thought).
        double ms = c.packetMs * n;
        if (sent + static_cast<int64_t>(n) < test.maxPackets())
            for (const Candidate& k : candidates) {
                const double still = StillNeeded(test, ratio, k.per);
                const double after =
                    std::max({still - n, 0.25 * still, static_cast<double>(least)});
                ms += k.weight / weights * Undecided(test, ratio, k.per, n) *
                      (sweepMs + c.packetMs * std::min(after, static_cast<double>(left) - n));
            }
        if (ms < bestMs) {
            bestMs = ms;
            best = static_cast<int64_t>(n);
        }
        if (n >= static_cast<double>(left)) break;
    }
    return best;
}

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
            const double received = states[t].known ? o.receivedDbm : states[t].playedDbm;
            rounds.push_back(RoundOf(
                t, states[t].playedDbm,
                RoundPackets(states[t].test, s, received, o.sent, o.errors, s.leastStepPackets)));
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
