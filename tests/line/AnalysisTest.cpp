// The line's analyses on rows made here: the CUSUM's design against its
// false-alarm rate, drift alarms on the port that moved only, and the
// golden unit's deviations and the offsets that take them away.
#include <gtest/gtest.h>

#include <random>

#include "analysis/correlate.h"
#include "analysis/cusum.h"
#include "analysis/drift.h"

namespace line_test {
namespace {

using line::SensitivityRow;

SensitivityRow Row(const std::string& station, int port, const std::string& dut, double value) {
    SensitivityRow r;
    r.stationId = station;
    r.port = port;
    r.segment = 0;
    r.rateMbps = 6.0;
    r.dutId = dut;
    r.product = "P1";
    r.measured = true;
    r.valueDbm = value;
    r.outcome = "pass";
    return r;
}

TEST(CusumTest, TheThresholdGivesTheStatedRunLengthAndTheKnownDelays) {
    // The delays a 0.5 dB shift takes at 0.5 and 1 dB of DUT spread and
    // 1 in 10 000 false alarms (one side): about 15 and 50 DUTs.
    const double h1 = line::CusumThreshold(0.5, 1e4), h2 = line::CusumThreshold(0.25, 1e4);
    EXPECT_NEAR(line::CusumRunLength(0.5, h1, 0.0), 1e4, 1.0);
    EXPECT_NEAR(line::CusumRunLength(0.5, h1, 1.0), 15.0, 1.5);
    EXPECT_NEAR(line::CusumRunLength(0.25, h2, 0.5), 51.0, 5.0);

    // Simulated in-control values: the false alarms stay at the rate asked.
    line::DriftSettings s;
    const line::DriftDesign d = line::DesignFor(s, 0.5);
    std::mt19937_64 draw(3);
    std::normal_distribution<double> normal;
    line::OneSidedCusum up(d.k, d.h), down(d.k, d.h);
    int alarms = 0;
    constexpr int kValues = 400000;
    for (int i = 0; i < kValues; ++i) {
        const double z = normal(draw);
        alarms += up.Add(z) + down.Add(-z);
    }
    EXPECT_LE(alarms, 2.0 * kValues * s.falseAlarmsPerDut) << alarms;
}

TEST(DriftTest, OnlyThePortThatMovedAlarmsSoonAfterItMovedWithItsShift) {
    std::mt19937_64 draw(8);
    std::normal_distribution<double> spread(0.0, 0.5);
    std::vector<SensitivityRow> rows;
    for (int n = 1; n <= 600; ++n)
        for (int s = 1; s <= 5; ++s) {
            const double drift = s == 3 && n > 300 ? 0.5 : 0.0;
            rows.push_back(Row("st-" + std::to_string(s), 1, "d", -90.0 + spread(draw) + drift));
        }
    // Over 3000 DUT-ports, 1 false alarm in 10^6 DUTs keeps the quiet
    // ports quiet whatever the draws (at 1 in 10^4 one alarms in four lines).
    line::DriftSettings settings;
    settings.falseAlarmsPerDut = 1e-6;
    line::DriftDesign design;
    const std::vector<line::Alarm> alarms = line::DetectDrift(rows, settings, design);
    EXPECT_NEAR(design.spreadDb, 0.5, 0.05);
    ASSERT_EQ(alarms.size(), 1u);
    EXPECT_EQ(alarms[0].stationId, "st-3");
    EXPECT_GT(alarms[0].dutCount, 300);
    EXPECT_LT(alarms[0].dutCount, 300 + 4 * design.expectedDelay);
    EXPECT_NEAR(alarms[0].shiftDb, 0.5, 0.3);
}

// A quiet line at 1 dB of spread: the whole detector, the levels relearned
// after its false alarms included, stays within the stated rate (a level
// learned from the DUTs after each false alarm doubled it).
TEST(DriftTest, AQuietLineAlarmsAtMostAtTheStatedRate) {
    std::mt19937_64 draw(21);
    std::normal_distribution<double> spread(0.0, 1.0);
    std::vector<SensitivityRow> rows;
    constexpr int kStations = 8, kDuts = 25000;
    for (int n = 1; n <= kDuts; ++n)
        for (int s = 1; s <= kStations; ++s)
            rows.push_back(Row("st-" + std::to_string(s), 1, "d", -90.0 + spread(draw)));
    line::DriftSettings settings;
    line::DriftDesign design;
    const size_t alarms = line::DetectDrift(rows, settings, design).size();
    EXPECT_LE(alarms, 1.2 * settings.falseAlarmsPerDut * kStations * kDuts) << alarms;
}

// A port that reads a little off the line from the start (a path error
// less than the shift, no correlation applied) alarms once or twice, then
// is watched at its own level: it does not alarm on and on.
TEST(DriftTest, APortALittleOffTheLineGetsItsOwnLevel) {
    std::mt19937_64 draw(4);
    std::normal_distribution<double> spread(0.0, 0.5);
    std::vector<SensitivityRow> rows;
    for (int n = 1; n <= 4000; ++n)
        for (int s = 1; s <= 5; ++s)
            rows.push_back(Row("st-" + std::to_string(s), 1, "d",
                               -90.0 + spread(draw) + (s == 2 ? 0.15 : 0.0)));
    line::DriftSettings settings;
    line::DriftDesign design;
    int onIt = 0;
    for (const line::Alarm& a : line::DetectDrift(rows, settings, design))
        onIt += a.stationId == "st-2";
    EXPECT_LE(onIt, 2);
}

// A port's calibration is what it reads off the line: the tool plays it as
// the port's offset and takes it off the levels read back.
TEST(CorrelateTest, EachStationPortGetsItsDeviationAsItsCalibration) {
    std::vector<SensitivityRow> rows;
    const double error[3][2] = {{0.3, -0.2}, {0.0, 0.1}, {-0.4, 0.0}};
    for (int run = 0; run < 4; ++run)
        for (int s = 0; s < 3; ++s)
            for (int p = 0; p < 2; ++p) {
                rows.push_back(Row("st-" + std::to_string(s + 1), p + 1, "G", -90.0 + error[s][p]));
                rows.push_back(Row("st-" + std::to_string(s + 1), p + 1, "other", -80.0));
            }
    line::Correlation c;
    std::string why;
    ASSERT_TRUE(line::Correlate(rows, "G", c, why)) << why;
    ASSERT_EQ(c.ports.size(), 6u);
    // The reference is the median station port (0.0 here).
    for (const line::PortDeviation& p : c.ports)
        EXPECT_NEAR(p.deviationDb, error[p.stationId[3] - '1'][p.port - 1], 1e-9) << p.stationId;
    const nlohmann::json file = line::OffsetFile(c);
    std::array<double, 4> o{};
    ASSERT_TRUE(line::OffsetsOfStation(file, "st-1", o, why)) << why;
    EXPECT_DOUBLE_EQ(o[0], 0.3);
    EXPECT_DOUBLE_EQ(o[1], -0.2);
    EXPECT_DOUBLE_EQ(o[2], 0.0);

    struct Case {
        std::string station;
        const char* why;
    };
    for (const Case& k :
         {Case{"st-9", "no offsets for station \"st-9\""}, Case{"", "the file holds 3 stations"}}) {
        EXPECT_FALSE(line::OffsetsOfStation(file, k.station, o, why));
        EXPECT_NE(why.find(k.why), std::string::npos) << why;
    }
    EXPECT_FALSE(line::Correlate(rows, "nobody", c, why));
}

}  // namespace
}  // namespace line_test
