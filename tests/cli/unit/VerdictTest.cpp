// The outcome of each sensitivity against its limit, the run's outcome, and
// the spread of a repeated plan.
#include <gtest/gtest.h>

#include <cmath>

#include "sweep/repeat_statistics.h"
#include "sweep/sensitivity_verdict.h"

namespace bench_tool {
namespace {

// Builds a curve whose sensitivity comes from the same points at the 10 % PER threshold, so the
// two cannot disagree. Port 2, segment 5 and 36 Mb/s are there to be found again in the
// measurement.
PortCurve Curve(std::vector<CurvePoint> points) {
    PortCurve c;
    c.port = 2;
    c.segment = 5;
    c.rateMbps = 36.0;
    c.points = points;
    c.sensitivity = FindSensitivity(points, 10.0);
    return c;
}

TEST(VerdictTest, EachKindOfCurveAgainstItsLimit) {
    // Interpolated between the last two points: PER climbs from 5 to 25 % over 1 dB, so 10 % lies
    // (10 - 5) / 20 = 0.25 dB below -90. The value is exact in binary, which lets a case below put
    // the limit exactly on it.
    const std::vector<CurvePoint> crossing{{-88, 0}, {-90, 5}, {-91, 25}};  // -90.25 dBm
    const std::vector<CurvePoint> neverGood{{-88, 50}, {-90, 90}};          // not reached
    // Still at 2 % on its lowest level, so the sensitivity is only known to be below -96. That is
    // enough for a limit of -92 but proves nothing about one of -100.
    const std::vector<CurvePoint> alwaysGood{{-88, 0}, {-96, 2}};           // below range
    // The limit is an upper bound, as a lower sensitivity is better: -90.25 passes against -90 and
    // fails against -91.
    const struct {
        const char* name;
        std::vector<CurvePoint> points;
        std::optional<double> limit;
        Outcome outcome;
        const char* note;  // part of the note, "" = none
    } cases[] = {
        {"found, no limit", crossing, std::nullopt, Outcome::Pass, ""},
        {"found, within the limit", crossing, -90.0, Outcome::Pass, ""},
        {"found, exactly at the limit", crossing, -90.25, Outcome::Pass, ""},
        {"found, above the limit", crossing, -91.0, Outcome::Fail, ""},
        {"not reached, no limit", neverGood, std::nullopt, Outcome::Fail, "PER above 10 %"},
        {"not reached, any limit", neverGood, -50.0, Outcome::Fail, "-88.0 dBm"},
        {"below range, swept past the limit", alwaysGood, -92.0, Outcome::Pass, "below -96.0"},
        {"below range, no limit", alwaysGood, std::nullopt, Outcome::Pass, "below -96.0"},
        {"below range, limit below the sweep", alwaysGood, -100.0, Outcome::Fail, "sweep down"},
        {"no data", {}, -90.0, Outcome::Fail, "no step"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Measurement m = SensitivityMeasurement(Curve(c.points), 10.0, c.limit);
        EXPECT_EQ(m.outcome, c.outcome);
        EXPECT_EQ(m.limits.high, c.limit);
        // An empty note is found in every string, so cases with "" accept whatever note comes
        // back.
        EXPECT_NE(m.note.find(c.note), std::string::npos) << m.note;
        // Only the crossing curve has a third point, at 25 %, and only it yields a value. The size
        // is tested first because the other curves are too short to index there.
        EXPECT_EQ(m.value.has_value(), c.points.size() == 3 && c.points[2].perPercent == 25);
        EXPECT_EQ(m.port, 2);
        EXPECT_EQ(m.segment, 5);
        EXPECT_EQ(m.extra["rateMbps"], 36.0);
    }
}

TEST(VerdictTest, RunPassesOnlyWhenEveryMeasurementPasses) {
    // Both start with the default outcome, which has to be Pass for the first expectation to hold.
    Measurement pass, fail;
    fail.outcome = Outcome::Fail;
    EXPECT_EQ(RunOutcome({pass, pass}), Outcome::Pass);
    EXPECT_EQ(RunOutcome({pass, fail}), Outcome::Fail);
    // A run that measured nothing has not shown anything passes.
    EXPECT_EQ(RunOutcome({}), Outcome::Fail);
}

TEST(VerdictTest, SpreadOfTheRepeatsPerPortAndSegment) {
    auto sensitivity = [](int port, int segment, std::optional<double> value) {
        Measurement m;
        m.name = "sensitivity";
        m.port = port;
        m.segment = segment;
        m.value = value;
        return m;
    };
    // The two segments are interleaved, so repeats must be grouped by port and segment, not by
    // being neighbours.
    const std::vector<SensitivityStatistics> s = RepeatStatistics(
        {sensitivity(1, 0, -91.0), sensitivity(1, 5, -79.0), sensitivity(1, 0, -90.0),
         sensitivity(1, 5, std::nullopt), sensitivity(1, 0, -90.5)});
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].segment, 0);
    EXPECT_EQ(s[0].runs, 3);
    // Mean of -91, -90 and -90.5. The deviations -0.5, 0.5 and 0 give squares summing to 0.5;
    // divided by 3 - 1 and rooted, that is 0.5 dB.
    EXPECT_DOUBLE_EQ(s[0].meanDbm, -90.5);
    EXPECT_DOUBLE_EQ(s[0].stddevDb, 0.5);  // sample standard deviation
    EXPECT_DOUBLE_EQ(s[0].minDbm, -91.0);
    EXPECT_DOUBLE_EQ(s[0].maxDbm, -90.0);
    // The repeat that found none counts as run, not as a value.
    EXPECT_EQ(s[1].runs, 2);
    EXPECT_EQ(s[1].found, 1);
    // A single value leaves n - 1 = 0 as divisor, so the spread has to be given as 0 instead of
    // NaN.
    EXPECT_DOUBLE_EQ(s[1].stddevDb, 0.0);
}

}  // namespace
}  // namespace bench_tool
