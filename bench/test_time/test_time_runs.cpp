/*
 * Compares how long a fixed sweep, an adaptive sensitivity search and a sequential pass/fail test
 * take on simulated DUTs whose true sensitivity is known. Each run opens a fresh station from a
 * seed, plays one method and leaves time, packets, rounds and error or decision in a Sample; a
 * Column gathers the samples for means and 95th percentiles. RunAll first gives the sweep and the
 * search the same DUTs, then runs the pass/fail test on DUTs placed at fixed offsets from the
 * limit and counts wrong decisions. Failed runs are left out of the statistics but make the result
 * 1.
 */
#include "test_time_runs.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <vector>

#include "adaptive/station_rounds.h"
#include "adaptive/verify_rounds.h"
#include "bench.h"
#include "commands/adaptive_settings.h"
#include "commands/commands.h"
#include "commands/sweep_records.h"
#include "os_clock.h"
#include "report/text_format.h"
#include "table_stats.h"

namespace test_time {

namespace {

using bench_tool::TextFormat;

// Each method fills only its own part: Fixed and Adaptive set errorDb, Adaptive alone sets
// covered, and Verify sets decision but leaves errorDb at zero.
struct Sample {
    double stationMs = 0.0;
    double errorDb = 0.0;
    int64_t packets = 0;
    int rounds = 0;
    bool covered = false;
    bench_tool::Decision decision = bench_tool::Decision::Undecided;
};

struct Run {
    bench_tool::Options options;
    bench_tool::Station station;
    std::ostringstream err;
};

// A fresh station with the DUT ports at `sensitivityDbm`; null when it
// could not be opened.
std::unique_ptr<Run> Open(const Settings& s, uint64_t seed, double sensitivityDbm) {
    auto run = std::make_unique<Run>();
    bench_tool::StationOptions& st = run->options.station;
    st.model = s.model;
    st.seed = seed;
    st.latencyMs = s.latencyMs;
    st.dutSensitivity = {sensitivityDbm};
    run->options.sweep.single.ports = {1};
    bench_tool::SensitivityOptions& a = run->options.sensitivity;
    // Zero or negative settings leave the tool's own defaults in place. The overrides must be set
    // before PrepareStation, which is handed these options.
    if (s.precisionDb > 0.0) a.precisionDb = s.precisionDb;
    if (s.searchStepDb > 0.0) a.searchStepDb = s.searchStepDb;
    if (s.searchPackets > 0) a.searchPackets = s.searchPackets;
    if (bench_tool::OpenStation(st, 0, run->station, run->err) != 0) return nullptr;
    if (bench_tool::PrepareStation(run->options, run->station, run->err) != 0) return nullptr;
    return run;
}

// The reference for every error is read back from the simulated bench, not taken from the value
// passed to Open.
double Truth(Run& run) {
    return run.station.bench().SensitivityDbm(0, 0);
}

// Returns false when the plan, the sweeps or the evaluation fails, and the caller then discards
// the sample.
bool Fixed(Run& run, Sample& sample) {
    using namespace bench_tool;
    const SweepOptions& s = run.options.sweep;
    std::vector<SweepPart> parts;
    if (!SplitPlan(ExpandRequests({s.single}, run.station.portCount()), TimingOf(run.station, s),
                   parts)
             .empty())
        return false;
    std::vector<StepResult> results;
    // The clock starts after station set-up and planning, so only the sweeps are timed.
    const uint64_t start = OsMonotonicMs();
    if (RunSweeps(run.station, parts, SweepRun{}, results, run.err, run.err) != 0) return false;
    sample.stationMs = static_cast<double>(OsMonotonicMs() - start);
    const std::vector<PortCurve> curves = PortCurves(results, s.perLimit);
    // A curve on which no sensitivity was found has no level to compare with the truth, so the run
    // counts as failed.
    if (curves.empty() || curves[0].sensitivity.kind != Sensitivity::Kind::Found) return false;
    sample.errorDb = curves[0].sensitivity.levelDbm - Truth(run);
    for (const StepResult& r : results) sample.packets += r.sent;
    sample.rounds = static_cast<int>(parts.size());
    return true;
}

// The target list, port 1 at segment 0, is repeated in the planning calls of Adaptive and Verify.
// All three must name the same target, or the rounds would be planned for another one than is
// played.
bench_tool::StationRounds Rounds(Run& run) {
    return bench_tool::StationRounds(run.station,
                                     bench_tool::TimingOf(run.station, run.options.sweep),
                                     bench_tool::SweepRun{}, {{1, 0}}, run.err);
}

bool Adaptive(Run& run, Sample& sample) {
    using namespace bench_tool;
    StationRounds rounds = Rounds(run);
    std::vector<TargetOutcome> outcomes;
    // As the command plans them: the station's round cost, no population.
    SearchSettings settings = SearchSettingsOf(run.options);
    PlanSearchRounds(TimingOf(run.station, run.options.sweep), {{1, 0}}, {}, settings);
    // std::ref makes the search play on this very object, so the cost read below is the cost of
    // these rounds. Finish has to succeed before the cost is taken, and it is skipped when the
    // search itself failed.
    if (SearchSensitivity(1, settings, std::ref(rounds), outcomes) != 0 || rounds.Finish() != 0)
        return false;
    const TargetOutcome& o = outcomes[0];
    if (!o.fit.ok) return false;
    sample.stationMs = rounds.cost().stationMs;
    sample.packets = o.packets;
    sample.rounds = o.rounds;
    const double truth = Truth(run);
    sample.errorDb = o.fit.sensitivityDbm - truth;
    // Both ends of the interval count as inside.
    sample.covered = o.fit.lowDbm <= truth && truth <= o.fit.highDbm;
    return true;
}

// True means that the test ran to its end, whatever it decided; an undecided result is still a
// valid sample, and RunAll judges it.
bool Verify(Run& run, double limitDbm, Sample& sample) {
    using namespace bench_tool;
    StationRounds rounds = Rounds(run);
    std::vector<VerifyOutcome> outcomes;
    VerifySettings settings = VerifySettingsOf(run.options);
    // The limit goes in before the planning call, which works on these settings.
    settings.limitDbm = limitDbm;
    PlanVerifyRounds(TimingOf(run.station, run.options.sweep), {{1, 0}}, settings);
    if (RunVerify(1, settings, std::ref(rounds), outcomes) != 0 || rounds.Finish() != 0)
        return false;
    sample.stationMs = rounds.cost().stationMs;
    sample.packets = outcomes[0].sent;
    sample.rounds = outcomes[0].rounds;
    sample.decision = outcomes[0].decision;
    return true;
}

using bench_tables::Mean;
using bench_tables::P95;

// Add appends one entry to each vector, so they stay equally long and match runs. For Verify
// samples absError holds only zeros and is not printed.
struct Column {
    std::vector<double> seconds, absError, packets, rounds;
    int covered = 0, runs = 0, failed = 0;
    void Add(const Sample& s) {
        ++runs;
        seconds.push_back(s.stationMs / 1000.0);
        // The magnitude is kept so that errors above and below the truth do not cancel out.
        absError.push_back(std::fabs(s.errorDb));
        packets.push_back(static_cast<double>(s.packets));
        rounds.push_back(s.rounds);
        covered += s.covered ? 1 : 0;
    }
};

// The level the DUT port receives when verify plays at `limitDbm`: the
// target plus the switch's gain error, as the reader reports it. Verify
// decides at the limit all the same; the DUTs are placed from the limit.
bool ReceivedLevel(const Settings& s, double limitDbm, double& received) {
    std::unique_ptr<Run> run = Open(s, 1, limitDbm);
    if (!run) return false;
    bench_tool::StationRounds rounds = Rounds(*run);
    std::vector<std::vector<bench_tool::CountedLevel>> counted(1);
    bench_tool::TargetRound probe;
    probe.levels = {limitDbm};
    probe.packets = 20;  // the PB sweep's wait grows with the packets
    // The empty check comes before the first element is read below. On failure received keeps the
    // value the caller gave it.
    if (rounds({probe}, counted) != 0 || rounds.Finish() != 0 || counted[0].empty()) return false;
    received = counted[0][0].levelDbm;
    return true;
}

// Says which run failed and why; a failure is never counted as a result.
void Failed(std::ostream& out, const char* what, uint64_t seed, Run* run, int& failures) {
    ++failures;
    out << TextFormat("%s, seed %llu: failed\n%s", what, static_cast<unsigned long long>(seed),
                      run != nullptr ? run->err.str().c_str() : "the station did not open\n");
}

}  // namespace

int RunAll(const Settings& s, std::ostream& out) {
    using namespace bench_tool;
    Column fixed, adaptive;
    int failures = 0;
    for (int i = 0; i < s.seeds; ++i) {
        const uint64_t seed = 1000 + static_cast<uint64_t>(i);
        // The DUT is drawn from a generator seeded per run, so a seed gives the same DUT however
        // many runs come before it.
        std::mt19937_64 draw(seed);
        const double truth = std::uniform_real_distribution<double>(s.lowDbm, s.highDbm)(draw);
        Sample a, b;
        std::unique_ptr<Run> one = Open(s, seed, truth);
        if (one && Fixed(*one, a))
            fixed.Add(a);
        else
            ++failures;
        // The search gets its own station with the same seed and sensitivity, so both methods face
        // the same DUT and neither inherits the other's state.
        std::unique_ptr<Run> two = Open(s, seed, truth);
        if (two && Adaptive(*two, b))
            adaptive.Add(b);
        else
            ++failures;
    }
    const Options defaults;
    out << TextFormat(
        "Sensitivity on the simulated %s station at %u ms command latency, segment 0 (6 Mb/s), "
        "port 1; DUT sensitivities uniform in %.0f .. %.0f dBm, waterfall %.1f dB\n\n",
        s.model.c_str(), s.latencyMs, s.lowDbm, s.highDbm, sim::DutPort{}.waterfallDb);
    out << "method                              runs  mean station s  p95 station s  mean packets"
           "  mean sweeps  p95 |error| dB  in interval\n";
    auto row = [&](const char* name, const Column& c, bool interval) {
        // The temporary string behind c_str() lives until the end of this full expression, so it
        // is still valid while the row is formatted. The floor of one run avoids a division by
        // zero.
        out << TextFormat(
            "%-34s %5d  %14.3f  %13.3f  %12.0f  %11.2f  %14.3f  %s\n", name, c.runs,
            Mean(c.seconds), P95(c.seconds), Mean(c.packets), Mean(c.rounds), P95(c.absError),
            interval ? TextFormat("%.1f %%", 100.0 * c.covered / std::max(c.runs, 1)).c_str()
                     : "-");
    };
    row("fixed sweep, 0.5 dB x 200 packets", fixed, false);
    const double precision = s.precisionDb > 0.0 ? s.precisionDb : defaults.sensitivity.precisionDb;
    row(TextFormat("sensitivity, precision %.2f dB", precision).c_str(), adaptive, true);
    // The tiny floor keeps the ratio finite when no fixed sweep succeeded and its mean is zero.
    out << TextFormat("station time sensitivity / fixed: %.3f\n\n",
                      Mean(adaptive.seconds) / std::max(Mean(fixed.seconds), 1e-9));

    double received = s.limitDbm;
    if (!ReceivedLevel(s, s.limitDbm, received)) Failed(out, "level probe", 1, nullptr, failures);
    const double good = defaults.sweep.perLimit / 100.0;
    const double bad = defaults.verify.badFactor * good;
    const double scale = WaterfallScaleDb(sim::DutPort{}.waterfallDb);
    const double logitGood = std::log(good / (1.0 - good));
    // PER is taken as logistic in the level, so a shift in dB is the scale times a difference of
    // logits. With a 10 % limit and a factor of 2, the logits are -2.197 and -1.386, and the bad
    // bound lies 0.811 scales above the limit. The bad PER must stay below 1 for the logarithm to
    // exist.
    const double badOffset = scale * (std::log(bad / (1.0 - bad)) - logitGood);
    // Uses the same two error rates and the same risk as the sequential test, which makes its
    // packet count a fair divisor for the packets / fixed column.
    const FixedCountTest fixedTest = FixedCount(good, bad, defaults.verify.riskPercent / 100.0);
    out << TextFormat(
        "verify at %.1f dBm at the DUT port (played there, the port receives %.2f dBm; DUTs placed "
        "from the limit): PER limit %g %%, bad DUT at %g x the "
        "limit, risk %g %%; a fixed-count test with the same risks needs %lld packets (pass with "
        "at most %lld lost)\n\n",
        s.limitDbm, received, defaults.sweep.perLimit, defaults.verify.badFactor,
        defaults.verify.riskPercent, static_cast<long long>(fixedTest.packets),
        static_cast<long long>(fixedTest.maxErrors));
    out << "DUT                          PER at limit   runs  wrong  wrong rate  mean packets"
           "  packets / fixed  mean rounds  mean station s  p95 station s\n";
    // A positive offset means that the DUT needs a stronger signal than the limit, so it is worse.
    // The two bound cases have their own run count, which may be zero: the row then shows zeros.
    struct Case {
        const char* name;
        double offsetDb;  // DUT sensitivity minus the limit
        Decision right;
        int runs;
    } cases[] = {
        {"1 dB better", -1.0, Decision::Pass, s.seeds},
        {"on the limit (good bound)", 0.0, Decision::Pass, s.boundSeeds},
        {"on the bad bound", badOffset, Decision::Fail, s.boundSeeds},
        {"1 dB worse", 1.0, Decision::Fail, s.seeds},
    };
    for (const Case& c : cases) {
        Column col;
        int wrong = 0;
        for (int i = 0; i < c.runs; ++i) {
            Sample v;
            // Seeds restart at 5000 for each case, so the cases differ only in the DUT's offset
            // and, where the counts differ, in the number of runs.
            std::unique_ptr<Run> run =
                Open(s, 5000 + static_cast<uint64_t>(i), s.limitDbm + c.offsetDb);
            if (!run || !Verify(*run, s.limitDbm, v)) {
                Failed(out, "verify", 5000 + static_cast<uint64_t>(i), run.get(), failures);
                continue;
            }
            col.Add(v);
            // Anything but the expected decision is wrong, and that includes an undecided test.
            wrong += v.decision != c.right ? 1 : 0;
        }
        // The same logistic curve in the other direction: an offset of 0 gives back the PER limit,
        // and badOffset gives the bad PER.
        const double z = std::log(good / (1.0 - good)) + c.offsetDb / scale;
        const double per = 100.0 / (1.0 + std::exp(-z));
        out << TextFormat(
            "%-28s %10.2f %%  %5d  %5d  %8.2f %%  %12.0f  %15.3f  %11.2f  %14.3f  %13.3f\n", c.name,
            per, col.runs, wrong, 100.0 * wrong / std::max(col.runs, 1), Mean(col.packets),
            Mean(col.packets) / static_cast<double>(fixedTest.packets), Mean(col.rounds),
            Mean(col.seconds), P95(col.seconds));
    }
    if (failures > 0) out << TextFormat("\n%d runs failed\n", failures);
    // Failures do not stop the tables; they are reported at the end and turn the result to 1.
    return failures > 0 ? 1 : 0;
}

}  // namespace test_time
