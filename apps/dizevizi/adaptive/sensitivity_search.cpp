#include "adaptive/sensitivity_search.h"

#include <algorithm>
#include <cmath>

#include "plan/sweep_entry.h"

namespace bench_tool {

namespace {

// The planned interval is aimed a little inside the precision: the fit the
// plan starts from is itself uncertain.
constexpr double kAimShare = 0.7;
constexpr double kMinSpacingDb = 0.25;
constexpr double kMaxSpacingDb = 1.0;
constexpr int kLevelsPerRound = 3;
// The first round placed from a prior covers the product's DUTs this many
// spreads either side of their median, and this many waterfall scales more
// so that the PER crosses the limit inside it.
constexpr double kPriorSpreads = 2.5;
constexpr double kPriorScales = 1.5;
// Its levels are a scale apart, within these bounds; a round of more levels
// than kMostPriorLevels spaces them wider.
constexpr double kLeastPriorSpacingDb = 0.1;
constexpr double kMostPriorSpacingDb = 0.5;
constexpr size_t kMostPriorLevels = 40;
// A locating round: this spacing at least, and the coarse round's packets.
constexpr double kLocateSpacingDb = 0.5;
// How often a round planned to end the search needs one more (its fit
// predicted from a supposed waterfall, the interval itself random).
constexpr double kMoreRoundShare = 0.2;
// The packet count of a step record is a 16-bit field.
constexpr int64_t kMaxStepPackets = 65535;

// The larger distance from the estimate to an interval end.
double HalfWidth(const WaterfallFit& fit) {
    return std::max(fit.highDbm - fit.sensitivityDbm, fit.sensitivityDbm - fit.lowDbm);
}

std::vector<CurvePoint> Points(const std::vector<CountedLevel>& counted) {
    std::vector<CurvePoint> points;
    for (const CountedLevel& c : counted)
        if (c.sent > 0)
            points.push_back(
                {c.levelDbm, 100.0 * static_cast<double>(c.errors) / static_cast<double>(c.sent)});
    return points;
}

enum class Verdict { Done, More, Widen };

// Judges one target after a round: whether it needs no further round, one
// more around the fit, or the coarse round over the whole range (a round
// placed from the prior that did not see the PER cross the limit).
Verdict Judge(const std::vector<CountedLevel>& counted, bool locating, bool coarseDone,
              const SearchSettings& s, TargetOutcome& o) {
    const Sensitivity coarse = FindSensitivity(Points(counted), 100.0 * s.model.limit);
    if (locating && coarse.kind != Sensitivity::Kind::Found) {
        o.kind = coarse.kind;
        return coarseDone ? Verdict::Done : Verdict::Widen;
    }
    o.fit = FitWaterfall(counted, s.model);
    o.kind = Sensitivity::Kind::Found;
    if (!o.fit.ok) return Verdict::Done;
    o.precise = HalfWidth(o.fit) <= s.precisionDb;
    return o.precise || o.packets >= s.maxPackets ? Verdict::Done : Verdict::More;
}

// A waterfall of `scaleDb` whose PER limit lies at `truthDbm`, as a fit the
// information of a planned round is predicted from.
WaterfallFit Supposed(double truthDbm, double scaleDb, const WaterfallModel& model) {
    WaterfallFit f;
    f.ok = true;
    f.sensitivityDbm = f.centreDbm = truthDbm;
    f.scaleDb = scaleDb;
    f.a = std::log(model.limit / (1.0 - model.limit));
    f.b = -1.0 / scaleDb;
    return f;
}

// The fewest packets per level (from `least`) with which every supposed
// waterfall reaches the aimed interval from the levels alone; the 16-bit
// most when none does.
int64_t PacketsToReach(const std::vector<WaterfallFit>& supposed, const std::vector<double>& levels,
                       const SearchSettings& s, int64_t least) {
    const double z = NormalQuantile(s.model.confidence);
    const double aim = kAimShare * s.precisionDb;
    auto reaches = [&](int64_t n) {
        for (const WaterfallFit& f : supposed)
            if (z * PredictedError({}, f, s.model, levels, n) > aim) return false;
        return true;
    };
    int64_t lowN = least, highN = kMaxStepPackets;
    if (reaches(lowN)) return lowN;
    if (!reaches(highN)) return highN;
    while (highN - lowN > 1) {
        const int64_t mid = lowN + (highN - lowN) / 2;
        (reaches(mid) ? highN : lowN) = mid;
    }
    return highN;
}

// Levels from `high` down to `low`, `spacing` apart (at least two).
std::vector<double> Spread(double high, double low, double spacing) {
    const int count = std::max(2, 1 + static_cast<int>(std::floor((high - low) / spacing + 1e-9)));
    const double step = (high - low) / (count - 1);
    std::vector<double> levels;
    for (int k = 0; k < count; ++k) levels.push_back(high - step * k);
    return levels;
}

// The fit the next round is planned from: the same crossing, with the scale
// no steeper than a quarter of the first round's step. A first round that
// saw the PER jump between two of its levels cannot tell a steeper curve
// from a jump, and a fit that steep would predict far too few packets.
WaterfallFit PlanningFit(const WaterfallFit& fit, const SearchSettings& s) {
    const double least = 0.25 * s.searchStepDb;
    if (fit.scaleDb >= least) return fit;
    WaterfallFit planned = fit;
    planned.scaleDb = least;
    planned.b = -1.0 / least;
    const double limitLogit = std::log(s.model.limit / (1.0 - s.model.limit));
    planned.a = limitLogit - planned.b * (fit.sensitivityDbm - fit.centreDbm);
    return planned;
}

}  // namespace

std::vector<double> SearchLevels(const SearchSettings& s) {
    SweepEntry e;
    e.start = s.fromDbm;
    e.stop = s.toDbm;
    e.step = s.searchStepDb;
    return PlannedLevels(e);
}

TargetRound NextRound(size_t target, const std::vector<CountedLevel>& counted,
                      const WaterfallFit& measured, const SearchSettings& s, int64_t used) {
    const WaterfallFit fit = PlanningFit(measured, s);
    TargetRound round;
    round.target = target;
    const int64_t left = (s.maxPackets - used) / kLevelsPerRound;
    if (left < s.minStepPackets) return round;

    double spacing = std::min(std::max(fit.scaleDb, kMinSpacingDb), kMaxSpacingDb);
    double centre = fit.sensitivityDbm;
    if (measured.scaleDb < fit.scaleDb) {
        // A jump: the crossing may lie anywhere in the interval, so the
        // round covers it.
        centre = 0.5 * (measured.lowDbm + measured.highDbm);
        spacing = std::min(std::max(0.5 * (measured.highDbm - measured.lowDbm), kMinSpacingDb),
                           kMaxSpacingDb);
    }
    const double high = std::max(s.fromDbm, s.toDbm), low = std::min(s.fromDbm, s.toDbm);
    if (high - low >= 2.0 * spacing)
        centre = std::min(std::max(centre, low + spacing), high - spacing);
    else
        centre = 0.5 * (high + low);
    for (int k = 0; k < kLevelsPerRound; ++k) round.levels.push_back(centre + spacing * (1.0 - k));

    const double z = NormalQuantile(s.model.confidence);
    const double aim = kAimShare * s.precisionDb;
    auto reaches = [&](int64_t n) {
        return z * PredictedError(counted, fit, s.model, round.levels, n) <= aim;
    };
    int64_t lowN = std::max(s.minStepPackets, s.leastStepPackets), highN = std::max(left, lowN);
    if (reaches(lowN)) {
        highN = lowN;
    } else if (reaches(highN)) {
        while (highN - lowN > 1) {
            const int64_t mid = lowN + (highN - lowN) / 2;
            (reaches(mid) ? highN : lowN) = mid;
        }
    }
    round.packets = static_cast<int>(std::min<int64_t>(highN, kMaxStepPackets));
    return round;
}

TargetRound PriorRound(size_t target, const Prior& prior, const SearchSettings& s) {
    const double scale =
        s.model.fixedScaleDb > 0.0 ? s.model.fixedScaleDb : WaterfallScaleDb(prior.widthDb);
    const double top = std::max(s.fromDbm, s.toDbm), bottom = std::min(s.fromDbm, s.toDbm);
    const double half = kPriorSpreads * prior.spreadDb + kPriorScales * scale;
    double high = std::min(top, prior.centreDbm + half);
    double low = std::max(bottom, prior.centreDbm - half);
    if (high - low < 2.0 * scale) {
        high = std::min(top, low + 2.0 * scale);
        low = std::max(bottom, high - 2.0 * scale);
    }
    // Where the DUT may lie, to size the round that is to end the search.
    const double centre = std::min(std::max(prior.centreDbm, low), high);
    std::vector<WaterfallFit> supposed;
    for (double k : {-1.5, 0.0, 1.5}) {
        const double truth = centre + k * prior.spreadDb;
        supposed.push_back(
            Supposed(std::min(std::max(truth, low + scale), high - scale), scale, s.model));
    }
    // The round after a locating one: three levels a scale apart about the
    // DUT's crossing.
    const std::vector<double> around{centre + scale, centre, centre - scale};
    const int64_t least = std::max(s.minStepPackets, s.leastStepPackets);
    const int64_t focusPackets =
        PacketsToReach({Supposed(centre, scale, s.model)}, around, s, least);
    const RoundCostModel& c = s.cost;
    const double focusMs = c.RoundMs(3.0, 3.0 * static_cast<double>(focusPackets));
    const int locatePackets = std::max(s.searchPackets, s.leastStepPackets);
    // Levels a scale apart or wider: each step costs exchanges of its own.
    TargetRound round;
    round.target = target;
    double bestMs = HUGE_VAL;
    for (double widen : {1.0, 1.5, 2.0, 3.0}) {
        double spacing =
            std::min(std::max(widen * scale, kLeastPriorSpacingDb), widen * kMostPriorSpacingDb);
        spacing = std::max(spacing, (high - low) / static_cast<double>(kMostPriorLevels - 1));
        const std::vector<double> ending = Spread(high, low, spacing);
        const int64_t endingPackets = PacketsToReach(supposed, ending, s, s.leastStepPackets);
        const double endingSteps = static_cast<double>(ending.size());
        const double endingMs =
            c.RoundMs(endingSteps, endingSteps * static_cast<double>(endingPackets)) +
            kMoreRoundShare * focusMs;
        if (endingMs < bestMs &&
            static_cast<int64_t>(ending.size()) * endingPackets <= s.maxPackets) {
            bestMs = endingMs;
            round.levels = ending;
            round.packets = static_cast<int>(endingPackets);
        }
        const std::vector<double> locating = Spread(high, low, std::max(spacing, kLocateSpacingDb));
        const double locatingSteps = static_cast<double>(locating.size());
        const double locatingMs = c.RoundMs(locatingSteps, locatingSteps * locatePackets) +
                                  (1.0 + kMoreRoundShare) * focusMs;
        if (locatingMs < bestMs) {
            bestMs = locatingMs;
            round.levels = locating;
            round.packets = locatePackets;
        }
    }
    return round;
}

int SearchSensitivity(size_t targets, const SearchSettings& s, const RoundRunner& run,
                      std::vector<TargetOutcome>& outcomes) {
    outcomes.assign(targets, TargetOutcome{});
    std::vector<std::vector<CountedLevel>> counted(targets);
    std::vector<TargetRound> rounds;
    // Whether a target's next round is one that locates the waterfall, and
    // whether the coarse round over the whole range has been played.
    std::vector<bool> locating(targets, true), coarseDone(targets, false);
    // Each target's settings: with a prior, its fit knows the product's
    // waterfall.
    std::vector<SearchSettings> own(targets, s);
    for (size_t t = 0; t < targets; ++t) {
        const bool prior = t < s.priors.size() && s.priors[t];
        if (prior) {
            own[t].model.priorScaleDb = WaterfallScaleDb(s.priors[t]->widthDb);
            own[t].model.priorScaleSpread = s.priors[t]->widthSpread;
        }
        rounds.push_back(prior ? PriorRound(t, *s.priors[t], own[t])
                               : TargetRound{t, SearchLevels(s), s.searchPackets});
        coarseDone[t] = !prior;
    }
    for (int r = 0; r < s.maxRounds && !rounds.empty(); ++r) {
        std::vector<size_t> before(targets);
        for (size_t t = 0; t < targets; ++t) before[t] = counted[t].size();
        const int rc = run(rounds, counted);
        if (rc != 0) return rc;
        std::vector<TargetRound> next;
        for (const TargetRound& round : rounds) {
            TargetOutcome& o = outcomes[round.target];
            const std::vector<CountedLevel>& mine = counted[round.target];
            ++o.rounds;
            for (size_t i = before[round.target]; i < mine.size(); ++i) o.packets += mine[i].sent;
            o.finished = true;
            const Verdict verdict =
                Judge(mine, locating[round.target], coarseDone[round.target], own[round.target], o);
            locating[round.target] = false;
            if (verdict == Verdict::Done) continue;
            TargetRound more = NextRound(round.target, mine, o.fit, own[round.target], o.packets);
            if (verdict == Verdict::Widen) {
                more = TargetRound{round.target, SearchLevels(s), s.searchPackets};
                locating[round.target] = coarseDone[round.target] = true;
            }
            if (more.levels.empty() || r + 1 >= s.maxRounds) continue;
            o.finished = false;
            next.push_back(more);
        }
        rounds = next;
    }
    return 0;
}

}  // namespace bench_tool
