#include "information_bound.h"

#include <cmath>

namespace goals {

namespace {

constexpr double kZ95 = 1.959964;

double Sigmoid(double z) {
    return 1.0 / (1.0 + std::exp(-z));
}

// Variance of the crossing per packet (scale 1, crossing at 0) of the best
// two-level design: levels at logits u1, u2 with shares w, 1 - w.
double BestTwoLevelVariance(double limit) {
    const double l0 = std::log(limit / (1.0 - limit));
    // logit p(x) = l0 - x: a = l0, b = -1; the crossing s = (l0 - a) / b.
    const double a = l0, b = -1.0;
    const double ga = -1.0 / b, gb = 0.0;  // at the truth, l0 - a = 0
    double best = HUGE_VAL;
    for (double x1 = -8.0; x1 <= 8.0; x1 += 0.05)
        for (double x2 = x1 + 0.05; x2 <= 8.0; x2 += 0.05)
            for (double w = 0.05; w < 0.96; w += 0.05) {
                double haa = 0.0, hab = 0.0, hbb = 0.0;
                for (int k = 0; k < 2; ++k) {
                    const double x = k == 0 ? x1 : x2, share = k == 0 ? w : 1.0 - w;
                    const double p = Sigmoid(a + b * x);
                    const double i = share * p * (1.0 - p);
                    haa += i;
                    hab += i * x;
                    hbb += i * x * x;
                }
                const double det = haa * hbb - hab * hab;
                if (!(det > 1e-12)) continue;
                const double var = (hbb * ga * ga - 2.0 * hab * ga * gb + haa * gb * gb) / det;
                if (var < best) best = var;
            }
    return best;
}

}  // namespace

InformationBound BoundPackets(double scaleDb, double limit, double p95Db) {
    const double sd = p95Db / kZ95;
    InformationBound b;
    b.knownSlope = scaleDb * scaleDb / (0.25 * sd * sd);
    b.unknownSlope = BestTwoLevelVariance(limit) * scaleDb * scaleDb / (sd * sd);
    return b;
}

}  // namespace goals
