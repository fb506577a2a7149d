/*
 * Counts the commands and the virtual station time of receiver sweeps on three simulated models
 * and prints them as three tables. The sweep and loop measurements each run in a forked child,
 * which opens its own station, takes the difference of the tester's counters and of the clock
 * around the run, and sends the plain record back through a pipe. The parent plans how many steps
 * fit one sweep, fits lines through the records or divides times by airtime, and prints. The table
 * of adaptive rounds is played in the parent on one station per model, because its later rounds
 * build on the first. The first failed run ends the whole program run.
 */
#include "sweep_cost_runs.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <vector>

#include "DIzevIzi.h"
#include "adaptive/station_rounds.h"
#include "bench.h"
#include "commands/commands.h"
#include "commands/sweep_records.h"
#include "counting_tester.h"
#include "os_clock.h"
#include "per_step_probe.h"
#include "report/text_format.h"
#include "sweep/sweep_runner.h"

namespace sweep_cost {

namespace {

using bench_tool::TextFormat;

constexpr int kSegment = 7;  // 54 Mb/s
constexpr int kPackets = 200;
constexpr double kStartDbm = -50.0;
constexpr double kFreqMHz = 2412.0;

// singleSteps is only an upper bound: SingleSweepSteps lowers it to what the planner accepts.
// pollMs configures nothing on the station; it enters only the goal column of the time table.
struct Model {
    const char* name;
    const char* preset;
    int singleSteps;  // the most steps one sweep of the model holds
    int planSteps;    // a plan the tool splits into several sweeps
    double pollMs;    // the sweep's poll interval
};

const Model kModels[] = {
    {"PB", "pb", 127, 256, 10.0},
    {"ET", "et", 255, 256, 50.0},
    {"MIMO", "mimo", 256, 512, 50.0},
};

// Fresh copies this record through a pipe as raw bytes, so it must stay trivially copyable: a
// string, vector or pointer member would be meaningless in the parent. ok starts false, so a
// measurement that returns early already reports failure.
struct Measured {
    CommandCounts counts;
    double stationMs = 0.0, airtimeMs = 0.0;
    size_t sweeps = 0;
    bool ok = false;
};

struct Run {
    bench_tool::Options options;
    bench_tool::Station station;
    std::ostringstream err;
    // The reference cast throws std::bad_cast unless the station was created with the factory in
    // Open.
    CountingTester& tester() { return dynamic_cast<CountingTester&>(station.tester()); }
};

std::unique_ptr<Run> Open(const Model& m, unsigned latencyMs) {
    auto run = std::make_unique<Run>();
    bench_tool::StationOptions& st = run->options.station;
    st.model = m.preset;
    st.latencyMs = latencyMs;
    run->options.sweep.freqMHz = kFreqMHz;
    // Without this factory the station would hold a tester without counters and Run::tester()
    // would throw.
    auto make = [](const sim::Bench& b) -> std::unique_ptr<sim::SimulatedTester> {
        return std::make_unique<CountingTester>(b);
    };
    // The three steps depend on each other in this order; a failure in one gives null and drops
    // the half-opened run.
    if (run->station.Create(st, kSegment, run->err, make) != 0) return nullptr;
    if (run->station.Detect(run->err) != 0) return nullptr;
    if (bench_tool::PrepareStation(run->options, run->station, run->err) != 0) return nullptr;
    return run;
}

// Runs one measurement in a child process, so that each starts from the
// library's load state (no driver, debug switches off) whatever the one
// before it left.
Measured Fresh(const std::function<Measured()>& measure) {
    // A failed pipe or fork returns this untouched record, whose ok is false.
    Measured m;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return m;
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        const Measured result = measure();
        // The record is a few dozen bytes, below the pipe's atomic write size, so one write passes
        // it whole and the parent needs no read loop.
        const ssize_t written = write(pipeFds[1], &result, sizeof result);
        // _exit skips the exit handlers and stream flushes of the copied process; a plain exit
        // could print text the parent still had buffered a second time.
        _exit(written == static_cast<ssize_t>(sizeof result) ? 0 : 1);
    }
    // The parent must drop its own write end before reading. Otherwise a child that dies without
    // writing would leave the read waiting for an end of file that never comes.
    close(pipeFds[1]);
    if (child > 0) {
        Measured received;
        if (read(pipeFds[0], &received, sizeof received) == static_cast<ssize_t>(sizeof received))
            m = received;
        // Reaps the child and also rejects a record that arrived whole when the child then ended
        // by a signal or with a non-zero status.
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) m.ok = false;
    }
    close(pipeFds[0]);
    return m;
}

