// The rounds of `sensitivity` and `verify` against a DUT drawn from a fixed
// seed: the search lands within its interval of the truth and stops for
// curves that never cross, and the sequential test passes a good DUT and
// fails a bad one with far fewer packets than a fixed-count test.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "adaptive/sensitivity_search.h"
#include "adaptive/verify_rounds.h"

namespace bench_tool {
namespace {

// A DUT with a logistic waterfall, played with binomial draws of a fixed
// seed; counts the rounds it was asked for.
struct FakeDut {
    double sensitivity = -90.0;
    double scale = 0.29;
    uint64_t seed = 1;
    int rounds = 0;
    std::mt19937_64 random{seed};

    int operator()(const std::vector<TargetRound>& played,
                   std::vector<std::vector<CountedLevel>>& counted) {
        ++rounds;
        for (const TargetRound& r : played)
            for (double level : r.levels) {
                const double z = std::log(0.1 / 0.9) - (level - sensitivity) / scale;
                std::binomial_distribution<int64_t> lost(r.packets, 1.0 / (1.0 + std::exp(-z)));
                counted[r.target].push_back({level, r.packets, lost(random)});
            }
        return 0;
    }
};

TEST(AdaptiveRoundsTest, SearchLandsWithinItsIntervalOfTheTruth) {
    for (uint64_t seed : {1u, 2u, 3u, 4u}) {
        FakeDut dut{-91.37, 0.29, seed};
        std::vector<TargetOutcome> outcomes;
        SearchSettings settings;
        ASSERT_EQ(SearchSensitivity(1, settings, std::ref(dut), outcomes), 0);
        const TargetOutcome& o = outcomes[0];
        ASSERT_EQ(o.kind, Sensitivity::Kind::Found) << seed;
        ASSERT_TRUE(o.fit.ok) << seed;
        EXPECT_TRUE(o.precise) << seed;
        EXPECT_LE(o.fit.lowDbm, dut.sensitivity) << seed;
        EXPECT_GE(o.fit.highDbm, dut.sensitivity) << seed;
        EXPECT_LE(o.fit.highDbm - o.fit.sensitivityDbm, settings.precisionDb) << seed;
        // Well under the 5000 packets of the fixed 0.5 dB x 200-packet sweep.
        EXPECT_LT(o.packets, 1500) << seed;
        EXPECT_EQ(o.rounds, dut.rounds) << seed;
    }
}

TEST(AdaptiveRoundsTest, SearchStopsAfterTheFirstRoundWhenTheCurveNeverCrosses) {
    const struct {
        double sensitivity;
        Sensitivity::Kind kind;
    } cases[] = {{-99.0, Sensitivity::Kind::BelowRange}, {-80.0, Sensitivity::Kind::NotReached}};
    for (const auto& c : cases) {
        FakeDut dut{c.sensitivity};
        std::vector<TargetOutcome> outcomes;
        ASSERT_EQ(SearchSensitivity(1, SearchSettings{}, std::ref(dut), outcomes), 0);
        EXPECT_EQ(outcomes[0].kind, c.kind);
        EXPECT_EQ(dut.rounds, 1);
    }
}

TEST(AdaptiveRoundsTest, VerifyPassesAGoodDutAndFailsABadOneEarly) {
    const SequentialTest test(0.10, 0.15, 0.002);
    const int64_t fixed = FixedCount(0.10, 0.15, 0.002).packets;
    const struct {
        double sensitivity;
        Decision decision;
    } cases[] = {{-91.0, Decision::Pass}, {-89.0, Decision::Fail}};
    for (const auto& c : cases)
        for (uint64_t seed : {1u, 2u, 3u}) {
            FakeDut dut{c.sensitivity, 0.29, seed};
            std::vector<VerifyOutcome> outcomes;
            ASSERT_EQ(RunVerify(1, -90.0, test, std::ref(dut), outcomes), 0);
            EXPECT_EQ(outcomes[0].decision, c.decision) << seed;
            EXPECT_FALSE(outcomes[0].atMaximum);
            EXPECT_LE(3 * outcomes[0].sent, fixed) << seed;
        }
}

TEST(AdaptiveRoundsTest, SequentialBoundsAndMaximum) {
    const SequentialTest test(0.10, 0.15, 0.002, 2000);
    // A first round with no errors passes; as many errors as packets fail.
    const int64_t first = test.NextRound(0, 0);
    EXPECT_EQ(test.Decide(first, 0), Decision::Pass);
    EXPECT_EQ(test.Decide(first - 1, 0), Decision::Undecided);
    EXPECT_EQ(test.Decide(20, 20), Decision::Fail);
    // At the maximum an undecided count goes to the nearer side.
    EXPECT_EQ(test.Decide(2000, 240), Decision::Pass);
    EXPECT_EQ(test.Decide(2000, 260), Decision::Fail);
    EXPECT_FALSE(test.Crossed(2000, 240));
    EXPECT_EQ(test.NextRound(2000, 240), 0);
    // The fixed-count test meets both risks: here at most 179 of 1452 lost.
    const FixedCountTest fixed = FixedCount(0.10, 0.15, 0.002);
    EXPECT_GT(fixed.packets, 1000);
    EXPECT_LT(fixed.packets, 2000);
}

TEST(AdaptiveRoundsTest, VerifyReportsARoundThatCountedNothing) {
    auto silent = [](const std::vector<TargetRound>&, std::vector<std::vector<CountedLevel>>&) {
        return 0;
    };
    std::vector<VerifyOutcome> outcomes;
    EXPECT_EQ(RunVerify(1, -90.0, SequentialTest(0.1, 0.15, 0.002), silent, outcomes),
              kNothingCounted);
    EXPECT_EQ(outcomes[0].decision, Decision::Undecided);
}

}  // namespace
}  // namespace bench_tool
