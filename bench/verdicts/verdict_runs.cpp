#include "verdict_runs.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <sstream>

#include "DIzevIzi.h"
#include "adaptive/waterfall_fit.h"
#include "bench.h"
#include "cli/options.h"
#include "commands/commands.h"
#include "firmware.h"
#include "report/text_format.h"
#include "simulated_tester.h"

namespace verdicts {

namespace {

using bench_tool::TextFormat;

enum class Verdict { Pass, Fail, Error };

// One DUT of a cell: its model, its own seed and where it lies from its
// limit. Seeds start far from those of the tests.
struct Dut {
    std::string model;
    uint64_t seed = 0;
    double distanceDb = 0.0;
    bool upperEdge = true;  // which end of a band it lies at (tx, cw)
};

struct ToolResult {
    int status = -1;
    std::string out, err;
};

// Runs one command line of the tool in this process, as main does.
ToolResult RunTool(const std::string& line) {
    std::vector<std::string> words{"dizevizi"};
    std::istringstream in(line);
    for (std::string w; in >> w;) words.push_back(w);
    std::vector<const char*> argv;
    for (const std::string& w : words) argv.push_back(w.c_str());
    bench_tool::Options options;
    std::ostringstream out, err;
    ToolResult r;
    r.status =
        bench_tool::ParseCommandLine(static_cast<int>(argv.size()), argv.data(), options, out, err);
    if (r.status < 0) r.status = bench_tool::RunCommand(options, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

Verdict OfStatus(int status) {
    if (status == bench_tool::kExitOk) return Verdict::Pass;
    if (status == bench_tool::kExitMeasuredFail) return Verdict::Fail;
    return Verdict::Error;
}

// The verdict word ending the first output line that starts with `head`.
Verdict OfLine(const std::string& out, const std::string& head) {
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        if (line.compare(0, head.size(), head) != 0) continue;
        const size_t colon = line.rfind(": ");
        const std::string word = colon == std::string::npos ? "" : line.substr(colon + 2);
        if (word == "pass") return Verdict::Pass;
        if (word == "fail") return Verdict::Fail;
        return Verdict::Error;
    }
    return Verdict::Error;
}

std::string StationWords(const Dut& dut) {
    return TextFormat(" --model %s --seed %llu", dut.model.c_str(),
                      static_cast<unsigned long long>(dut.seed));
}

// sweep, sensitivity and verify: port 1 at segment 0, its sensitivity (the
// level of 10 % PER at the DUT port) `distance` from a limit drawn between
// -91 and -89 dBm, so that the limit falls anywhere between the plan's
// levels and the switch's attenuator steps.
std::vector<Verdict> ReceiverRun(const std::string& command, const Dut& dut) {
    std::mt19937_64 draw(dut.seed);
    const double limit = std::uniform_real_distribution<double>(-91.0, -89.0)(draw);
    const ToolResult r = RunTool(command + StationWords(dut) +
                                 TextFormat(" --ports 1 --limit %.4f --dut-sensitivity %.4f", limit,
                                            limit + dut.distanceDb));
    return {OfStatus(r.status)};
}

// The TX level sweep 15, 10, 5 dBm with a tolerance of 1 dB: the DUT's
// power at every step `distance` beyond one end of the step's band (its
// transmitter's own deviation taken off what it is told).
constexpr double kTxPowers[] = {15.0, 10.0, 5.0};
constexpr double kTxToleranceDb = 1.0;

std::vector<Verdict> TxRun(const Dut& dut) {
    sim::Bench bench = sim::Bench::et();
    sim::Bench::Preset(dut.model, bench);
    const double deviation = bench.dut[0].txErrorDb;  // tx --port 1
    std::string told;
    for (double p : kTxPowers) {
        const double edge = dut.upperEdge ? p + kTxToleranceDb : p - kTxToleranceDb;
        const double truth = dut.upperEdge ? edge + dut.distanceDb : edge - dut.distanceDb;
        told += TextFormat("%s%.4f", told.empty() ? "" : ",", truth - deviation);
    }
    const ToolResult r =
        RunTool("tx" + StationWords(dut) + " --power 15,10,5" +
                TextFormat(" --tolerance %g", kTxToleranceDb) + " --dut-tx-power " + told);
    std::vector<Verdict> verdicts;
    for (int step = 1; step <= 3; ++step)
        verdicts.push_back(OfStatus(r.status) == Verdict::Error
                               ? Verdict::Error
                               : OfLine(r.out, TextFormat("step %d: DUT power", step)));
    return verdicts;
}

// The level DUT port 1 really gets from a CW setting at `levelDbm`: the
// generator's level plus the box channel's actual gain, from the simulator.
bool CwTruth(const Dut& dut, double levelDbm, double& truth) {
    bench_tool::StationOptions options;
    options.model = dut.model;
    options.seed = dut.seed;
    bench_tool::Station station;
    std::ostringstream err;
    if (bench_tool::OpenStation(options, 0, station, err) != 0) return false;
    station.SetFrequencyMHz(2412.0);
    // The two-port switches refuse some of the gains; the level is that of
    // whatever was set, and the command's verdict is an error there anyway.
    HXEXT_MpsSetVsgCW(0, 0, levelDbm);
    auto* simulator = dynamic_cast<sim::SimulatedTester*>(&station.tester());
    if (simulator == nullptr) return false;
    truth =
        station.tester().vsgSettings->vsgPort->rfGainDb + simulator->firmware().box.ActualGainDb(0);
    return true;
}

// cw at a level drawn between -50 and -40 dBm: port 1's real level
// `distance` beyond one end of a 3 dB band.
std::vector<Verdict> CwRun(const Dut& dut) {
    std::mt19937_64 draw(dut.seed);
    const double level = std::uniform_real_distribution<double>(-50.0, -40.0)(draw);
    double truth = 0.0;
    if (!CwTruth(dut, level, truth)) return {Verdict::Error};
    const double low = dut.upperEdge ? truth - dut.distanceDb - 3.0 : truth + dut.distanceDb;
    const ToolResult r =
        RunTool("cw" + StationWords(dut) +
                TextFormat(" --level %.4f --limit %.4f,%.4f", level, low, low + 3.0));
    if (OfStatus(r.status) == Verdict::Error) return {Verdict::Error};
    return {OfLine(r.out, "port 1:")};
}

std::vector<Verdict> RunDut(const std::string& command, const Dut& dut) {
    if (command == "tx") return TxRun(dut);
    if (command == "cw") return CwRun(dut);
    return ReceiverRun(command, dut);
}

struct Cell {
    int decided = 0, wrong = 0, errors = 0;
    double Rate() const { return decided > 0 ? 100.0 * wrong / decided : 0.0; }
};

const char* WhatIsJudged(const std::string& command) {
    if (command == "sweep")
        return "sweep --limit L (default plan, 0.5 dB x 200 packets): the interpolated "
               "sensitivity at the DUT port against L; DUT sensitivity L + distance, L drawn in "
               "-91 .. -89 dBm";
    if (command == "sensitivity")
        return "sensitivity --limit L (defaults): the fitted sensitivity at the DUT port "
               "against L; DUT sensitivity L + distance, L drawn in -91 .. -89 dBm";
    if (command == "verify")
        return "verify --limit L (PER 10 %, bad DUT 1.5 x, risk 0.2 %): the sequential test at "
               "L at the DUT port; DUT sensitivity L + distance, L drawn in -91 .. -89 dBm";
    if (command == "tx")
        return "tx --power 15,10,5 --tolerance 1: each step's DUT power against expected +- 1 "
               "dB; the DUT's power at every step the distance beyond one end (one decision "
               "per step)";
    return "cw --level X --limit LOW,HIGH (3 dB band): port 1's level as the reader reports it "
           "against the band; port 1's real level the distance beyond one end, X drawn in "
           "-50 .. -40 dBm";
}

// The verify test's indifference zone: from a DUT on the limit (PER 10 %
// there) to one whose PER at the limit is the bad PER, along the 2 dB
// waterfall the test assumes.
double VerifyZoneDb() {
    const bench_tool::Options defaults;
    const double good = defaults.sweep.perLimit / 100.0;
    const double bad = defaults.verify.badFactor * good;
    const double scale = bench_tool::WaterfallScaleDb(defaults.verify.widthDb);
    return scale * (std::log(bad / (1.0 - bad)) - std::log(good / (1.0 - good)));
}

}  // namespace

const std::vector<double>& Distances() {
    static const std::vector<double> d = {-1.0, -0.5, -0.25, -0.1, 0.1, 0.25, 0.5, 1.0};
    return d;
}

int RunAll(const Settings& s, std::ostream& out) {
    const bench_tool::Options defaults;
    const double zone = VerifyZoneDb();
    const double riskPercent = defaults.verify.riskPercent;
    bool failed = false;
    out << TextFormat(
        "Wrong decisions per command, model and distance of the DUT from the limit the user "
        "gives (dB; negative: inside, the DUT must pass; positive: outside, it must fail), "
        "%d DUTs per cell, each on a fresh simulated station of its own seed (from 700000)\n",
        s.duts);
    for (const std::string& command : s.commands) {
        out << "\n" << WhatIsJudged(command) << "\n";
        out << TextFormat("%-6s", "model");
        for (double d : Distances()) out << TextFormat(" %9s", TextFormat("%+g dB", d).c_str());
        out << "   false pass  false fail  errors\n";
        for (const std::string& model : s.models) {
            std::map<double, Cell> cells;
            Cell passes, fails;  // over the outside and the inside cells
            int errors = 0;
            uint64_t seed = 700000;
            for (double d : Distances())
                for (int i = 0; i < s.duts; ++i) {
                    const Dut dut{model, seed++, d, i % 2 == 0};
                    // Verify's zone is left out of its false passes.
                    Cell ignored;
                    const bool inZone = command == "verify" && d > 0.0 && d <= zone;
                    for (Verdict v : RunDut(command, dut)) {
                        Cell& c = cells[d];
                        Cell& side = inZone ? ignored : d > 0.0 ? passes : fails;
                        if (v == Verdict::Error) {
                            ++c.errors;
                            ++errors;
                            continue;
                        }
                        const bool wrong = (v == Verdict::Pass) != (d < 0.0);
                        ++c.decided;
                        ++side.decided;
                        c.wrong += wrong ? 1 : 0;
                        side.wrong += wrong ? 1 : 0;
                    }
                }
            out << TextFormat("%-6s", model.c_str());
            for (double d : Distances()) {
                const Cell& c = cells[d];
                const bool inZone = command == "verify" && d > 0.0 && d <= zone;
                std::string text = c.decided > 0 ? TextFormat("%.2f %%", c.Rate()) : "-";
                if (inZone) text = "(" + text + ")";
                out << TextFormat(" %9s", text.c_str());
                if (command == "verify" && !inZone && c.decided > 0 && c.Rate() > riskPercent)
                    failed = true;
            }
            out << TextFormat("   %8.2f %%  %8.2f %%  %6d\n", passes.Rate(), fails.Rate(), errors);
        }
        if (command == "verify")
            out << TextFormat(
                "(in brackets: within the indifference zone, 0 to +%.2f dB, where the test "
                "promises nothing; elsewhere at most %g %% wrong)\n",
                zone, riskPercent);
    }
    if (failed)
        out << TextFormat("\nverify went beyond its %g %% risk outside its indifference zone\n",
                          riskPercent);
    return failed ? 1 : 0;
}

}  // namespace verdicts