// One plan entry of `steps` levels falling from kStartDbm by `stepDb`.
std::vector<bench_tool::SweepEntry> Plan(int steps, double stepDb) {
    bench_tool::SweepEntry e;
    e.segment = kSegment;
    e.start = kStartDbm;
    e.step = stepDb;
    e.stop = kStartDbm - (steps - 1) * stepDb + 0.5 * stepDb;
    e.packets = kPackets;
    e.port = 1;
    return {e};
}

// The most steps (up to `most`) of Plan(steps, stepDb) one sweep takes: the
// PB's wait grows with the packets of an entry, not with its steps.
int SingleSweepSteps(Run& run, int most, double stepDb) {
    // Tries every count downwards and takes the first that plans without an error text into
    // exactly one part. This only plans; no packets are played.
    for (int steps = most; steps > 1; --steps) {
        std::vector<bench_tool::SweepPart> parts;
        if (bench_tool::SplitPlan(Plan(steps, stepDb),
                                  bench_tool::TimingOf(run.station, run.options.sweep), parts)
                .empty() &&
            parts.size() == 1)
            return steps;
    }
    // One step is the fallback and is not tried against the planner.
    return 1;
}

double PacketUs(Run& run) {
    return run.station.PacketUs()[kSegment];
}

// Plans first, then measures, so counts and time cover RunSweeps alone. Any planning or run
// failure returns a record with ok still false.
Measured Sweep(Run& run, const std::vector<bench_tool::SweepEntry>& entries, bool keepMode) {
    using namespace bench_tool;
    Measured m;
    std::vector<SweepPart> parts;
    if (!SplitPlan(entries, TimingOf(run.station, run.options.sweep), parts).empty()) return m;
    SweepRun how;
    how.keepSequenceMode = keepMode;
    std::vector<StepResult> results;
    // The counters run from the opening of the station, so only the difference belongs to this
    // sweep.
    const CommandCounts before = run.tester().counts();
    const uint64_t start = OsMonotonicMs();
    if (RunSweeps(run.station, parts, how, results, run.err, run.err) != 0) return m;
    m.stationMs = static_cast<double>(OsMonotonicMs() - start);
    m.counts = run.tester().counts() - before;
    // Airtime follows the packets reported as sent, in microseconds divided by 1000 to give
    // milliseconds.
    for (const StepResult& r : results) m.airtimeMs += r.sent * PacketUs(run) / 1000.0;
    m.sweeps = parts.size();
    m.ok = true;
    return m;
}

// The per-step loop over the same levels as the sweep.
Measured Loop(Run& run, int steps) {
    Measured r;
    const CommandCounts before = run.tester().counts();
    const uint64_t start = OsMonotonicMs();
    // The probe start-up lies inside the measured span, so the loop is charged for it.
    if (!bench_probe::StartProbes(run.station, kStartDbm)) return r;
    for (int k = 0; k < steps; ++k) {
        double ms = 0.0;
        // The 0.1 dB here has to match the step the callers pass to SweepAlone, or loop and sweep
        // would no longer play the same levels.
        if (!bench_probe::Probe(run.station, kSegment, kPackets, kStartDbm - 0.1 * k, kStartDbm,
                                kFreqMHz, ms))
            return r;
        r.airtimeMs += kPackets * PacketUs(run) / 1000.0;
    }
    r.stationMs = static_cast<double>(OsMonotonicMs() - start);
    r.counts = run.tester().counts() - before;
    r.sweeps = 0;
    r.ok = true;
    return r;
}

// The station is opened inside the lambda, hence in the child, and is gone with it; only the
// record comes back. A station that does not open yields a default record, which counts as failed.
Measured SweepAlone(const Model& m, unsigned latencyMs, int steps, double stepDb, bool keep) {
    return Fresh([&]() {
        std::unique_ptr<Run> run = Open(m, latencyMs);
        return run ? Sweep(*run, Plan(steps, stepDb), keep) : Measured{};
    });
}

