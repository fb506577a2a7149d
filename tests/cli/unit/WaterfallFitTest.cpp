// The waterfall fit behind `sensitivity`: it recovers a known curve from its
// counts, stays finite where no level lies on the slope, and refuses counts
// that describe no waterfall.
#include <gtest/gtest.h>

#include <cmath>

#include "adaptive/waterfall_fit.h"

namespace bench_tool {
namespace {

// Expected error counts of a logistic waterfall at the levels, n packets each.
std::vector<CountedLevel> Exact(double sensitivity, double scale, std::vector<double> levels,
                                int64_t n) {
    std::vector<CountedLevel> counted;
    for (double level : levels) {
        const double z = std::log(0.1 / 0.9) - (level - sensitivity) / scale;
        const double per = 1.0 / (1.0 + std::exp(-z));
        counted.push_back({level, n, static_cast<int64_t>(std::llround(per * n))});
    }
    return counted;
}

TEST(WaterfallFitTest, RecoversKnownCurvesWithAnIntervalAroundThem) {
    const struct {
        const char* name;
        double sensitivity, scale, fixedScale;
        std::vector<double> levels;
    } cases[] = {
        {"steep, free scale", -90.3, 0.29, 0.0, {-89.0, -89.5, -90.0, -90.5, -91.0, -91.5}},
        {"wide, free scale", -85.0, 1.5, 0.0, {-81.0, -83.0, -85.0, -87.0, -89.0}},
        {"scale held", -72.2, 0.29, 0.29, {-72.0, -72.5}},
    };
    for (const auto& c : cases) {
        WaterfallModel model;
        model.fixedScaleDb = c.fixedScale;
        const WaterfallFit fit =
            FitWaterfall(Exact(c.sensitivity, c.scale, c.levels, 100000), model);
        ASSERT_TRUE(fit.ok) << c.name;
        EXPECT_NEAR(fit.sensitivityDbm, c.sensitivity, 0.01) << c.name;
        EXPECT_NEAR(fit.scaleDb, c.scale, 0.02) << c.name;
        EXPECT_LT(fit.lowDbm, fit.sensitivityDbm) << c.name;
        EXPECT_GT(fit.highDbm, fit.sensitivityDbm) << c.name;
        EXPECT_LT(fit.highDbm - fit.lowDbm, 0.1) << c.name;
    }
}

TEST(WaterfallFitTest, FewerPacketsWidenTheInterval) {
    const std::vector<double> levels{-89.5, -90.0, -90.5};
    const WaterfallFit many = FitWaterfall(Exact(-90.0, 0.3, levels, 4000), WaterfallModel{});
    const WaterfallFit few = FitWaterfall(Exact(-90.0, 0.3, levels, 250), WaterfallModel{});
    ASSERT_TRUE(many.ok && few.ok);
    // The interval shrinks with the square root of the packets: 4x here.
    EXPECT_NEAR((few.highDbm - few.lowDbm) / (many.highDbm - many.lowDbm), 4.0, 0.6);
}

TEST(WaterfallFitTest, AJumpBetweenTwoLevelsStaysFiniteAndSpansTheGap) {
    // No errors at -89, every packet lost at -90: the crossing is somewhere
    // between, and the fit must say so instead of running off.
    const std::vector<CountedLevel> counted{{-88.0, 20, 0}, {-89.0, 20, 0}, {-90.0, 20, 20}};
    const WaterfallFit fit = FitWaterfall(counted, WaterfallModel{});
    ASSERT_TRUE(fit.ok);
    EXPECT_GT(fit.sensitivityDbm, -90.0);
    EXPECT_LT(fit.sensitivityDbm, -89.0);
    EXPECT_LE(fit.lowDbm, -89.8);
    EXPECT_GE(fit.highDbm, -89.2);
}

TEST(WaterfallFitTest, CountsThatDescribeNoWaterfallAreRefused) {
    const struct {
        const char* name;
        std::vector<CountedLevel> counted;
    } cases[] = {
        {"nothing sent", {{-90.0, 0, 0}}},
        {"one level, free scale", {{-90.0, 100, 10}, {-90.0, 100, 12}}},
        {"PER rising with the level", {{-88.0, 100, 60}, {-90.0, 100, 10}, {-92.0, 100, 1}}},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(FitWaterfall(c.counted, WaterfallModel{}).ok) << c.name;
}

TEST(WaterfallFitTest, WidthAndScaleConvertBothWays) {
    // The simulated DUT's 2 dB from 90 % to 1 % PER.
    EXPECT_NEAR(WaterfallScaleDb(2.0), 2.0 / (std::log(9.0) + std::log(99.0)), 1e-12);
    EXPECT_NEAR(WaterfallWidthDb(WaterfallScaleDb(2.0)), 2.0, 1e-12);
    EXPECT_NEAR(NormalQuantile(0.95), 1.959964, 1e-5);
}

}  // namespace
}  // namespace bench_tool
