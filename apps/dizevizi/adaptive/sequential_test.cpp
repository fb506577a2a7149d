#include "adaptive/sequential_test.h"

#include <algorithm>
#include <cmath>

namespace bench_tool {

namespace {

// log P(X = k) for X binomial(n, p), 0 < p < 1.
double LogBinomial(int64_t n, int64_t k, double p) {
    const double dn = static_cast<double>(n), dk = static_cast<double>(k);
    return std::lgamma(dn + 1.0) - std::lgamma(dk + 1.0) - std::lgamma(dn - dk + 1.0) +
           dk * std::log(p) + (dn - dk) * std::log1p(-p);
}

// Whether a test of n packets with some error threshold meets both risks;
// the threshold goes to `maxErrors`.
bool Meets(int64_t n, double good, double bad, double risk, int64_t& maxErrors) {
    // The smallest c with P(X > c | good) <= risk, summing the lower tail.
    double below = 0.0;
    int64_t c = 0;
    for (; c <= n; ++c) {
        below += std::exp(LogBinomial(n, c, good));
        if (1.0 - below <= risk) break;
    }
    double passBad = 0.0;
    for (int64_t k = 0; k <= c && k <= n; ++k) passBad += std::exp(LogBinomial(n, k, bad));
    maxErrors = c;
    return passBad <= risk;
}

}  // namespace

const char* DecisionText(Decision d) {
    switch (d) {
        case Decision::Pass:
            return "pass";
        case Decision::Fail:
            return "fail";
        case Decision::Undecided:
            break;
    }
    return "undecided";
}

FixedCountTest FixedCount(double good, double bad, double risk) {
    FixedCountTest t;
    int64_t c = 0;
    int64_t high = 1;
    while (!Meets(high, good, bad, risk, c)) {
        if (high > (int64_t{1} << 30)) return t;
        high *= 2;
    }
    int64_t low = high / 2;
    while (high - low > 1) {
        const int64_t mid = low + (high - low) / 2;
        (Meets(mid, good, bad, risk, c) ? high : low) = mid;
    }
    Meets(high, good, bad, risk, c);
    t.packets = high;
    t.maxErrors = c;
    return t;
}

SequentialTest::SequentialTest(double good, double bad, double risk, int64_t maxPackets)
    : errorWeight_(std::log(bad / good)),
      packetWeight_(std::log1p(-bad) - std::log1p(-good)),
      failBound_(std::log((1.0 - risk) / risk)),
      passBound_(std::log(risk / (1.0 - risk))),
      maxPackets_(maxPackets > 0 ? maxPackets : 3 * FixedCount(good, bad, risk).packets),
      firstRound_(static_cast<int64_t>(std::ceil(passBound_ / packetWeight_))) {
    firstRound_ = std::min(std::max<int64_t>(firstRound_, 1), maxPackets_);
}

double SequentialTest::LogRatio(int64_t sent, int64_t errors) const {
    return static_cast<double>(errors) * errorWeight_ +
           static_cast<double>(sent - errors) * packetWeight_;
}

bool SequentialTest::Crossed(int64_t sent, int64_t errors) const {
    const double ratio = LogRatio(sent, errors);
    return ratio >= failBound_ || ratio <= passBound_;
}

Decision SequentialTest::Decide(int64_t sent, int64_t errors) const {
    const double ratio = LogRatio(sent, errors);
    if (ratio >= failBound_) return Decision::Fail;
    if (ratio <= passBound_) return Decision::Pass;
    if (sent < maxPackets_) return Decision::Undecided;
    return ratio > 0.5 * (failBound_ + passBound_) ? Decision::Fail : Decision::Pass;
}

int64_t SequentialTest::NextRound(int64_t sent, int64_t errors) const {
    const int64_t left = maxPackets_ - sent;
    if (left <= 0) return 0;
    if (sent == 0) return std::min(firstRound_, left);
    // The PER seen so far, drawn a little towards the middle so that a first
    // round without errors still predicts a finite count.
    const double per = (static_cast<double>(errors) + 0.5) / (static_cast<double>(sent) + 1.0);
    const double drift = per * errorWeight_ + (1.0 - per) * packetWeight_;
    const double ratio = LogRatio(sent, errors);
    const double distance = drift > 0.0 ? failBound_ - ratio : ratio - passBound_;
    const double least = std::max(1.0, 0.1 * static_cast<double>(firstRound_));
    double wanted = std::fabs(drift) > 1e-12 ? distance / std::fabs(drift) : HUGE_VAL;
    // A round at most doubles the count, so that a PER misjudged from few
    // packets costs no more than the packets already spent.
    const double most = std::min(static_cast<double>(left), 2.0 * static_cast<double>(sent) +
                                                                static_cast<double>(firstRound_));
    wanted = std::max(least, std::min(wanted, most));
    wanted = std::min(wanted, static_cast<double>(left));
    return static_cast<int64_t>(std::ceil(wanted));
}

}  // namespace bench_tool
