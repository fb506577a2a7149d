/*
 * Drives one sequential test over several targets, round by round, until none is undecided. Each
 * pass asks the test how many packets an open target needs, has the runner play them, adds the new
 * counts to that target's totals and decides again from the totals.
 */
#include "adaptive/verify_rounds.h"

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

}  // namespace

int RunVerify(size_t targets, double levelDbm, const SequentialTest& test, const RoundRunner& run,
              std::vector<VerifyOutcome>& outcomes) {
    outcomes.assign(targets, VerifyOutcome{});
    std::vector<std::vector<CountedLevel>> counted(targets);
    for (;;) {
        std::vector<TargetRound> rounds;
        for (size_t t = 0; t < targets; ++t) {
            const VerifyOutcome& o = outcomes[t];
            if (o.decision != Decision::Undecided) continue;
            rounds.push_back(RoundOf(t, levelDbm, test.NextRound(o.sent, o.errors)));
        }
        if (rounds.empty()) return 0;
        std::vector<size_t> before(targets);
        // The runner appends to `counted`, so these sizes mark where the new round's levels begin.
        for (size_t t = 0; t < targets; ++t) before[t] = counted[t].size();
        const int rc = run(rounds, counted);
        if (rc != 0) return rc;
        for (const TargetRound& round : rounds) {
            VerifyOutcome& o = outcomes[round.target];
            ++o.rounds;
            const std::vector<CountedLevel>& mine = counted[round.target];
            const int64_t sentBefore = o.sent;
            for (size_t i = before[round.target]; i < mine.size(); ++i) {
                o.sent += mine[i].sent;
                o.errors += mine[i].errors;
            }
            // With unchanged totals the test would ask for the same round again, without end.
            if (o.sent == sentBefore) return kNothingCounted;
            o.decision = test.Decide(o.sent, o.errors);
            o.atMaximum = o.decision != Decision::Undecided && !test.Crossed(o.sent, o.errors);
        }
    }
}

}  // namespace bench_tool
