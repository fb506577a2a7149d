/*
 * Turns the levels wanted for each target into sweep entries, plays them on the station and hands
 * the counts back per target. A call of the round runner builds one entry list with a parallel
 * owner list, splits it into sweeps, runs them and uses the owner list to route each measured
 * step. The library's run of rounds opens on the first call and stays open, tracked by open_,
 * until Finish or the destructor ends it. Cost and results add up over the calls, so the cost is
 * complete only after Finish.
 */
#include "adaptive/station_rounds.h"

#include <algorithm>
#include <cmath>

#include "DIzevIzi.h"
#include "adaptive/round_cost.h"
#include "cli/options.h"
#include "os_clock.h"
#include "report/text_format.h"
#include "station/return_codes.h"

namespace bench_tool {

namespace {

// Levels closer than this are one level played in several steps.
constexpr double kSameLevelDb = 1e-6;

// The plan entries of one target's round, falling: one entry for evenly
// spaced levels, one per step for repeats of one level.
void AddEntries(const TargetRound& round, const RoundTarget& target,
                std::vector<SweepEntry>& entries, std::vector<size_t>& owner) {
    SweepEntry e;
    e.segment = target.segment;
    e.port = target.port;
    e.packets = round.packets;
    const std::vector<double>& levels = round.levels;
    // Only the first gap is measured, so differing levels must come evenly spaced and falling.
    const double spacing = levels.size() > 1 ? std::fabs(levels[0] - levels[1]) : 0.0;
    if (levels.size() > 1 && spacing > kSameLevelDb) {
        // Levels -88, -89, -90 become one entry with start -88, step 1 and stop -89.5.
        e.start = levels.front();
        e.step = spacing;
        // Half a step before the last level: the procedure ends the entry
        // there whatever the rounding of its level arithmetic.
        e.stop = levels.back() + 0.5 * spacing;
        entries.push_back(e);
        owner.push_back(round.target);
        return;
    }
    // Two steps at -90 become two entries with one owner, so both counts reach the same target.
    for (double level : levels) {
        e.start = e.stop = level;
        e.step = 0.0;
        entries.push_back(e);
        owner.push_back(round.target);
    }
}

}  // namespace

std::string CostText(const RoundCost& c) {
    const double ratio = c.airtimeMs > 0.0 ? c.stationMs / c.airtimeMs : 0.0;
    return TextFormat(
        "used: %lld packets, airtime %.3f s, station time %.3f s (%.2f x airtime), %d sweep%s in "
        "%d round%s\n",
        static_cast<long long>(c.packets), c.airtimeMs / 1000.0, c.stationMs / 1000.0, ratio,
        c.sweeps, c.sweeps == 1 ? "" : "s", c.rounds, c.rounds == 1 ? "" : "s");
}

// Targets are filled only after every segment passes its check, so a refusal leaves the list
// empty.
std::string TargetsOf(const SweepRequest& request, const std::vector<int>& segments, int portCount,
                      std::vector<RoundTarget>& targets) {
    targets.clear();
    std::vector<SweepRequest> requests;
    for (int segment : segments) {
        SweepRequest r = request;
        r.segment = segment;
        const std::string why = CheckRequest(r, portCount);
        if (!why.empty()) return why;
        requests.push_back(r);
    }
    for (const SweepEntry& e : ExpandRequests(requests, portCount))
        targets.push_back({e.port, e.segment});
    // Port by port: the PB and ET sweeps serve one port per sweep.
    std::stable_sort(targets.begin(), targets.end(),
                     [](const RoundTarget& a, const RoundTarget& b) { return a.port < b.port; });
    return std::string();
}

// The station and err are held by reference and must outlive this object; timing and run are
// copies, so the caller's run keeps its own setting.
StationRounds::StationRounds(Station& station, const SweepTiming& timing, const SweepRun& run,
                             std::vector<RoundTarget> targets, std::ostream& err)
    : station_(station), timing_(timing), run_(run), targets_(std::move(targets)), err_(err) {
    // The run of rounds keeps the sequence mode itself, for every model.
    run_.keepSequenceMode = false;
}

StationRounds::~StationRounds() {
    if (open_) HXEXT_MpsRxRoundsEnd();
}

int StationRounds::Finish() {
    if (!open_) return 0;
    // Cleared before the library call, so a failed end is not tried again by the destructor.
    open_ = false;
    const uint64_t startMs = OsMonotonicMs();
    const int rc = HXEXT_MpsRxRoundsEnd();
    cost_.stationMs += static_cast<double>(OsMonotonicMs() - startMs);
    if (rc != 0) ReportFailure(err_, "HXEXT_MpsRxRoundsEnd", rc);
    return rc;
}

int StationRounds::operator()(const std::vector<TargetRound>& rounds,
                              std::vector<std::vector<CountedLevel>>& counted) {
    std::vector<SweepEntry> entries;
    std::vector<size_t> owner;
    for (const TargetRound& round : rounds)
        AddEntries(round, targets_[round.target], entries, owner);
    std::vector<SweepPart> parts;
    // Splitting comes before the run is opened, so a refused plan leaves the station untouched.
    const std::string why = SplitPlan(entries, timing_, parts);
    if (!why.empty()) {
        err_ << "dizevizi: " << why << "\n";
        return kExitUsage;
    }
    std::vector<StepResult> measured;
    if (!open_) {
        const int begun = HXEXT_MpsRxRoundsBegin(RoundPollMs(station_.sweepKind()));
        if (begun != 0) {
            ReportFailure(err_, "HXEXT_MpsRxRoundsBegin", begun);
            return begun;
        }
        open_ = true;
    }
    const uint64_t startMs = OsMonotonicMs();
    const int rc = RunSweeps(station_, parts, run_, measured, err_, err_);
    // Time, round and planned sweeps are charged even when the run fails; its measured steps are
    // dropped.
    cost_.stationMs += static_cast<double>(OsMonotonicMs() - startMs);
    ++cost_.rounds;
    cost_.sweeps += static_cast<int>(parts.size());
    if (rc != 0) return rc;
    for (StepResult r : measured) {
        const size_t target = owner[r.entry];
        // More packets received than sent, say 1003 of 1000, count as no errors rather than a
        // negative number.
        const int64_t errors = r.sent > r.received ? r.sent - r.received : 0;
        counted[target].push_back({r.LevelDbm(), r.sent, errors});
        cost_.packets += r.sent;
        const size_t segment = static_cast<size_t>(r.segment);
        if (segment < timing_.packetUs.size())
            cost_.airtimeMs += static_cast<double>(r.sent) * timing_.packetUs[segment] / 1000.0;
        // Renumbers the step across rounds: after a first round of 3 entries, entry 0 becomes 3.
        // The owner lookup above needs the number within this round, so this must follow it.
        r.entry += entries_;
        results_.push_back(r);
    }
    entries_ += entries.size();
    return 0;
}

}  // namespace bench_tool
