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
// seed, behind a switch that adds `offsetDb` to every level played (and
// reports it); counts the rounds it was asked for.
struct FakeDut {
    double sensitivity = -90.0;
    double scale = 0.29;
    uint64_t seed = 1;
    double offsetDb = 0.0;
    int rounds = 0;
    std::mt19937_64 random{seed};

    int operator()(const std::vector<TargetRound>& played,
                   std::vector<std::vector<CountedLevel>>& counted) {
        ++rounds;
        for (const TargetRound& r : played)
            for (double target : r.levels) {
                const double level = target + offsetDb;
                const double z = std::log(0.1 / 0.9) - (level - sensitivity) / scale;
                std::binomial_distribution<int64_t> lost(r.packets, 1.0 / (1.0 + std::exp(-z)));
                counted[r.target].push_back({level, r.packets, lost(random)});
            }
        return 0;
    }
};

TEST(AdaptiveRoundsTest, SearchLandsWithinItsIntervalOfTheTruth) {
    // A 95 % interval misses the truth one time in twenty: over many seeds
    // it holds about that often, and every search reaches its precision
    // with far fewer packets than the fixed 0.5 dB x 200-packet sweep's 5000.
    const SearchSettings settings;
    int covered = 0, runs = 0;
    for (uint64_t seed = 1; seed <= 60; ++seed) {
        FakeDut dut{-91.37, 0.29, seed};
        std::vector<TargetOutcome> outcomes;
        ASSERT_EQ(SearchSensitivity(1, settings, std::ref(dut), outcomes), 0);
        const TargetOutcome& o = outcomes[0];
        ASSERT_EQ(o.kind, Sensitivity::Kind::Found) << seed;
        ASSERT_TRUE(o.fit.ok) << seed;
        EXPECT_TRUE(o.precise) << seed;
        EXPECT_LE(o.fit.highDbm - o.fit.sensitivityDbm, settings.precisionDb) << seed;
        EXPECT_LE(std::fabs(o.fit.sensitivityDbm - dut.sensitivity), 2.0 * settings.precisionDb)
            << seed;
        EXPECT_LT(o.packets, 1500) << seed;
        EXPECT_EQ(o.rounds, dut.rounds) << seed;
        covered += o.fit.lowDbm <= dut.sensitivity && dut.sensitivity <= o.fit.highDbm ? 1 : 0;
        ++runs;
    }
    EXPECT_GE(covered, runs * 88 / 100);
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

// A product whose DUTs lie about -90 dBm with a 1 dB spread, waterfall 2 dB.
Prior ProductPrior() {
    Prior p;
    p.centreDbm = -90.0;
    p.spreadDb = 1.0;
    p.widthDb = 2.0;
    p.widthSpread = 0.15;
    p.count = 50;
    return p;
}

TEST(AdaptiveRoundsTest, PriorRoundCoversTheProductAndItsSizeFollowsTheSweepCost) {
    SearchSettings settings;
    settings.precisionDb = 0.2;
    // A sweep that costs nothing: a short locating round and one more pays;
    // one as dear as thousands of packets: one round planned to end it all.
    std::vector<TargetRound> rounds;
    for (double sweepMs : {0.0, 5000.0}) {
        settings.cost.sweepMs = sweepMs;
        settings.cost.packetMs = 1.4;
        rounds.push_back(PriorRound(0, ProductPrior(), settings));
    }
    // Either covers the product's DUTs two spreads or more about their
    // median, and no more than three and a half.
    for (const TargetRound& r : rounds) {
        ASSERT_GE(r.levels.size(), 2u);
        EXPECT_GE(r.levels.front(), -88.0);
        EXPECT_LE(r.levels.front(), -86.5);
        EXPECT_LE(r.levels.back(), -92.0);
        EXPECT_GE(r.levels.back(), -93.5);
    }
    EXPECT_GT(rounds[1].packets * rounds[1].levels.size(),
              3 * rounds[0].packets * rounds[0].levels.size());
    // Within the range the user gives.
    settings.toDbm = -91.0;
    EXPECT_GE(PriorRound(0, ProductPrior(), settings).levels.back(), -91.0);
}

TEST(AdaptiveRoundsTest, SearchFromAPriorFindsTheDutAlsoWhereThePriorIsWrong) {
    // A DUT of the product, and one 6 dB from where the product lies: the
    // round placed from the prior misses it, the coarse round finds it.
    for (double truth : {-90.6, -84.7}) {
        int rounds = 0, covered = 0;
        const int seeds = 10;
        for (int seed = 1; seed <= seeds; ++seed) {
            FakeDut dut{truth, 0.29, static_cast<uint64_t>(seed)};
            SearchSettings settings;
            settings.cost.sweepMs = 300.0;
            settings.cost.packetMs = 1.4;
            settings.priors = {ProductPrior()};
            std::vector<TargetOutcome> outcomes;
            ASSERT_EQ(SearchSensitivity(1, settings, std::ref(dut), outcomes), 0);
            const TargetOutcome& o = outcomes[0];
            ASSERT_TRUE(o.fit.ok) << truth << " seed " << seed;
            EXPECT_TRUE(o.precise) << truth << " seed " << seed;
            // The product's DUT: a round that locates it, one that ends the
            // search, now and then a short one more; the far one the coarse
            // round before those.
            EXPECT_LE(o.rounds, truth < -88.0 ? 3 : 4) << truth << " seed " << seed;
            rounds += o.rounds;
            covered += o.fit.lowDbm <= truth && truth <= o.fit.highDbm ? 1 : 0;
        }
        EXPECT_GE(covered, seeds - 2) << truth;
        if (truth < -88.0) {
            EXPECT_LE(rounds, 22) << truth;
        }
    }
}

// Mean packets and rounds of the search over seeds for a cost model.
struct SearchMeans {
    double packets = 0.0, rounds = 0.0, stationMs = 0.0;
};

SearchMeans MeansUnder(const RoundCostModel& cost, double precisionDb) {
    SearchMeans m;
    const int seeds = 40;
    std::mt19937_64 place(11);
    std::normal_distribution<double> product(-90.0, 1.0);
    for (int seed = 1; seed <= seeds; ++seed) {
        FakeDut dut{product(place), 0.29, static_cast<uint64_t>(seed)};
        SearchSettings settings;
        settings.precisionDb = precisionDb;
        settings.cost = cost;
        settings.priors = {ProductPrior()};
        std::vector<TargetOutcome> outcomes;
        EXPECT_EQ(SearchSensitivity(1, settings, std::ref(dut), outcomes), 0);
        EXPECT_TRUE(outcomes[0].precise) << seed;
        m.packets += static_cast<double>(outcomes[0].packets) / seeds;
        m.rounds += static_cast<double>(outcomes[0].rounds) / seeds;
        m.stationMs += cost.RoundMs(0.0, static_cast<double>(outcomes[0].packets)) / seeds +
                       cost.sweepMs * (outcomes[0].rounds - 1) / seeds;
    }
    return m;
}

TEST(AdaptiveRoundsTest, RoundsFollowTheCostOfASweep) {
    // A sweep as dear as today's first one at 5 ms (64 exchanges) and one
    // that keeps the set-up (12 exchanges): the cheaper the round, the more
    // and smaller the rounds, and the fewer the packets for the same
    // precision. At the cheap cost the search stays within about twice the
    // information bound with the slope unknown (93 packets at a p95 error
    // of 0.2 dB: precision 0.2 here).
    RoundCostModel today, cheap;
    today.sweepMs = 345.0;
    cheap.sweepMs = 60.0;
    today.stepMs = cheap.stepMs = 5.0;
    today.packetMs = cheap.packetMs = 1.4;
    const SearchMeans dear = MeansUnder(today, 0.2), light = MeansUnder(cheap, 0.2);
    EXPECT_GT(light.rounds, dear.rounds);
    EXPECT_LT(light.packets, dear.packets);
    EXPECT_LT(light.packets, 2.0 * 93.0);
}

TEST(AdaptiveRoundsTest, VerifyRoundsGrowWithTheSweepCostWithinTheirBounds) {
    VerifySettings settings;
    const SequentialTest test = settings.TestAt(settings.limitDbm);
    std::vector<int64_t> first;
    for (double sweepMs : {10.0, 300.0, 3000.0}) {
        settings.cost.sweepMs = sweepMs;
        settings.cost.packetMs = 1.4;
        first.push_back(RoundPackets(test, settings, settings.limitDbm, 0, 0, 1));
    }
    EXPECT_LE(first[0], first[1]);
    EXPECT_LT(first[1], first[2]);
    EXPECT_LE(first[2], test.maxPackets());
    // The station's least step, and what the maximum leaves.
    EXPECT_GE(RoundPackets(test, settings, settings.limitDbm, 0, 0, 400), 400);
    EXPECT_LE(RoundPackets(test, settings, settings.limitDbm, test.maxPackets() - 5, 20, 1), 5);
    // No cost known: the test's own round.
    settings.cost = RoundCostModel{};
    settings.cost.packetMs = 0.0;
    EXPECT_EQ(RoundPackets(test, settings, settings.limitDbm, 0, 0, 1), test.NextRound(0, 0));
}

TEST(AdaptiveRoundsTest, VerifyPassesAGoodDutAndFailsABadOneEarly) {
    const int64_t fixed = FixedCount(0.10, 0.15, 0.002).packets;
    const struct {
        double sensitivity;
        Decision decision;
    } cases[] = {{-91.0, Decision::Pass}, {-89.0, Decision::Fail}};
    for (const auto& c : cases)
        for (uint64_t seed : {1u, 2u, 3u}) {
            FakeDut dut{c.sensitivity, 0.29, seed};
            std::vector<VerifyOutcome> outcomes;
            ASSERT_EQ(RunVerify(1, VerifySettings{}, std::ref(dut), outcomes), 0);
            EXPECT_EQ(outcomes[0].decision, c.decision) << seed;
            EXPECT_FALSE(outcomes[0].atMaximum);
            EXPECT_LE(3 * outcomes[0].sent, fixed) << seed;
        }
}

TEST(AdaptiveRoundsTest, VerifyDecidesAtTheLimitWhateverLevelThePortReceives) {
    // The switch's offset puts the port above or below the limit; the
    // decision must be the one for the DUT's sensitivity against the limit
    // (-90 dBm). An offset beyond what the PERs may be moved by is taken off
    // the level played.
    const struct {
        double offsetDb, sensitivity;
        Decision decision;
        double playedDbm;
    } cases[] = {
        {+0.25, -89.75, Decision::Fail, -90.0}, {+0.25, -90.25, Decision::Pass, -90.0},
        {-0.30, -90.25, Decision::Pass, -90.0}, {-0.30, -89.75, Decision::Fail, -90.0},
        {+2.00, -89.75, Decision::Fail, -92.0}, {-2.50, -90.25, Decision::Pass, -87.5},
    };
    for (const auto& c : cases)
        for (uint64_t seed : {1u, 2u, 3u}) {
            FakeDut dut{c.sensitivity, WaterfallScaleDb(2.0), seed, c.offsetDb};
            std::vector<VerifyOutcome> outcomes;
            ASSERT_EQ(RunVerify(1, VerifySettings{}, std::ref(dut), outcomes), 0);
            const VerifyOutcome& o = outcomes[0];
            EXPECT_EQ(o.decision, c.decision) << c.offsetDb << " " << c.sensitivity << " " << seed;
            ASSERT_TRUE(o.levelKnown);
            EXPECT_NEAR(o.playedDbm, c.playedDbm, 1e-9);
            EXPECT_NEAR(o.receivedDbm, -90.0 + (c.playedDbm + 90.0) + c.offsetDb, 1e-9);
        }
    // A port that stays far from the limit after the correction.
    struct Drifting {
        int operator()(const std::vector<TargetRound>& played,
                       std::vector<std::vector<CountedLevel>>& counted) {
            for (const TargetRound& r : played) counted[r.target].push_back({-80.0, r.packets, 0});
            return 0;
        }
    };
    std::vector<VerifyOutcome> outcomes;
    EXPECT_EQ(RunVerify(1, VerifySettings{}, Drifting{}, outcomes), kLimitNotReached);
    EXPECT_EQ(outcomes[0].decision, Decision::Undecided);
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
    EXPECT_EQ(RunVerify(1, VerifySettings{}, silent, outcomes), kNothingCounted);
    EXPECT_EQ(outcomes[0].decision, Decision::Undecided);
}

}  // namespace
}  // namespace bench_tool
