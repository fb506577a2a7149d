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

// Judges one target after a round: true when it needs no further round.
bool Judge(const std::vector<CountedLevel>& counted, bool firstRound, const SearchSettings& s,
           TargetOutcome& o) {
    const Sensitivity coarse = FindSensitivity(Points(counted), 100.0 * s.model.limit);
    if (firstRound && coarse.kind != Sensitivity::Kind::Found) {
        o.kind = coarse.kind;
        return true;
    }
    o.fit = FitWaterfall(counted, s.model);
    o.kind = Sensitivity::Kind::Found;
    if (!o.fit.ok) return true;
    o.precise = HalfWidth(o.fit) <= s.precisionDb;
    return o.precise || o.packets >= s.maxPackets;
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
    int64_t lowN = s.minStepPackets, highN = left;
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

int SearchSensitivity(size_t targets, const SearchSettings& s, const RoundRunner& run,
                      std::vector<TargetOutcome>& outcomes) {
    outcomes.assign(targets, TargetOutcome{});
    std::vector<std::vector<CountedLevel>> counted(targets);
    std::vector<TargetRound> rounds;
    for (size_t t = 0; t < targets; ++t) rounds.push_back({t, SearchLevels(s), s.searchPackets});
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
            if (Judge(mine, r == 0, s, o)) continue;
            TargetRound more = NextRound(round.target, mine, o.fit, s, o.packets);
            if (more.levels.empty() || r + 1 >= s.maxRounds) continue;
            o.finished = false;
            next.push_back(more);
        }
        rounds = next;
    }
    return 0;
}

}  // namespace bench_tool