Measured LoopAlone(const Model& m, unsigned latencyMs, int steps) {
    return Fresh([&]() {
        std::unique_ptr<Run> run = Open(m, latencyMs);
        return run ? Loop(*run, steps) : Measured{};
    });
}

// Least-squares line through (x, y): y = constant + slope x.
void Line(const std::vector<double>& x, const std::vector<double>& y, double& constant,
          double& slope) {
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    const double n = static_cast<double>(x.size());
    for (size_t i = 0; i < x.size(); ++i) {
        sx += x[i];
        sy += y[i];
        sxx += x[i] * x[i];
        sxy += x[i] * y[i];
    }
    // The denominator is zero unless x holds at least two different values. Worked through for (1,
    // 5) and (2, 7): slope = (2*19 - 3*12) / (2*5 - 3*3) = 2, then constant = (12 - 2*3) / 2 = 3.
    slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    constant = (sy - slope * sx) / n;
}

bool CommandTable(std::ostream& out) {
    out << "Commands per sweep (one plan entry of N steps, 200 packets at 54 Mb/s, no latency), "
           "fitted as constant + k per step over N = M/16, M/4, M/2 and M, the most steps one "
           "sweep "
           "takes\n\n"
           "model  firmware c + k/step   middleware c + k/step   settings c + k/step   polls at "
           "5 ms latency, N = M\n";
    for (const Model& m : kModels) {
        std::vector<double> n, fw, mw, st;
        std::unique_ptr<Run> probe = Open(m, 0);
        if (!probe) return false;
        const int most = SingleSweepSteps(*probe, m.singleSteps, 0.1);
        // Integer division, so 127 steps give runs of 7, 31, 63 and 127. A maximum below 16 would
        // make the first run zero steps long.
        for (int steps : {most / 16, most / 4, most / 2, most}) {
            const Measured r = SweepAlone(m, 0, steps, 0.1, false);
            // A run split into several sweeps would repeat the per-sweep constant and spoil the
            // fit, so it ends the table instead of being averaged in.
            if (!r.ok || r.sweeps != 1) {
                out << TextFormat("%s: %d steps did not run as one sweep\n", m.name, steps);
                return false;
            }
            n.push_back(steps);
            fw.push_back(static_cast<double>(r.counts.firmware));
            mw.push_back(static_cast<double>(r.counts.middleware));
            st.push_back(static_cast<double>(r.counts.settings));
        }
        // Polls come from this extra run with latency and stay out of the line fits, which use the
        // runs without latency.
        const Measured polled = SweepAlone(m, 5, most, 0.1, false);
        if (!polled.ok) return false;
        double c[3], k[3];
        Line(n, fw, c[0], k[0]);
        Line(n, mw, c[1], k[1]);
        Line(n, st, c[2], k[2]);
        out << TextFormat(
            "%-5s  %7.1f + %5.2f       %7.1f + %5.2f         %7.1f + %5.2f       %lld (N = %d)\n",
            m.name, c[0], k[0], c[1], k[1], c[2], k[2], static_cast<long long>(polled.counts.polls),
            most);
    }
    return true;
}

int64_t Exchanges(const CommandCounts& c) {
    return c.firmware + c.middleware + c.settings;
}

