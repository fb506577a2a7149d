/*
 * Turns result entries and captured samples into numbers a test can compare. ReadResults fetches
 * one entry through the chosen reader, ReadCurve reduces it to level and PER pairs for one port,
 * and TenPercentCrossing takes such pairs to a sensitivity. The bench helpers work on their own
 * copy, so the caller's bench keeps its faults as they were.
 */
#include "station.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace e2e {

double TenPercentCrossing(std::vector<PerPoint> curve) {
    std::sort(curve.begin(), curve.end(),
              [](const PerPoint& a, const PerPoint& b) { return a.levelDbm < b.levelDbm; });
    for (size_t k = 1; k < curve.size(); ++k) {
        const PerPoint& lo = curve[k - 1];
        const PerPoint& hi = curve[k];
        // A point at exactly 10 % counts as the lower end and gives its own level. With 20 % at
        // -91 dBm and 5 % at -90 dBm, f is 10/15 and the result -90.33 dBm.
        if (lo.perPercent >= 10.0 && hi.perPercent < 10.0) {
            double f = (lo.perPercent - 10.0) / (lo.perPercent - hi.perPercent);
            return lo.levelDbm + f * (hi.levelDbm - lo.levelDbm);
        }
    }
    return std::numeric_limits<double>::quiet_NaN();
}

PerResults ReadResults(Reader reader, int test) {
    PerResults r;
    switch (reader) {
        case Reader::Generic:
            // This reader has no power outputs, so power1 and power2 stay zero.
            r.rc = HXEXT_MpsGetRxPerResults(test, r.level, r.sent, r.received, r.per, &r.steps);
            break;
        case Reader::Pb:
            r.rc = HXEXT_MpsGetRxPerResults_PB(test, r.level, r.sent, r.received, r.power1,
                                               r.power2, r.per, &r.steps);
            break;
        case Reader::Et:
            r.rc = HXEXT_MpsGetRxPerResults_ET(test, r.level, r.sent, r.received, r.power1,
                                               r.power2, r.per, &r.steps);
            break;
    }
    return r;
}

std::vector<PerPoint> ReadCurve(Reader reader, int test, int port) {
    const PerResults r = ReadResults(reader, test);
    EXPECT_EQ(r.rc, 0);
    std::vector<PerPoint> curve;
    for (int k = 0; k < r.steps; ++k) {
        // An empty step fails the test, but its point still enters the curve.
        EXPECT_GT(r.sent[k], 0) << "step " << k;
        curve.push_back({r.level[k][port], r.per[k]});
    }
    return curve;
}

sim::Bench WithFailingCommands(sim::Bench bench, const char* prefix) {
    bench.faults.failCommandPrefix = prefix;
    return bench;
}

sim::Bench WithSpoiledReplies(sim::Bench bench, sim::ReplyFault fault, const char* prefix) {
    bench.faults.replyFault = fault;
    bench.faults.replyFaultPrefix = prefix;
    return bench;
}

double CapturePowerDbm(const duvedHndl& tester, size_t from, size_t count) {
    const DuvedCaptureData* data = tester.captureData;
    if (data == nullptr || count == 0 || from + count > static_cast<size_t>(data->length[0]))
        return -999.0;
    double sum = 0.0;
    for (size_t i = from; i < from + count; ++i)
        sum += data->real[0][i] * data->real[0][i] + data->imag[0][i] * data->imag[0][i];
    // A mean of 1.0 gives 0 dBm, 0.01 gives -20 dBm.
    return 10.0 * std::log10(sum / static_cast<double>(count));
}

}  // namespace e2e
