#include "goal_cells.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <sstream>

#include "adaptive/population.h"
#include "adaptive/station_rounds.h"
#include "adaptive/verify_rounds.h"
#include "commands/adaptive_settings.h"
#include "commands/commands.h"
#include "commands/sweep_records.h"
#include "firmware.h"
#include "information_bound.h"
#include "os_clock.h"
#include "per_step_probe.h"
#include "report/text_format.h"
#include "search_baselines.h"
#include "simulated_tester.h"
#include "table_stats.h"

namespace goals {

namespace {

using bench_tool::TextFormat;

// The plan's range either side of the product's median, dB.
constexpr double kRangeDb = 6.0;
constexpr double kPerLimit = 0.10;
// Replicas of the packet-by-packet test per verify offset.
constexpr int kSequentialReplicas = 2000;

struct Run {
    bench_tool::Options options;
    bench_tool::Station station;
    std::ostringstream err;
};

// What the last failed run said, for the table's failure line.
std::string lastFailure;

bool Failed(Run& run, const char* what) {
    lastFailure = std::string(what) + ": " + run.err.str();
    return false;
}

std::unique_ptr<Run> Open(const Cell& c, uint64_t seed, std::optional<double> sensitivityDbm,
                          double centreDbm) {
    auto run = std::make_unique<Run>();
    bench_tool::StationOptions& st = run->options.station;
    st.model = c.model;
    st.seed = seed;
    st.latencyMs = c.latencyMs;
    st.dutWaterfall = {c.widthDb};
    if (sensitivityDbm) st.dutSensitivity = {*sensitivityDbm};
    bench_tool::SweepRequest& r = run->options.sweep.single;
    r.ports = {1};
    r.segment = c.segment;
    r.start = centreDbm + kRangeDb;
    r.stop = centreDbm - kRangeDb;
    run->options.roundSegments = {c.segment};
    if (bench_tool::OpenStation(st, c.segment, run->station, run->err) != 0) return nullptr;
    if (bench_tool::PrepareStation(run->options, run->station, run->err) != 0) return nullptr;
    return run;
}

bench_tool::StationRounds RoundsOf(Run& run, int segment) {
    return bench_tool::StationRounds(run.station,
                                     bench_tool::TimingOf(run.station, run.options.sweep),
                                     bench_tool::SweepRun{}, {{1, segment}}, run.err);
}

double PerAt(double truthDbm, double scaleDb, double levelDbm) {
    const double z = std::log(kPerLimit / (1.0 - kPerLimit)) - (levelDbm - truthDbm) / scaleDb;
    return 1.0 / (1.0 + std::exp(-z));
}

using bench_tables::Mean;
using bench_tables::P95;

// Station time (s) and |error| (dB) of one method over the cell's DUTs.
struct Column {
    std::vector<double> seconds, absError;
    double packets = 0.0;
    void Add(double ms, double errorDb, double used) {
        seconds.push_back(ms / 1000.0);
        absError.push_back(std::fabs(errorDb));
        packets += used;
    }
    double MeanPackets() const {
        return seconds.empty() ? 0.0 : packets / static_cast<double>(seconds.size());
    }
};

// What the cell knows before its DUTs: the product's median, its DUTs,
// the prior from the earlier DUTs' file.
struct Product {
    double medianDbm = 0.0;
    std::vector<double> truths;
    bench_tool::Prior prior;
};

bool MakeProduct(const Cell& c, const GoalSettings& g, Product& p) {
    std::unique_ptr<Run> reference = Open(c, g.seedBase, std::nullopt, -90.0);
    if (!reference) return false;
    p.medianDbm = reference->station.bench().SensitivityDbm(0, static_cast<unsigned>(c.segment));
    std::mt19937_64 draw(g.seedBase + 17);
    std::normal_distribution<double> spread(0.0, g.productSpreadDb);
    // The earlier DUTs as the tool wrote them: each within a precision of
    // its truth, its width fitted within a tenth.
    std::normal_distribution<double> measured(0.0, 0.1);
    std::vector<bench_tool::PopulationEntry> earlier;
    for (int i = 0; i < g.populationSize; ++i)
        earlier.push_back({c.segment, p.medianDbm + spread(draw) + measured(draw),
                           c.widthDb * (1.0 + measured(draw))});
    const std::optional<bench_tool::Prior> prior = bench_tool::PriorOf(earlier, c.segment);
    if (!prior) return false;
    p.prior = *prior;
    for (int i = 0; i < g.duts; ++i) p.truths.push_back(p.medianDbm + spread(draw));
    return true;
}

bool Sensitivity(const Cell& c, const Product& p, double truth, uint64_t seed, double precision,
                 Column& col) {
    using namespace bench_tool;
    std::unique_ptr<Run> run = Open(c, seed, truth, p.medianDbm);
    if (!run) return false;
    SearchSettings settings = SearchSettingsOf(run->options);
    settings.precisionDb = precision;
    const std::vector<RoundTarget> targets{{1, c.segment}};
    const SweepTiming timing = TimingOf(run->station, run->options.sweep);
    PlanSearchRounds(timing, targets, {}, settings);
    settings.priors = {p.prior};
    StationRounds rounds = RoundsOf(*run, c.segment);
    std::vector<TargetOutcome> outcomes;
    if (SearchSensitivity(1, settings, std::ref(rounds), outcomes) != 0 || rounds.Finish() != 0 ||
        !outcomes[0].fit.ok)
        return Failed(*run, "sensitivity");
    col.Add(rounds.cost().stationMs, outcomes[0].fit.sensitivityDbm - truth,
            static_cast<double>(outcomes[0].packets));
    return true;
}

// DUTs apart from the cell's, to tune each method on.
std::vector<double> TuningTruths(const Product& p, const GoalSettings& g) {
    std::vector<double> tuning;
    std::mt19937_64 draw(g.seedBase + 99);
    std::normal_distribution<double> spread(0.0, g.productSpreadDb);
    for (int i = 0; i < g.tuneDuts; ++i) tuning.push_back(p.medianDbm + spread(draw));
    return tuning;
}

// The precision `sensitivity` is given so that its p95 error on the tuning
// DUTs is within `p95Db` at the least station time (its interval is aimed
// inside the precision, so the precision asked may be wider); 0 when a run
// failed.
double TunePrecision(const Cell& c, const Product& p, const GoalSettings& g, double p95Db) {
    const std::vector<double> tuning = TuningTruths(p, g);
    double best = p95Db, bestS = HUGE_VAL;
    for (double precision : {p95Db, 1.2 * p95Db, 1.4 * p95Db, 1.65 * p95Db, 2.0 * p95Db}) {
        Column col;
        for (size_t i = 0; i < tuning.size(); ++i)
            if (!Sensitivity(c, p, tuning[i], g.seedBase + 50000 + i, precision, col)) return 0.0;
        if (P95(col.absError) <= p95Db && Mean(col.seconds) < bestS) {
            best = precision;
            bestS = Mean(col.seconds);
        }
    }
    return best;
}

bool FixedSweep(const Cell& c, const Product& p, double truth, uint64_t seed, Column& col) {
    using namespace bench_tool;
    std::unique_ptr<Run> run = Open(c, seed, truth, p.medianDbm);
    if (!run) return false;
    const SweepOptions& s = run->options.sweep;
    std::vector<SweepPart> parts;
    if (!SplitPlan(ExpandRequests({s.single}, run->station.portCount()), TimingOf(run->station, s),
                   parts)
             .empty())
        return false;
    std::vector<StepResult> results;
    const uint64_t start = OsMonotonicMs();
    if (RunSweeps(run->station, parts, SweepRun{}, results, run->err, run->err) != 0) return false;
    const double ms = static_cast<double>(OsMonotonicMs() - start);
    const std::vector<PortCurve> curves = PortCurves(results, 100.0 * kPerLimit);
    if (curves.empty() || curves[0].sensitivity.kind != Sensitivity::Kind::Found) return false;
    col.Add(ms, curves[0].sensitivity.levelDbm - truth,
            200.0 * static_cast<double>(results.size()));
    return true;
}

// Station time of one sweep of `packets` at `levelDbm` (steps of the
// 16-bit most), ms; below 0 when it failed.
double OneSweepMs(const Cell& c, const Product& p, double levelDbm, double packets) {
    std::unique_ptr<Run> run = Open(c, 1, p.medianDbm, p.medianDbm);
    if (!run) return -1.0;
    bench_tool::StationRounds rounds = RoundsOf(*run, c.segment);
    std::vector<std::vector<bench_tool::CountedLevel>> counted(1);
    bench_tool::TargetRound round;
    const int64_t n = std::max<int64_t>(1, static_cast<int64_t>(std::ceil(packets)));
    const int64_t steps = (n + 65534) / 65535;
    round.levels.assign(static_cast<size_t>(steps), levelDbm);
    round.packets = static_cast<int>((n + steps - 1) / steps);
    if (rounds({round}, counted) != 0 || rounds.Finish() != 0)
        return Failed(*run, "one sweep") ? 0.0 : -1.0;
    return rounds.cost().stationMs;
}

// The airtime and gap of one packet of the cell's segment, ms.
double PacketMs(const Cell& c, const Product& p) {
    std::unique_ptr<Run> run = Open(c, 1, p.medianDbm, p.medianDbm);
    return run ? run->station.PacketUs()[static_cast<size_t>(c.segment)] / 1000.0 : 0.0;
}

// The per-step loop's station time per probe of n packets, measured once
// per n; the first probe also pays putting the generator on its port.
class ProbeTimes {
public:
    ProbeTimes(const Cell& c, const Product& p) : cell_(c), product_(p) {}
    bool Ok() {
        if (!run_) {
            run_ = Open(cell_, 2, product_.medianDbm, product_.medianDbm);
            if (!run_) return false;
            const uint64_t start = OsMonotonicMs();
            if (!bench_probe::StartProbes(*Station(), product_.medianDbm)) return false;
            startMs_ = static_cast<double>(OsMonotonicMs() - start);
        }
        return true;
    }
    // ms of a run of `probes` probes of `packets`; below 0 when one failed.
    double RunMs(int packets, int probes) {
        if (!Ok()) return -1.0;
        auto known = perProbe_.find(packets);
        if (known == perProbe_.end()) {
            double ms = 0.0;
            if (!bench_probe::Probe(*Station(), cell_.segment, packets, product_.medianDbm,
                                    product_.medianDbm, run_->options.sweep.freqMHz, ms))
                return -1.0;
            known = perProbe_.emplace(packets, ms).first;
        }
        return startMs_ + probes * known->second;
    }

private:
    bench_tool::Station* Station() { return &run_->station; }
    const Cell& cell_;
    const Product& product_;
    std::unique_ptr<Run> run_;
    double startMs_ = 0.0;
    std::map<int, double> perProbe_;
};

// A baseline over DUTs: its |errors| with the DUT's counts drawn from the
// simulated DUT's waterfall.
enum class Baseline { Bisection, Staircase };

std::vector<double> BaselineErrors(Baseline which, const BaselineConfig& config, const Cell& c,
                                   const Product& p, const std::vector<double>& truths,
                                   uint64_t seed) {
    const double scale = bench_tool::WaterfallScaleDb(c.widthDb);
    std::mt19937_64 draw(seed);
    std::vector<double> errors;
    for (double truth : truths) {
        const CountLost count = [&](double level, int packets) {
            return static_cast<int64_t>(
                std::binomial_distribution<int>(packets, PerAt(truth, scale, level))(draw));
        };
        // The same knowledge as the tool's first round: where the product lies.
        const double half = 3.0 * p.prior.spreadDb;
        const double estimate =
            which == Baseline::Bisection
                ? Bisection(config, p.prior.centreDbm + half, p.prior.centreDbm - half, kPerLimit,
                            count)
                : Staircase(config, p.prior.centreDbm, p.prior.spreadDb, kPerLimit, count);
        errors.push_back(std::fabs(estimate - truth));
    }
    return errors;
}

struct Tuned {
    BaselineConfig config;
    double meanS = 0.0, p95Db = 0.0;
    bool found = false;
};

// The cheapest configuration whose p95 error on the tuning DUTs is within
// `p95Db`, then run on the cell's DUTs.
Tuned Tune(Baseline which, const Cell& c, const Product& p, const GoalSettings& g, double p95Db,
           ProbeTimes& times) {
    const std::vector<double> tuning = TuningTruths(p, g);
    Tuned best;
    double bestMs = HUGE_VAL;
    const std::vector<BaselineConfig> configs =
        which == Baseline::Bisection ? BisectionConfigs() : StaircaseConfigs();
    for (const BaselineConfig& config : configs) {
        const double ms = times.RunMs(config.packets, config.probes);
        if (ms < 0.0 || ms >= bestMs) continue;
        if (P95(BaselineErrors(which, config, c, p, tuning, g.seedBase + 5)) > p95Db) continue;
        bestMs = ms;
        best.config = config;
        best.found = true;
    }
    if (!best.found) return best;
    best.meanS = bestMs / 1000.0;
    best.p95Db = P95(BaselineErrors(which, best.config, c, p, p.truths, g.seedBase + 6));
    return best;
}

// The PER the simulated DUT at port 1 has in the last step the station
// played: what the port really received, which the reader's calibrated gain
// error tells only to a few hundredths of a dB; below 0 when unknown.
double PlayedPer(bench_tool::Station& station) {
    auto* simulator = dynamic_cast<sim::SimulatedTester*>(&station.tester());
    if (simulator == nullptr) return -1.0;
    const std::vector<sim::PlannedStep>& steps = simulator->firmware().receiver.steps();
    if (steps.empty() || steps.back().answerChance[0] < 0.0) return -1.0;
    return 1.0 - steps.back().answerChance[0];
}

// The packet-by-packet test's mean count for a DUT with `per` at the
// received level, judged by `test`.
double SequentialPackets(const bench_tool::SequentialTest& test, double per, uint64_t seed) {
    std::mt19937_64 draw(seed);
    std::bernoulli_distribution lost(per);
    double total = 0.0;
    for (int r = 0; r < kSequentialReplicas; ++r) {
        int64_t sent = 0, errors = 0;
        while (test.Decide(sent, errors) == bench_tool::Decision::Undecided) {
            ++sent;
            errors += lost(draw) ? 1 : 0;
        }
        total += static_cast<double>(sent);
    }
    return total / kSequentialReplicas;
}

// The verify cell: per offset the mean packets and station time, the
// sequential test's packets and one sweep of them, wrong decisions.
struct VerifyRow {
    double offsetDb = 0.0;
    int runs = 0, wrong = 0;
    bool judged = false;  // outside the indifference zone: one decision is right
    double packets = 0.0, stationS = 0.0, sequential = 0.0, sweepS = 0.0;
};

// The most wrong decisions of `runs` that a wrong-decision rate of `risk`
// gives with 95 % (one-sided binomial).
int AllowedWrong(int runs, double risk) {
    double below = 0.0;
    for (int k = 0; k <= runs; ++k) {
        below +=
            std::exp(std::lgamma(runs + 1.0) - std::lgamma(k + 1.0) - std::lgamma(runs - k + 1.0) +
                     k * std::log(risk) + (runs - k) * std::log1p(-risk));
        if (1.0 - below < 0.05) return k;
    }
    return runs;
}

bool VerifyCell(const Cell& c, const Product& p, const GoalSettings& g,
                std::vector<VerifyRow>& rows) {
    using namespace bench_tool;
    const double limit = p.medianDbm;
    const double scale = WaterfallScaleDb(c.widthDb);
    Options defaults;
    const double good = defaults.sweep.perLimit / 100.0, bad = defaults.verify.badFactor * good;
    const double badOffset = scale * (std::log(bad / (1.0 - bad)) - std::log(good / (1.0 - good)));
    rows.clear();
    for (double offset : {-1.0, -0.5, 0.0, badOffset, 0.5, 1.0}) {
        VerifyRow row;
        row.offsetDb = offset;
        row.judged = offset <= 0.0 || offset >= badOffset - 1e-9;
        const Decision right = offset <= 0.0 ? Decision::Pass : Decision::Fail;
        std::vector<double> packets, seconds;
        double received = limit, truePer = 0.0;
        int perRuns = 0;
        SequentialTest test = VerifySettings{}.TestAt(limit);
        for (int i = 0; i < g.verifyDuts; ++i) {
            const uint64_t seed = g.seedBase + 20000 + static_cast<uint64_t>(i);
            std::unique_ptr<Run> run = Open(c, seed, limit + offset, p.medianDbm);
            if (!run) return false;
            VerifySettings vs = VerifySettingsOf(run->options);
            vs.limitDbm = limit;
            vs.scaleDb = scale;
            PlanVerifyRounds(TimingOf(run->station, run->options.sweep), {{1, c.segment}}, vs);
            StationRounds rounds = RoundsOf(*run, c.segment);
            std::vector<VerifyOutcome> outcomes;
            if (RunVerify(1, vs, std::ref(rounds), outcomes) != 0 || rounds.Finish() != 0)
                return Failed(*run, "verify");
            const VerifyOutcome& o = outcomes[0];
            ++row.runs;
            row.wrong += row.judged && o.decision != right ? 1 : 0;
            packets.push_back(static_cast<double>(rounds.cost().packets));
            seconds.push_back(rounds.cost().stationMs / 1000.0);
            received = o.receivedDbm;
            test = vs.TestAt(received);
            const double per = PlayedPer(run->station);
            if (per >= 0.0) {
                truePer += per;
                ++perRuns;
            }
        }
        row.packets = Mean(packets);
        row.stationS = Mean(seconds);
        // The test packet by packet on the DUT's PER at the level the port
        // really received (the model's PER at the reported level where the
        // simulator does not tell it).
        const double dutPer =
            perRuns > 0 ? truePer / perRuns : PerAt(limit + offset, scale, received);
        row.sequential = SequentialPackets(test, dutPer, g.seedBase + 31);
        row.sweepS = OneSweepMs(c, p, received, row.sequential) / 1000.0;
        if (row.sweepS < 0.0) return false;
        rows.push_back(row);
    }
    return true;
}

const char* Mark(bool met) {
    return met ? "ok" : "MISS";
}

// A miss where the budget is below one sweep's set-up: no method that
// counts packets through the library's sweeps can meet it (a run of rounds
// pays that set-up once, in its first round and its end).
const char* Mark(bool met, double budgetS, double floorS) {
    return met ? "ok" : budgetS < floorS ? "MISS*" : "MISS";
}

double RateOf(int segment) {
    return segment == 0 ? 6.0 : 54.0;
}

}  // namespace

std::vector<Cell> AllCells(const std::vector<std::string>& models,
                           const std::vector<double>& widths, const std::vector<int>& segments,
                           const std::vector<unsigned>& latencies) {
    std::vector<Cell> cells;
    for (const std::string& m : models)
        for (double w : widths)
            for (int s : segments)
                for (unsigned l : latencies) cells.push_back({m, w, s, l});
    return cells;
}

int RunCells(const std::vector<Cell>& cells, const GoalSettings& g, std::ostream& out) {
    out << TextFormat(
        "Goals per cell: %d DUTs per method, sensitivities normal about the product's median "
        "(sd %.1f dB), the prior from %d earlier DUTs of the product; baselines on the per-step "
        "loop and the precision `sensitivity` is given tuned on %d other DUTs to a p95 error of "
        "%.2f dB (the baselines to the p95 `sensitivity` reached, if wider); times are mean "
        "station seconds\n\n",
        g.duts, g.productSpreadDb, g.populationSize, g.tuneDuts, g.p95Db);
    out << "cell                     | sens --prec  s    err  pkts | bisect: s    err  | stair: s  "
           "   "
           "err "
           " | /best  <=0.5  | bound Nk  Nu  sweep(Nu) s  /sweep <=2 | default s  pkts  fixed s  "
           "/fixed <=1/4  | sweep set-up s\n";
    int failures = 0, misses[3] = {0, 0, 0}, unreachable[3] = {0, 0, 0};
    std::vector<std::pair<Cell, std::vector<VerifyRow>>> verify;
    for (const Cell& c : cells) {
        const std::string name = TextFormat("%-4s %.0f dB %2.0f Mb/s %2u ms", c.model.c_str(),
                                            c.widthDb, RateOf(c.segment), c.latencyMs);
        Product p;
        if (!MakeProduct(c, g, p)) {
            out << name << ": the station did not open\n";
            ++failures;
            continue;
        }
        Column sens, dflt, fixed;
        const double precision = TunePrecision(c, p, g, g.p95Db);
        bool ok = precision > 0.0;
        for (size_t i = 0; i < p.truths.size() && ok; ++i) {
            const uint64_t seed = g.seedBase + 1000 + i;
            ok = Sensitivity(c, p, p.truths[i], seed, precision, sens) &&
                 Sensitivity(c, p, p.truths[i], seed, bench_tool::SensitivityOptions{}.precisionDb,
                             dflt);
            if (ok && i < 3) ok = FixedSweep(c, p, p.truths[i], seed, fixed);
        }
        ProbeTimes times(c, p);
        const double target = std::max(g.p95Db, P95(sens.absError));
        const Tuned bisection = Tune(Baseline::Bisection, c, p, g, target, times);
        const Tuned staircase = Tune(Baseline::Staircase, c, p, g, target, times);
        const double scale = bench_tool::WaterfallScaleDb(c.widthDb);
        const InformationBound bound = BoundPackets(scale, kPerLimit, target);
        const double boundSweepS = OneSweepMs(c, p, p.medianDbm, bound.unknownSlope) / 1000.0;
        // The set-up of a sweep: one of 200 packets less their airtime (the
        // PB plays no step of fewer packets at every latency).
        const double floorS =
            (OneSweepMs(c, p, p.medianDbm, 200.0) - 200.0 * PacketMs(c, p)) / 1000.0;
        // The least any search through the library's sweeps can take: that
        // set-up and the airtime of the fewest packets any method needs
        // (the bound with the slope known).
        const double leastS = floorS + bound.knownSlope * PacketMs(c, p) / 1000.0;
        std::vector<VerifyRow> rows;
        if (!ok || boundSweepS < 0.0 || !VerifyCell(c, p, g, rows)) {
            out << name << ": a run failed: " << lastFailure << "\n";
            ++failures;
            continue;
        }
        verify.push_back({c, rows});
        double best = HUGE_VAL;
        for (const Tuned* t : {&bisection, &staircase})
            if (t->found) best = std::min(best, t->meanS);
        const double toBest = Mean(sens.seconds) / best;
        const double toBound = Mean(sens.seconds) / boundSweepS;
        const double toFixed = Mean(dflt.seconds) / Mean(fixed.seconds);
        misses[0] += toBest <= 0.5 ? 0 : 1;
        misses[1] += toBound <= 2.0 ? 0 : 1;
        misses[2] += toFixed <= 0.25 ? 0 : 1;
        unreachable[0] += toBest > 0.5 && 0.5 * best < leastS ? 1 : 0;
        unreachable[2] += toFixed > 0.25 && 0.25 * Mean(fixed.seconds) < floorS ? 1 : 0;
        auto baseline = [](const Tuned& t) {
            return t.found ? TextFormat("%7.3f  %5.3f", t.meanS, t.p95Db)
                           : std::string("   none    -  ");
        };
        out << TextFormat(
            "%-24s | %4.2f %6.3f  %5.3f %4.0f | %s | %s | %5.2f  %-5s | %5.0f %5.0f  %8.3f  %6.2f "
            "%-4s | %8.3f %5.0f %8.3f  %5.3f %-5s | %6.3f\n",
            name.c_str(), precision, Mean(sens.seconds), P95(sens.absError), sens.MeanPackets(),
            baseline(bisection).c_str(), baseline(staircase).c_str(), toBest,
            Mark(toBest <= 0.5, 0.5 * best, leastS), bound.knownSlope, bound.unknownSlope,
            boundSweepS, toBound, Mark(toBound <= 2.0), Mean(dflt.seconds), dflt.MeanPackets(),
            Mean(fixed.seconds), toFixed, Mark(toFixed <= 0.25, 0.25 * Mean(fixed.seconds), floorS),
            floorS);
    }
    out << "\nverify at the product's median as the limit (the user's --width the DUT's), risk "
           "0.2 %: per DUT offset from the limit the mean packets over the packet-by-packet "
           "test's (goal <= 1.2) and the mean station time over one sweep of that test's packets "
           "(goal <= 1.5); wrong decisions outside the indifference zone\n\n"
           "cell                     | offset dB: packets/sequential, time/sweep ...      "
           "                                    | wrong  allowed\n";
    int verifyMisses[3] = {0, 0, 0};
    for (const auto& [c, rows] : verify) {
        std::string line = TextFormat("%-4s %.0f dB %2.0f Mb/s %2u ms", c.model.c_str(), c.widthDb,
                                      RateOf(c.segment), c.latencyMs);
        line = TextFormat("%-24s |", line.c_str());
        int wrong = 0, runs = 0;
        bool packetsOk = true, timeOk = true;
        for (const VerifyRow& r : rows) {
            const double pr = r.packets / r.sequential, tr = r.stationS / r.sweepS;
            packetsOk = packetsOk && pr <= 1.2;
            timeOk = timeOk && tr <= 1.5;
            line += TextFormat(" %+.2f: %4.2f %4.2f", r.offsetDb, pr, tr);
            if (r.judged) {
                wrong += r.wrong;
                runs += r.runs;
            }
        }
        const int allowed = AllowedWrong(runs, 0.002);
        verifyMisses[0] += packetsOk ? 0 : 1;
        verifyMisses[1] += timeOk ? 0 : 1;
        verifyMisses[2] += wrong <= allowed ? 0 : 1;
        out << line
            << TextFormat(" | %5d  %5d  packets %-4s time %-4s risk %s\n", wrong, allowed,
                          Mark(packetsOk), Mark(timeOk), Mark(wrong <= allowed));
    }
    const int n = static_cast<int>(verify.size());
    out << TextFormat(
        "\ncells missing each goal (of %d): sensitivity /best %d (%d below one sweep's set-up and "
        "the bound's airtime), "
        "/bound sweep %d, default /fixed %d (%d below one sweep's set-up); verify packets %d, "
        "time %d, risk %d\nMISS*: the goal's budget is less than one sweep's set-up, which the "
        "first round of every run pays (its reset and entry, and the run's end; the library "
        "counts packets only in its sweeps), and for /best the airtime of the known-slope "
        "bound's packets besides\n",
        n, misses[0], unreachable[0], misses[1], misses[2], unreachable[2], verifyMisses[0],
        verifyMisses[1], verifyMisses[2]);
    if (failures > 0) out << TextFormat("%d cells failed\n", failures);
    return failures > 0 ? 1 : 0;
}

}  // namespace goals