// The exchanges of a run of receiver rounds as the adaptive commands play
// it: a first round of one step, later rounds of 1 and 8 steps, the end.
bool RoundsTable(std::ostream& out) {
    out << "\nExchanges of a run of receiver rounds (the adaptive commands' rounds: firmware, "
           "middleware and settings; polls apart), one step of 200 packets at 54 Mb/s, a later "
           "round fitted as constant + k per step over 1 and 8 steps\n\n"
           "model  first round (1 step)  later round c + k/step  end of the run\n";
    for (const Model& m : kModels) {
        // All rounds of a model share this one station, since the second and third must find it as
        // the round before left it.
        std::unique_ptr<Run> run = Open(m, 0);
        if (!run) return false;
        const bench_tool::SweepTiming timing =
            bench_tool::TimingOf(run->station, run->options.sweep);
        bench_tool::StationRounds rounds(run->station, timing, bench_tool::SweepRun{},
                                         {{1, kSegment}}, run->err);
        std::vector<std::vector<bench_tool::CountedLevel>> counted(1);
        int64_t played[3] = {0, 0, 0};
        // The first two rounds have equal length, so their difference shows what only the first
        // round pays. The last two differ only in steps.
        const int steps[3] = {1, 1, 8};
        for (int r = 0; r < 3; ++r) {
            bench_tool::TargetRound round{0, {}, kPackets};
            for (int k = 0; k < steps[r]; ++k) round.levels.push_back(kStartDbm - 0.5 * k);
            const CommandCounts before = run->tester().counts();
            if (rounds({round}, counted) != 0) return false;
            played[r] = Exchanges(run->tester().counts() - before);
        }
        const CommandCounts before = run->tester().counts();
        if (rounds.Finish() != 0) return false;
        const int64_t end = Exchanges(run->tester().counts() - before);
        // Eight steps less one leaves seven. With 20 exchanges for the short round and 34 for the
        // long one, this gives 2 per step, and the printed constant is 20 - 2 = 18.
        const double perStep = static_cast<double>(played[2] - played[1]) / 7.0;
        out << TextFormat("%-5s  %20lld  %12.1f + %5.2f  %14lld\n", m.name,
                          static_cast<long long>(played[0]), played[1] - perStep, perStep,
                          static_cast<long long>(end));
    }
    return true;
}

// Divides by the airtime, so callers check ok before printing. The goal column is the ratio if
// only one poll interval were added: 1000 ms of airtime and a 50 ms poll give 1.05.
void TimeRow(std::ostream& out, const char* what, const Measured& r, double pollMs) {
    out << TextFormat("  %-34s %6zu  %9.3f  %9.3f  %8.4f  %8.4f\n", what, r.sweeps,
                      r.airtimeMs / 1000.0, r.stationMs / 1000.0, r.stationMs / r.airtimeMs,
                      (r.airtimeMs + pollMs) / r.airtimeMs);
}

bool TimeTable(bool quick, std::ostream& out) {
    out << "\nStation time over airtime, 200 packets per step at 54 Mb/s (goal: airtime plus one "
           "poll interval, within 2 %)\n";
    std::vector<unsigned> latencies{0, 1, 5, 20};
    if (quick) latencies = {0, 5};
    for (const Model& m : kModels)
        for (unsigned latency : latencies) {
            out << TextFormat(
                "\n%s, %u ms latency        %-14s sweeps  airtime s  station s  "
                "st / air  goal\n",
                m.name, latency, "");
            std::unique_ptr<Run> probe = Open(m, latency);
            if (!probe) return false;
            // Sweep and loop both use this count, which keeps the speed-up below a comparison of
            // equal work.
            const int steps = SingleSweepSteps(*probe, m.singleSteps, 0.1);
            const Measured single = SweepAlone(m, latency, steps, 0.1, false);
            const Measured split = SweepAlone(m, latency, m.planSteps, 0.1, false);
            const Measured loop = LoopAlone(m, latency, steps);
            if (!single.ok || !split.ok || !loop.ok) return false;
            TimeRow(out, TextFormat("single sweep, %d steps", steps).c_str(), single, m.pollMs);
            TimeRow(out, TextFormat("split plan, %d steps", m.planSteps).c_str(), split, m.pollMs);
            // The extra row appears only for sweep kinds that can hold sequence mode from one part
            // of the plan to the next.
            if (bench_tool::KeepsSequenceMode(probe->station.sweepKind())) {
                const Measured kept = SweepAlone(m, latency, m.planSteps, 0.1, true);
                if (!kept.ok) return false;
                TimeRow(out, "  the same, sequence mode kept", kept, m.pollMs);
            }
            TimeRow(out, TextFormat("per-step loop, %d steps", steps).c_str(), loop, m.pollMs);
            out << TextFormat("  speed-up of the sweep over the loop: %.2f x\n",
                              loop.stationMs / single.stationMs);
        }
    return true;
}

}  // namespace

int RunAll(bool quick, std::ostream& out) {
    // The tables run in this order and a failure skips the later ones; what was already printed
    // stays in the output.
    if (!CommandTable(out) || !RoundsTable(out) || !TimeTable(quick, out)) {
        out << "\na run failed\n";
        return 1;
    }
    return 0;
}

}  // namespace sweep_cost
