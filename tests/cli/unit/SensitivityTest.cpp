// The sensitivity the tool reports: where the PER curve crosses the limit.
#include <gtest/gtest.h>

#include "plan/sensitivity.h"

namespace bench_tool {
namespace {

using Kind = Sensitivity::Kind;

// For kinds other than Found the level is a filler 0 that the test does not compare.
struct Case {
    const char* name;
    std::vector<CurvePoint> points;
    Kind kind;
    double level;  // when found
};

TEST(SensitivityTest, CrossingOfTheLimitOnKnownCurves) {
    // The limit is 10 % throughout. In the noisy curve it is first crossed between -88 (0 %) and
    // -89 (12 %), 10/12 of the way down, and the later return to 4 % at -90 must not move the
    // result. Reaching 10 % exactly counts as a crossing, even at the lowest step.
    const Case cases[] = {
        // Between -90 (5 %) and -91 (25 %): a quarter of the way down.
        {"between steps, descending sweep",
         {{-88, 0}, {-89, 1}, {-90, 5}, {-91, 25}, {-92, 80}},
         Kind::Found,
         -90.25},
        {"between steps, ascending sweep",
         {{-92, 80}, {-91, 25}, {-90, 5}, {-89, 1}},
         Kind::Found,
         -90.25},
        {"exactly at a step", {{-89, 2}, {-90, 10}, {-91, 40}}, Kind::Found, -90.0},
        {"at the lowest step", {{-89, 2}, {-90, 10}}, Kind::Found, -90.0},
        {"never within the limit", {{-95, 100}, {-94, 60}, {-93, 11}}, Kind::NotReached, 0},
        {"within the limit everywhere", {{-80, 0}, {-85, 0}, {-88, 9.9}}, Kind::BelowRange, 0},
        // Noise below the waterfall: the crossing nearest the top counts.
        {"first crossing from the top",
         {{-88, 0}, {-89, 12}, {-90, 4}, {-91, 60}},
         Kind::Found,
         -88.0 - 10.0 / 12.0},
        {"no steps", {}, Kind::NoData, 0},
    };
    for (const Case& c : cases) {
        Sensitivity s = FindSensitivity(c.points, 10.0);
        EXPECT_EQ(s.kind, c.kind) << c.name;
        if (c.kind == Kind::Found) {
            EXPECT_NEAR(s.levelDbm, c.level, 1e-9) << c.name;
        }
    }
}

TEST(SensitivityTest, LimitMovesTheCrossing) {
    const std::vector<CurvePoint> curve{{-90, 0}, {-91, 20}, {-92, 100}};
    // Linear between steps: 1 % is 1/20 of the way from 0 to 20 %, giving -90.05, and 60 % is
    // halfway from 20 to 100 %, giving -91.5.
    EXPECT_NEAR(FindSensitivity(curve, 1.0).levelDbm, -90.05, 1e-9);
    EXPECT_NEAR(FindSensitivity(curve, 60.0).levelDbm, -91.5, 1e-9);
    // A limit just under the curve's highest PER is still crossed within the last step.
    EXPECT_EQ(FindSensitivity(curve, 99.999).kind, Kind::Found);
}

}  // namespace
}  // namespace bench_tool
