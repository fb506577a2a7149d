// The go/no-go test of several targets at one level: every round plays the
// packets each undecided target's sequential test asks for, all targets in
// one library sweep (or the fewest the model allows), until each is decided.
#pragma once

#include <cstdint>
#include <vector>

#include "adaptive/sensitivity_search.h"
#include "adaptive/sequential_test.h"

namespace bench_tool {

struct VerifyOutcome {
    Decision decision = Decision::Undecided;
    bool atMaximum = false;  // decided at the maximum count, not by a bound
    int64_t sent = 0, errors = 0;
    int rounds = 0;
};

// Our own code: a round counted no packet for a target it played.
constexpr int kNothingCounted = 1001;

// Runs the test at `levelDbm` for `targets` targets. Returns 0 or the
// runner's failing code, or kNothingCounted (the outcomes then hold the
// rounds before).
int RunVerify(size_t targets, double levelDbm, const SequentialTest& test, const RoundRunner& run,
              std::vector<VerifyOutcome>& outcomes);

}  // namespace bench_tool
