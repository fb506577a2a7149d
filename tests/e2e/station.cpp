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
        if (lo.perPercent >= 10.0 && hi.perPercent < 10.0) {
            double f = (lo.perPercent - 10.0) / (lo.perPercent - hi.perPercent);
            return lo.levelDbm + f * (hi.levelDbm - lo.levelDbm);
        }
    }
    return std::numeric_limits<double>::quiet_NaN();
}

std::vector<PerPoint> ReadCurve(Reader reader, int test, int port) {
    double level[200][4] = {};
    int sent[200] = {}, received[200] = {}, steps = 0;
    double power1[200] = {}, power2[200] = {}, per[200] = {};
    int rc = -1;
    switch (reader) {
        case Reader::Generic:
            rc = HXEXT_MpsGetRxPerResults(test, level, sent, received, per, &steps);
            break;
        case Reader::Pb:
            rc = HXEXT_MpsGetRxPerResults_PB(test, level, sent, received, power1, power2, per,
                                             &steps);
            break;
        case Reader::Et:
            rc = HXEXT_MpsGetRxPerResults_ET(test, level, sent, received, power1, power2, per,
                                             &steps);
            break;
    }
    EXPECT_EQ(rc, 0);
    std::vector<PerPoint> curve;
    for (int k = 0; k < steps; ++k) {
        EXPECT_GT(sent[k], 0) << "step " << k;
        curve.push_back({level[k][port], per[k]});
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
    return 10.0 * std::log10(sum / static_cast<double>(count));
}

}  // namespace e2e
