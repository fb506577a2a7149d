#include "adaptive/sensitivity_search.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "plan/sweep_entry.h"

namespace bench_tool {

namespace {

// A round after a jump (a fit that cannot tell where between two levels the
// crossing lies) aims its interval a little inside the precision, and
// spans the gap with three levels this far apart.
constexpr double kAimShare = 0.7;
constexpr double kMinSpacingDb = 0.25;
constexpr double kMaxSpacingDb = 1.0;
constexpr int kLevelsPerRound = 3;
// The first round placed from a prior covers the product's DUTs up to this
// many spreads either side of their median (fewer where a round more for
// the DUTs outside costs less), and this many waterfall scales more so that
// the PER crosses the limit inside it.
constexpr double kPriorSpreads = 2.5;
constexpr double kPriorScales = 1.5;
// Where a DUT of the product may lie, for the expected station time of a
// round: this many spreads either side of the median.
constexpr double kPlaceSpreads = 3.5;
// Its levels are a scale apart, within these bounds; a round of more levels
// than kMostPriorLevels spaces them wider.
constexpr double kLeastPriorSpacingDb = 0.1;
constexpr double kMostPriorSpacingDb = 0.5;
constexpr size_t kMostPriorLevels = 40;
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
// waterfall reaches `share` of the precision from the levels and what was
// counted before; the 16-bit most when none does.
int64_t PacketsToReach(const std::vector<WaterfallFit>& supposed, const std::vector<double>& levels,
                       const SearchSettings& s, int64_t least,
                       const std::vector<CountedLevel>& counted = {}, double share = kAimShare) {
    const double z = NormalQuantile(s.model.confidence);
    const double aim = share * s.precisionDb;
    auto reaches = [&](int64_t n) {
        for (const WaterfallFit& f : supposed)
            if (z * PredictedError(counted, f, s.model, levels, n) > aim) return false;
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

// The chance that a round planned to a half-width of `planned` ends wider
// than the precision. The interval a round ends with is the likelihood's,
// wider than the information predicts (by this factor on the simulated
// waterfalls, the larger side of an interval that is not symmetric) and
// scattered about it log-normally (the fit moves, the counts are random).
constexpr double kHalfWidthBias = 1.18;
constexpr double kHalfWidthScatter = 0.12;

double MoreRoundChance(double planned, double precision) {
    if (!(planned < HUGE_VAL)) return 1.0;
    const double excess = std::log(kHalfWidthBias * planned / precision);
    return 0.5 * std::erfc(-excess / (kHalfWidthScatter * std::sqrt(2.0)));
}

// The same crossing moved by `shiftDb` (the slope kept).
WaterfallFit Shifted(const WaterfallFit& f, double shiftDb) {
    WaterfallFit moved = f;
    moved.sensitivityDbm += shiftDb;
    moved.a -= f.b * shiftDb;
    return moved;
}

// Whether the PER of a supposed waterfall crosses the limit beyond the
// levels (falling), so that a round of them does not see it.
bool Outside(const WaterfallFit& f, const std::vector<double>& levels) {
    return f.sensitivityDbm > levels.front() || f.sensitivityDbm < levels.back();
}

struct Design {
    std::vector<double> levels;
    int64_t packets = 0;
    double expectedMs = HUGE_VAL;
};

// Level sets a round may play, as PER logits above the limit's (a level
// lower by one waterfall scale per logit): one level, two or three about a
// centre. About the crossing itself a packet tells most when the slope is
// uncertain; nearer PER 50 % when the slope is known (from the product's
// DUTs or the packets so far), the extrapolation to the limit costing less
// than the packets it saves.
struct LevelSet {
    double centre, half;
    int count;
};
constexpr LevelSet kLevelSets[] = {
    {0.0, 0.0, 1},  {0.5, 0.0, 1},  {1.0, 0.0, 1}, {1.5, 0.0, 1},  {2.2, 0.0, 1}, {0.0, 0.75, 2},
    {0.5, 0.75, 2}, {1.0, 0.75, 2}, {0.0, 1.5, 2}, {0.75, 1.5, 2}, {0.0, 1.0, 3}, {0.5, 1.0, 3},
    {1.0, 1.0, 3},  {0.5, 2.0, 3},  {0.5, 2.0, 5}, {0.5, 3.0, 5},  {0.5, 4.0, 7},
};
// The crossing a round is placed from is taken as uncertain by at most this
// many waterfall scales: a fit that knows less gets the coarse round.
constexpr double kMostShiftScales = 4.0;
// Levels of one round closer than this are not worth separate steps.
constexpr double kLeastDesignSpacingDb = 0.1;

// The round after what was counted that ends the search in the least
// expected station time: among the level sets (within the range) and packet
// counts (up to what `budget` leaves) that bring the predicted interval
// within the precision, the one whose time plus the chance of one more
// round times that round's cost is least. The prediction takes the worst of
// the fitted crossing and one standard error either side, as the round is
// placed from an uncertain fit (`seDb`, the standard error of its crossing):
// on the simulated stations that costs fewer rounds than their average.
Design BestDesign(const std::vector<CountedLevel>& counted, const WaterfallFit& fit, double seDb,
                  const SearchSettings& s, int64_t least, int64_t budget) {
    const double z = NormalQuantile(s.model.confidence);
    const double high = std::max(s.fromDbm, s.toDbm), low = std::min(s.fromDbm, s.toDbm);
    const double se = std::min(seDb, kMostShiftScales * fit.scaleDb);
    const std::vector<WaterfallFit> around =
        se > 0.0 && std::isfinite(se)
            ? std::vector<WaterfallFit>{fit, Shifted(fit, -se), Shifted(fit, se)}
            : std::vector<WaterfallFit>{fit};
    const RoundCostModel& c = s.cost;
    Design best;
    for (const LevelSet& set : kLevelSets) {
        const double spacing = 2.0 * set.half / std::max(1, set.count - 1) * fit.scaleDb;
        if (set.count > 1 && spacing < kLeastDesignSpacingDb) continue;
        std::vector<double> levels;
        for (int k = 0; k < set.count; ++k) {
            const double logit =
                set.count == 1 ? set.centre : set.centre + set.half - k * spacing / fit.scaleDb;
            levels.push_back(fit.sensitivityDbm - fit.scaleDb * logit);
        }
        std::sort(levels.begin(), levels.end(), std::greater<double>());
        if (levels.front() > high + 1e-9 || levels.back() < low - 1e-9) continue;
        const int64_t most = std::min<int64_t>(budget / set.count, kMaxStepPackets);
        if (most < least) continue;
        const int64_t reach =
            PacketsToReach(around, levels, s, least, counted, 1.0 / kHalfWidthBias);
        if (reach > most) continue;
        const double steps = static_cast<double>(set.count);
        // From the packets that just reach the precision up: a larger round
        // is less likely to need another.
        for (double n = static_cast<double>(reach); n <= static_cast<double>(most); n *= 1.1) {
            const int64_t packets = static_cast<int64_t>(std::ceil(n));
            double planned = 0.0;
            for (const WaterfallFit& f : around)
                planned =
                    std::max(planned, z * PredictedError(counted, f, s.model, levels, packets));
            const double more = MoreRoundChance(planned, s.precisionDb);
            const double topUp =
                std::max<double>(static_cast<double>(least), 0.5 * static_cast<double>(reach));
            const double ms = c.RoundMs(steps, steps * static_cast<double>(packets)) +
                              more * c.RoundMs(1.0, topUp);
            if (ms < best.expectedMs) {
                best.expectedMs = ms;
                best.levels = levels;
                best.packets = packets;
            }
        }
    }
    return best;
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
    const double high = std::max(s.fromDbm, s.toDbm), low = std::min(s.fromDbm, s.toDbm);
    const int64_t least = std::max(s.minStepPackets, s.leastStepPackets);
    if (measured.scaleDb < fit.scaleDb) {
        // A jump: the crossing may lie anywhere in the interval, so the
        // round's three levels cover it.
        const int64_t left = (s.maxPackets - used) / kLevelsPerRound;
        if (left < s.minStepPackets) return round;
        const double spacing = std::min(
            std::max(0.5 * (measured.highDbm - measured.lowDbm), kMinSpacingDb), kMaxSpacingDb);
        double centre = 0.5 * (measured.lowDbm + measured.highDbm);
        if (high - low >= 2.0 * spacing)
            centre = std::min(std::max(centre, low + spacing), high - spacing);
        else
            centre = 0.5 * (high + low);
        for (int k = 0; k < kLevelsPerRound; ++k)
            round.levels.push_back(centre + spacing * (1.0 - k));
        round.packets = static_cast<int>(std::min<int64_t>(
            std::max(least, PacketsToReach({fit}, round.levels, s, least, counted)),
            std::max(left, least)));
        return round;
    }
    const double z = NormalQuantile(s.model.confidence);
    const Design best =
        BestDesign(counted, fit, HalfWidth(measured) / z, s, least, s.maxPackets - used);
    if (best.levels.empty()) return round;
    round.levels = best.levels;
    round.packets = static_cast<int>(best.packets);
    return round;
}

TargetRound PriorRound(size_t target, const Prior& prior, const SearchSettings& s) {
    const double scale =
        s.model.fixedScaleDb > 0.0 ? s.model.fixedScaleDb : WaterfallScaleDb(prior.widthDb);
    const double top = std::max(s.fromDbm, s.toDbm), bottom = std::min(s.fromDbm, s.toDbm);
    const double centre = std::min(std::max(prior.centreDbm, bottom), top);
    const double z = NormalQuantile(s.model.confidence);
    const int64_t least = std::max(s.minStepPackets, s.leastStepPackets);
    const RoundCostModel& c = s.cost;
    // What a round more costs a DUT whose interval this round leaves too
    // wide: the best round about its crossing as this round located it (a
    // standard error of so many scales), from the product's slope alone.
    const WaterfallFit about = Supposed(centre, scale, s.model);
    std::vector<double> focusMs;
    for (double k = 0.0; k <= kMostShiftScales + 1e-9; k += 0.25) {
        const Design d = BestDesign({}, about, k * scale, s, least, s.maxPackets);
        focusMs.push_back(std::isfinite(d.expectedMs)
                              ? d.expectedMs
                              : c.RoundMs(3.0, 3.0 * static_cast<double>(kMaxStepPackets)));
    }
    auto focusAfter = [&](double seDb) {
        const double k = std::min(seDb / scale, kMostShiftScales) / 0.25;
        const size_t i = std::min(static_cast<size_t>(k), focusMs.size() - 2);
        const double t = std::min(k - static_cast<double>(i), 1.0);
        return focusMs[i] + t * (focusMs[i + 1] - focusMs[i]);
    };
    // Where the DUT may lie, weighted as the product's DUTs are: the
    // expected station time of a round is its own plus, for each place, the
    // chance the interval ends too wide there times a round more.
    std::vector<std::pair<WaterfallFit, double>> places;
    double weights = 0.0;
    for (double q = -kPlaceSpreads; q <= kPlaceSpreads + 1e-9; q += 0.25) {
        const double truth = std::min(std::max(centre + q * prior.spreadDb, bottom), top);
        const double w = std::exp(-0.5 * q * q);
        places.push_back({Supposed(truth, scale, s.model), w});
        weights += w;
    }
    for (auto& p : places) p.second /= weights;
    // A DUT whose crossing lies outside the round's levels takes the coarse
    // round over the whole range and a focused one after it.
    const std::vector<double> coarse = SearchLevels(s);
    const double coarseSpacing = std::fabs(s.searchStepDb);
    const double widenMs =
        c.RoundMs(static_cast<double>(coarse.size()),
                  static_cast<double>(coarse.size()) * static_cast<double>(s.searchPackets)) +
        focusAfter(coarseSpacing);

    TargetRound round;
    round.target = target;
    double bestMs = HUGE_VAL;
    for (double spreads : {1.5, 2.0, kPriorSpreads}) {
        const double half = spreads * prior.spreadDb + kPriorScales * scale;
        double high = std::min(top, centre + half);
        double low = std::max(bottom, centre - half);
        if (high - low < 2.0 * scale) {
            high = std::min(top, low + 2.0 * scale);
            low = std::max(bottom, high - 2.0 * scale);
        }
        // Levels a scale apart or wider: each step costs exchanges of its own.
        for (double widen : {1.0, 1.5, 2.0, 3.0, 4.0}) {
            double spacing = std::min(std::max(widen * scale, kLeastPriorSpacingDb),
                                      widen * kMostPriorSpacingDb);
            spacing = std::max(spacing, (high - low) / static_cast<double>(kMostPriorLevels - 1));
            const std::vector<double> levels = Spread(high, low, spacing);
            const double steps = static_cast<double>(levels.size());
            const int64_t most = std::min<int64_t>(
                kMaxStepPackets, s.maxPackets / static_cast<int64_t>(levels.size()));
            // From a round that only locates the waterfall for a focused
            // one to a round that ends the search for nearly every DUT.
            for (double n = static_cast<double>(s.leastStepPackets); n <= static_cast<double>(most);
                 n = std::max(n + 1.0, n * 1.15)) {
                const int64_t packets = static_cast<int64_t>(n);
                double laterMs = 0.0;
                for (const auto& [place, w] : places) {
                    if (Outside(place, levels)) {
                        laterMs += w * widenMs;
                        continue;
                    }
                    const double se = PredictedError({}, place, s.model, levels, packets);
                    laterMs += w * MoreRoundChance(z * se, s.precisionDb) * focusAfter(se);
                }
                const double ms = c.RoundMs(steps, steps * static_cast<double>(packets)) + laterMs;
                if (ms < bestMs) {
                    bestMs = ms;
                    round.levels = levels;
                    round.packets = static_cast<int>(packets);
                }
            }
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
