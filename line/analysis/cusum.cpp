/*
 * Relates a CUSUM's threshold to its mean run length, inverts that relation by bisection, and runs
 * the statistic itself one value at a time.
 */
#include "analysis/cusum.h"

#include <cmath>

namespace line {

namespace {
// Siegmund's correction of the threshold for the overshoot of a normal walk.
constexpr double kOvershoot = 1.166;
}  // namespace

double CusumRunLength(double k, double h, double mean) {
    const double delta = mean - k;
    const double b = h + kOvershoot;
    // The formula below tends to 0/0 here; its limit is b squared, about 26.7 for h = 4.
    if (std::fabs(delta) < 1e-9) return b * b;
    return (std::exp(-2.0 * delta * b) + 2.0 * delta * b - 1.0) / (2.0 * delta * delta);
}

double CusumThreshold(double k, double runLength) {
    double low = 0.0, high = 1.0;
    while (CusumRunLength(k, high, 0.0) < runLength) high *= 2.0;
    // Run length grows with h, and high always meets the target.
    for (int i = 0; i < 100; ++i) {
        const double mid = 0.5 * (low + high);
        (CusumRunLength(k, mid, 0.0) < runLength ? low : high) = mid;
    }
    return high;
}

bool OneSidedCusum::Add(double x) {
    ++count_;
    // A statistic at zero starts a new excursion with this value.
    if (s_ <= 0.0) {
        start_ = count_;
        length_ = 0;
        excursionSum_ = 0.0;
    }
    s_ = std::fmax(0.0, s_ + x - k_);
    ++length_;
    excursionSum_ += x;
    if (s_ <= h_) return false;
    alarmOnset_ = start_;
    alarmLength_ = length_;
    alarmSum_ = excursionSum_;
    s_ = 0.0;
    return true;
}

}  // namespace line
