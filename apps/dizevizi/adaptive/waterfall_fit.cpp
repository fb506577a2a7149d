#include "adaptive/waterfall_fit.h"

#include <algorithm>
#include <cmath>

namespace bench_tool {

namespace {

// Logit span of the waterfall width: 90 % PER down to 1 % PER.
const double kWidthLogits = std::log(9.0) + std::log(99.0);
// Faint penalty on b^2 / 2 (b in logits per dB; a real waterfall has |b| of
// 1 to 10): it keeps a curve with no level on its slope finite.
constexpr double kSteepnessPenalty = 1e-3;
constexpr int kNewtonIterations = 100;
// How far from the estimate the interval ends are looked for, dB.
constexpr double kIntervalReachDb = 50.0;

double Logit(double p) {
    return std::log(p / (1.0 - p));
}

double LogSigmoid(double z) {
    return z >= 0.0 ? -std::log1p(std::exp(-z)) : z - std::log1p(std::exp(z));
}

double Sigmoid(double z) {
    return z >= 0.0 ? 1.0 / (1.0 + std::exp(-z)) : std::exp(z) / (1.0 + std::exp(z));
}

// The counted levels relative to their packet-weighted mean.
struct Data {
    std::vector<double> x, n, e;
    double centre = 0.0;
    // The slope's prior: its mean and weight (one over its variance); a
    // weight of 0 is none.
    double priorB = 0.0, priorWeight = 0.0;
};

// The slope's prior of a model, into the data it is fitted to.
void SetSlopePrior(Data& d, const WaterfallModel& model) {
    if (!(model.priorScaleDb > 0.0) || !(model.priorScaleSpread > 0.0) || model.fixedScaleDb > 0.0)
        return;
    d.priorB = -1.0 / model.priorScaleDb;
    const double sd = std::fabs(d.priorB) * model.priorScaleSpread;
    d.priorWeight = 1.0 / (sd * sd);
}

Data Centred(const std::vector<CountedLevel>& counted) {
    Data d;
    double sum = 0.0, weight = 0.0;
    for (const CountedLevel& c : counted) {
        if (c.sent <= 0) continue;
        sum += c.levelDbm * static_cast<double>(c.sent);
        weight += static_cast<double>(c.sent);
    }
    d.centre = weight > 0.0 ? sum / weight : 0.0;
    for (const CountedLevel& c : counted) {
        if (c.sent <= 0) continue;
        d.x.push_back(c.levelDbm - d.centre);
        d.n.push_back(static_cast<double>(c.sent));
        d.e.push_back(static_cast<double>(std::min(std::max<int64_t>(c.errors, 0), c.sent)));
    }
    return d;
}

// Log-likelihood of logit(PER) = a + b (x - u), penalty included.
double LogLik(const Data& d, double a, double b, double u = 0.0) {
    double sum =
        -0.5 * kSteepnessPenalty * b * b - 0.5 * d.priorWeight * (b - d.priorB) * (b - d.priorB);
    for (size_t i = 0; i < d.x.size(); ++i) {
        const double eta = a + b * (d.x[i] - u);
        sum += d.e[i] * LogSigmoid(eta) + (d.n[i] - d.e[i]) * LogSigmoid(-eta);
    }
    return sum;
}

// Newton's method on the concave log-likelihood over a and b, halving a step
// that would not climb.
void MaximiseBoth(const Data& d, double& a, double& b) {
    double current = LogLik(d, a, b);
    for (int it = 0; it < kNewtonIterations; ++it) {
        double ga = 0.0, gb = -kSteepnessPenalty * b - d.priorWeight * (b - d.priorB);
        double haa = 0.0, hab = 0.0, hbb = kSteepnessPenalty + d.priorWeight;
        for (size_t i = 0; i < d.x.size(); ++i) {
            const double p = Sigmoid(a + b * d.x[i]);
            const double r = d.e[i] - d.n[i] * p;
            const double w = d.n[i] * p * (1.0 - p);
            ga += r;
            gb += r * d.x[i];
            haa += w;
            hab += w * d.x[i];
            hbb += w * d.x[i] * d.x[i];
        }
        const double det = haa * hbb - hab * hab;
        if (!(det > 0.0)) return;
        const double da = (hbb * ga - hab * gb) / det;
        const double db = (haa * gb - hab * ga) / det;
        double t = 1.0, next = current;
        for (int half = 0; half < 40; ++half, t *= 0.5) {
            next = LogLik(d, a + t * da, b + t * db);
            if (next >= current) break;
        }
        if (next < current) return;
        a += t * da;
        b += t * db;
        const bool settled = next - current < 1e-10 && std::fabs(t * da) + std::fabs(t * db) < 1e-9;
        current = next;
        if (settled) return;
    }
}

// The same with one parameter: the intercept `a` when `which` is 0, the
// slope `b` of a curve held at (u, a) when it is 1.
void MaximiseOne(const Data& d, double& a, double& b, double u, int which) {
    double current = LogLik(d, a, b, u);
    for (int it = 0; it < kNewtonIterations; ++it) {
        double g = which == 0 ? 0.0 : -kSteepnessPenalty * b - d.priorWeight * (b - d.priorB);
        double h = which == 0 ? 0.0 : kSteepnessPenalty + d.priorWeight;
        for (size_t i = 0; i < d.x.size(); ++i) {
            const double x = d.x[i] - u;
            const double p = Sigmoid(a + b * x);
            const double dx = which == 0 ? 1.0 : x;
            g += (d.e[i] - d.n[i] * p) * dx;
            h += d.n[i] * p * (1.0 - p) * dx * dx;
        }
        if (!(h > 0.0)) return;
        const double step = g / h;
        double t = 1.0, next = current;
        for (int half = 0; half < 40; ++half, t *= 0.5) {
            next = which == 0 ? LogLik(d, a + t * step, b, u) : LogLik(d, a, b + t * step, u);
            if (next >= current) break;
        }
        if (next < current) return;
        (which == 0 ? a : b) += t * step;
        const bool settled = next - current < 1e-10 && std::fabs(t * step) < 1e-9;
        current = next;
        if (settled) return;
    }
}

// Highest log-likelihood of a curve through the limit at u (relative to the
// centre): the profile over the slope, or the held slope's value.
double Profile(const Data& d, double limitLogit, double u, double b, bool scaleFree) {
    double held = limitLogit;
    if (scaleFree) MaximiseOne(d, held, b, u, 1);
    return LogLik(d, held, b, u);
}

// Where the profile falls `drop` below its top on the side `direction` (+1
// or -1) of the estimate u0.
double IntervalEnd(const Data& d, double limitLogit, double u0, double b0, double top, double drop,
                   bool scaleFree, double direction, double stepDb) {
    auto below = [&](double u) { return top - Profile(d, limitLogit, u, b0, scaleFree) > drop; };
    double inside = u0, outside = u0;
    double reach = stepDb;
    for (;;) {
        outside = u0 + direction * reach;
        if (below(outside)) break;
        inside = outside;
        if (reach >= kIntervalReachDb) return outside;
        reach = std::min(2.0 * reach, kIntervalReachDb);
    }
    for (int it = 0; it < 50 && std::fabs(outside - inside) > 1e-4; ++it) {
        const double mid = 0.5 * (inside + outside);
        (below(mid) ? outside : inside) = mid;
    }
    return 0.5 * (inside + outside);
}

}  // namespace

double WaterfallWidthDb(double scaleDb) {
    return scaleDb * kWidthLogits;
}

double WaterfallScaleDb(double widthDb) {
    return widthDb / kWidthLogits;
}

double NormalQuantile(double confidence) {
    // Bisection on the two-sided tail erfc(z / sqrt 2) = 1 - confidence.
    const double tail = 1.0 - confidence;
    double low = 0.0, high = 40.0;
    for (int it = 0; it < 200; ++it) {
        const double mid = 0.5 * (low + high);
        (std::erfc(mid / std::sqrt(2.0)) > tail ? low : high) = mid;
    }
    return 0.5 * (low + high);
}

WaterfallFit FitWaterfall(const std::vector<CountedLevel>& counted, const WaterfallModel& model) {
    WaterfallFit fit;
    Data d = Centred(counted);
    SetSlopePrior(d, model);
    if (d.x.empty()) return fit;
    const bool scaleFree = !(model.fixedScaleDb > 0.0);
    if (scaleFree) {
        const auto [lo, hi] = std::minmax_element(d.x.begin(), d.x.end());
        if (*hi - *lo < 1e-6) return fit;
    }
    double errors = 0.0, sent = 0.0;
    for (size_t i = 0; i < d.x.size(); ++i) {
        errors += d.e[i];
        sent += d.n[i];
    }
    const double mean = std::min(std::max(errors / sent, 1e-3), 1.0 - 1e-3);
    double a = Logit(mean);
    double b = scaleFree ? -1.0 : -1.0 / model.fixedScaleDb;
    if (scaleFree)
        MaximiseBoth(d, a, b);
    else
        MaximiseOne(d, a, b, 0.0, 0);
    if (!(b < 0.0) || !std::isfinite(a) || !std::isfinite(b)) return fit;

    const double limitLogit = Logit(model.limit);
    const double u0 = (limitLogit - a) / b;
    fit.a = a;
    fit.b = b;
    fit.centreDbm = d.centre;
    fit.sensitivityDbm = d.centre + u0;
    fit.scaleDb = -1.0 / b;
    fit.logLikelihood = LogLik(d, a, b);
    const double z = NormalQuantile(model.confidence);
    const double drop = 0.5 * z * z;
    const double stepDb = std::max(0.05, std::min(fit.scaleDb, 2.0));
    fit.lowDbm = d.centre + IntervalEnd(d, limitLogit, u0, b, fit.logLikelihood, drop, scaleFree,
                                        -1.0, stepDb);
    fit.highDbm = d.centre + IntervalEnd(d, limitLogit, u0, b, fit.logLikelihood, drop, scaleFree,
                                         1.0, stepDb);
    fit.ok = true;
    return fit;
}

double PredictedError(const std::vector<CountedLevel>& counted, const WaterfallFit& fit,
                      const WaterfallModel& model, const std::vector<double>& levels,
                      int64_t packets) {
    Data prior;
    SetSlopePrior(prior, model);
    double haa = 0.0, hab = 0.0, hbb = kSteepnessPenalty + prior.priorWeight;
    auto add = [&](double level, double n) {
        const double x = level - fit.centreDbm;
        const double p = Sigmoid(fit.a + fit.b * x);
        const double w = n * p * (1.0 - p);
        haa += w;
        hab += w * x;
        hbb += w * x * x;
    };
    for (const CountedLevel& c : counted) add(c.levelDbm, static_cast<double>(c.sent));
    for (double level : levels) add(level, static_cast<double>(packets));
    if (model.fixedScaleDb > 0.0)
        return haa > 0.0 ? 1.0 / std::sqrt(haa * fit.b * fit.b) : HUGE_VAL;
    const double det = haa * hbb - hab * hab;
    if (!(det > 0.0)) return HUGE_VAL;
    // s = centre + (logit(limit) - a) / b
    const double ga = -1.0 / fit.b;
    const double gb = -(Logit(model.limit) - fit.a) / (fit.b * fit.b);
    const double var = (hbb * ga * ga - 2.0 * hab * ga * gb + haa * gb * gb) / det;
    return var > 0.0 ? std::sqrt(var) : HUGE_VAL;
}

}  // namespace bench_tool
