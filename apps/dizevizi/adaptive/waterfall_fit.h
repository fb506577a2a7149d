// Maximum-likelihood fit of a PER waterfall to every packet counted: the
// packet error probability is logistic in the level,
//   logit(PER(L)) = logit(limit) - (L - sensitivity) / scale,
// so `sensitivity` is the level of the PER limit and `scale` (dB per logit
// unit) the steepness. The scale is fitted with the sensitivity, or held at a
// known value. The interval is the likelihood-ratio (profile) interval.
#pragma once

#include <cstdint>
#include <vector>

namespace bench_tool {

// Packets counted at one level (the level the DUT port received).
struct CountedLevel {
    double levelDbm = 0.0;
    int64_t sent = 0;
    int64_t errors = 0;  // sent minus received
};

struct WaterfallModel {
    double limit = 0.1;         // PER of the sensitivity, as a fraction
    double fixedScaleDb = 0.0;  // > 0: the scale is known and held
    double confidence = 0.95;   // of the interval
    // > 0: what the product's DUTs say of the scale, as a normal prior on
    // the slope with this relative spread (a free scale only).
    double priorScaleDb = 0.0;
    double priorScaleSpread = 0.0;
};

struct WaterfallFit {
    bool ok = false;  // false: too little information for a fit (see below)
    double sensitivityDbm = 0.0;
    double scaleDb = 0.0;
    double lowDbm = 0.0, highDbm = 0.0;  // the interval of the sensitivity
    double logLikelihood = 0.0;
    // Linear predictor logit(PER) = a + b * (L - centreDbm), kept for planning.
    double a = 0.0, b = 0.0, centreDbm = 0.0;
};

// The level span from 90 % to 1 % PER of a waterfall of the given scale, and
// back: the width the simulated DUT is described with.
double WaterfallWidthDb(double scaleDb);
double WaterfallScaleDb(double widthDb);

// Fits the model to the counted levels. Not ok when nothing was sent, when
// every level lies within 1e-6 dB of one another while the scale is free, or
// when the fitted PER does not fall with the level. A curve that jumps from
// no errors to all errors between two levels (no level in between) has no
// finite maximum; a faint penalty on the steepness keeps the fit finite there
// and leaves every curve with errors on its slope practically unchanged.
WaterfallFit FitWaterfall(const std::vector<CountedLevel>& counted, const WaterfallModel& model);

// Standard error of the sensitivity the fit predicts once `packets` more are
// counted at each of `levels` (the Fisher information at the fitted curve).
double PredictedError(const std::vector<CountedLevel>& counted, const WaterfallFit& fit,
                      const WaterfallModel& model, const std::vector<double>& levels,
                      int64_t packets);

// The two-sided normal quantile and the chi-square(1) quantile of a
// confidence level: 1.96 and 3.84 for 95 %.
double NormalQuantile(double confidence);

}  // namespace bench_tool
