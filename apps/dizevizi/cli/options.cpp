/*
 * Turns the command line into an Options object, or into a message and an exit status.
 * ParseCommandLine registers one CLI11 subcommand per command, with options bound by reference to
 * fields of Options, and each subcommand's callback stores its name in Options::command. Single
 * values are checked by validators during the parse; CheckCombinations then judges values that
 * depend on each other and fills derived fields. A replay line branches off before the parse:
 * ParseReplay rebuilds it as an ordinary command line and calls ParseCommandLine again. The status
 * -1 means "go on", so exit codes must not be negative.
 */
#include "cli/options.h"

#include <CLI/CLI.hpp>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "DIzevIzi.h"
#include "cli/help_format.h"
#include "fault_names.h"
#include "line/store_hook.h"
#include "locale_free_number.h"
#include "record/run_record.h"
#include "report/text_format.h"

namespace bench_tool {

namespace {

// Checks of number options with messages a user reads at a glance. CLI11's
// own range checks let "nan" through and print the largest double as the
// upper end of a one-sided range.
enum class Bound { Any, Positive, NonNegative };

// Builds a CLI11 check, which answers with an empty string to accept and with the message to
// refuse. The lambda copies bound, low and high because the validator outlives this call. With the
// default infinite ends the range test refuses no finite value, so Bound::Any then means "any
// finite number".
CLI::Validator Number(Bound bound, double low = -HUGE_VAL, double high = HUGE_VAL) {
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            char* end = nullptr;
            // Strtod reports an overflow through errno but does not clear it on success, so a
            // value left from an earlier call would be taken for this one's.
            errno = 0;
            const double v = locale_free::Strtod(text.c_str(), &end);
            // The first test catches text with no number at its start, the empty text included;
            // the second catches a rest such as the "dB" of "3dB".
            if (end == text.c_str() || *end != '\0') return "\"" + text + "\" is not a number";
            // Only overflow is refused: 1e999 gives infinity with ERANGE. A number too small to
            // represent also may set ERANGE, but it is finite and passes. A typed "inf" sets no
            // ERANGE and falls to the next line, together with "nan".
            if (errno == ERANGE && std::isinf(v)) return "\"" + text + "\" is beyond any value";
            if (!std::isfinite(v)) return "\"" + text + "\" is not a number";
            if (bound == Bound::Positive && !(v > 0.0))
                return TextFormat("%s: give a value above 0", text.c_str());
            if (bound == Bound::NonNegative && v < 0.0)
                return TextFormat("%s: give a value of 0 or more", text.c_str());
            if (v < low || v > high)
                return TextFormat("%s is outside %g to %g", text.c_str(), low, high);
            // These descriptions end up in the option's type name, and ReadableType in
            // help_format.cpp matches them literally: "NONNEGATIVE" becomes ">= 0" and "in [0.05 -
            // 30]" becomes "0.05..30". Changing the wording here needs the same change there.
            return std::string();
        },
        bound == Bound::Positive      ? "POSITIVE"
        : bound == Bound::NonNegative ? "NONNEGATIVE"
        : std::isfinite(low)          ? TextFormat("in [%g - %g]", low, high)
                                      : "");
}

CLI::Validator NumberIn(double low, double high) {
    return Number(Bound::Any, low, high);
}

// Seeds are unsigned: "-1" would silently become the largest one.
const CLI::Validator kUnsigned(
    [](std::string& text) -> std::string {
        // Only digits pass, so a sign, a blank, a decimal point or a form like 1e3 is refused as
        // well.
        if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
            return "\"" + text + "\" is not a whole number of 0 or more";
        return std::string();
    },
    "");

// The plot is SVG: a name whose extension promises another format
// (plot.png) is refused; names without one (a device, a pipe) are not.
const CLI::Validator kSvgFileName(
    [](std::string& text) -> std::string {
        if (text.empty()) return "a file name is needed";
        const std::size_t slash = text.find_last_of("/\\");
        const std::size_t dot = text.find_last_of('.');
        // A dot before the last slash belongs to a directory: in "runs.v2/plot" the dot is at 4
        // and the slash at 7, so the name has no extension and is accepted.
        if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
        std::string ext = text.substr(dot);
        // Lower case makes "PLOT.SVG" acceptable too. The cast to unsigned char is needed because
        // tolower is undefined for negative values, which a plain char may hold for non-ASCII
        // bytes.
        for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (ext == ".svg") return {};
        return "\"" + text + "\": the plot is written as SVG; name it FILE.svg";
    },
    "FILE.svg");

// NAME=VALUE of a simulator fault: a name the fault table has and a value
// that fault takes ("NAME=" puts it back to off).
const CLI::Validator kSimFault(
    [](std::string& text) -> std::string {
        const size_t eq = text.find('=');
        if (eq == std::string::npos) return "\"" + text + "\": give NAME=VALUE";
        // The fault is tried on a scratch object, so checking the text changes no simulator
        // setting; the accepted text itself is kept in StationOptions::simFaults.
        sim::Faults scratch;
        if (sim::SetFault(scratch, text.substr(0, eq), text.substr(eq + 1))) return {};
        std::string names;
        for (const sim::FaultName& f : sim::FaultNames())
            names += std::string(names.empty() ? "" : ", ") + f.name;
        return "\"" + text + "\": not a fault and a value it takes (faults: " + names + ")";
    },
    "NAME=VALUE");

// An output file option needs a name.
const CLI::Validator kFileName(
    [](std::string& text) -> std::string {
        // An empty name can arrive as "--csv=" or as a quoted empty argument; without this check
        // it would look the same as an option that was not given.
        return text.empty() ? "a file name is needed" : std::string();
    },
    "FILE");

// Every command that talks to a station calls this with the same StationOptions. That works
// because exactly one subcommand is allowed per line. capture_default_str copies the field's value
// into the help at registration, so defaults must be in Options before the parser is built.
void AddStationOptions(CLI::App& sub, StationOptions& s) {
    sub.add_option("--model", s.model, "Switch hardware of the simulated station")
        ->check(CLI::IsMember(StationModelNames()))
        ->capture_default_str()
        ->group("Station");
    sub.add_option("--seed", s.seed, "Seed of the simulator's random draws")
        ->check(kUnsigned)
        ->capture_default_str()
        ->group("Station");
    // The unsigned bounds make CLI11 describe the range as UINT, which the help shows as "INTEGER
    // 0..1000".
    sub.add_option("--latency-ms", s.latencyMs, "Time each instrument command takes, ms")
        ->check(CLI::Range(0u, 1000u))
        ->capture_default_str()
        ->group("Station");
    // The comma is split before the check runs, so each value of "-95,-92" is tested against the
    // range on its own. How many values are allowed is decided in CheckCombinations, as for the
    // two list options that follow.
    sub.add_option("--dut-sensitivity", s.dutSensitivity,
                   "DUT sensitivity (10 % PER) at the segment used, dBm; a comma list sets "
                   "ports 1, 2, ... one by one")
        ->delimiter(',')
        ->check(NumberIn(-150.0, 30.0))
        ->group("Station");
    sub.add_option("--dut-waterfall", s.dutWaterfall,
                   "DUT waterfall width, 90 % to 1 % PER, dB; a comma list sets ports 1, 2, ... "
                   "one by one")
        ->delimiter(',')
        ->check(NumberIn(0.05, 30.0))
        ->group("Station");
    sub.add_option("--dut-tx-power", s.dutTxPower,
                   "DUT transmit power, dBm; a comma list gives one per step of a TX sequence")
        ->delimiter(',')
        ->check(NumberIn(-60.0, 40.0))
        ->group("Station");
    sub.add_flag("--realtime", s.realtime, "Run on the real clock instead of simulated time")
        ->group("Station");
    // allow_extra_args(false) makes each --sim-fault take one value only. The option fills a list,
    // and a list option would otherwise go on collecting the words after it.
    sub.add_option("--sim-fault", s.simFaults,
                   "Switch on a simulator fault once the hardware is detected (repeatable; "
                   "names and values as in the simulator's fault table)")
        ->check(kSimFault)
        ->allow_extra_args(false)
        ->group("Station");
    sub.add_option("--record", s.recordFile,
                   "Write the conversation with the tester to FILE (JSON lines), for "
                   "\"dizevizi replay FILE ...\"")
        ->check(kFileName)
        ->group("Station");
}

// Binds the caller's own field, so the sweep, tx and cw settings each keep their own frequency and
// default while sharing the permitted range.
CLI::Option* AddFreq(CLI::App& sub, double& freqMHz, const char* what) {
    return sub.add_option("--freq", freqMHz, what)
        ->check(NumberIn(kMinFreqMHz, kMaxFreqMHz))
        ->capture_default_str();
}

// Who and what the run tests, for its record.
void AddIdentityOptions(CLI::App& sub, RunIdentity& id, std::vector<std::string>& meta) {
    sub.add_option("--dut-id", id.dutIds,
                   "Id (serial) of the DUT at each port: a comma list for ports 1, 2, ...")
        ->delimiter(',')
        ->type_name("ID,...")
        ->group("Record");
    sub.add_option("--station-id", id.stationId, "Id of the test station")->group("Record");
    sub.add_option("--operator", id.operatorName, "Who ran the test")->group("Record");
    sub.add_option("--meta", meta, "Free metadata for the record (repeatable)")
        ->type_name("KEY=VALUE")
        ->check(CLI::Validator(
            [](std::string& text) -> std::string {
                // The key must not be empty, but the value may be: "lot=" passes and "=7" does
                // not. CheckCombinations relies on the "=" being there when it splits the text.
                const size_t eq = text.find('=');
                if (eq == std::string::npos || eq == 0) return "\"" + text + "\": give KEY=VALUE";
                return std::string();
            },
            ""))
        ->group("Record");
}

// The file options shared by the commands that make a run record; only the description of the CSV
// differs. Each command passes its own OutputOptions, which is why CheckCombinations has to walk
// through three of them.
void AddOutputOptions(CLI::App& sub, OutputOptions& files, const char* csvWhat) {
    sub.add_option("--csv", files.csvFile, csvWhat)->check(kFileName)->group("Output");
    sub.add_option("--json", files.jsonFile, "Write the run record and measurements as JSON")
        ->check(kFileName)
        ->group("Output");
    sub.add_option("--report", files.reportFile,
                   "Write one self-contained HTML page of the run (FILE.html)")
        ->check(kFileName)
        ->group("Output");
    sub.add_option("--db", files.dbTarget,
                   "Write the record to the line's results store: an SQLite FILE or a "
                   "postgresql:// URL")
        ->check(kFileName)
        ->group("Output");
}

// --limit LOW,HIGH of the TX and CW commands.
void AddBand(CLI::App& sub, std::vector<double>& band, const char* what) {
    // The two numbers are checked here one by one; that the low end comes first is checked in
    // CheckCombinations. An empty vector means no band was given.
    sub.add_option("--limit", band, what)
        ->delimiter(',')
        ->expected(2)
        ->check(Number(Bound::Any))
        ->type_name("LOW,HIGH");
}

// --limit DBM of the sweep and sensitivity commands.
void AddSensitivityLimit(CLI::App* sub, SweepOptions& s) {
    // The callback runs only when the option is on the line, so limitDbm otherwise keeps the value
    // it started with. It captures the settings by reference, so they must outlive the parse.
    sub->add_option_function<double>(
           "--limit", [&s](const double& v) { s.limitDbm = v; },
           "Highest sensitivity that passes, dBm (plan entries may give their own)")
        ->check(Number(Bound::Any))
        ->type_name("DBM");
}

// The options every command that runs sweeps takes, the station's included.
void AddSweepShared(CLI::App* sub, Options& o) {
    SweepOptions& s = o.sweep;
    CLI::Option* offsets = sub->add_option("--offsets", s.offsets,
                                           "Power-level offsets of DUT ports 1..4, dB (a,b,c,d)")
                               ->delimiter(',')
                               ->expected(4)
                               ->check(Number(Bound::Any));
    // Offsets come either from the line or from a file. CLI11 records an exclusion on both
    // options, so the order in which the user gives them does not matter and the help shows it at
    // both.
    sub->add_option("--offsets-file", s.offsetsFile,
                    "This station's port offsets from the file \"dizevizi line correlate\" wrote")
        ->check(CLI::ExistingFile)
        ->excludes(offsets);
    // The limit is in percent here, while WaterfallModel::limit is a fraction. Both ends stay
    // clear of 0 and 100 %, where the logit used by the waterfall model has no finite value.
    sub->add_option("--per-limit", s.perLimit, "PER limit of the sensitivity, percent")
        ->check(NumberIn(0.001, 99.999))
        ->capture_default_str();
    sub->add_option("--trigger", s.triggerDbm, "Trigger level of the PB and ET sweeps, dBm")
        ->check(Number(Bound::Any))
        ->capture_default_str();
    AddFreq(*sub, s.freqMHz, "Generator frequency, MHz");
    // No default is captured, because leaving the option out has a meaning of its own, which the
    // description states.
    sub->add_option("--airtime-us", s.airtimeUs,
                    "Airtime plus gap of one packet, us, for planning (default: the simulator's)")
        ->check(NumberIn(1.0, 1e6));
    sub->add_flag("--progress", s.progress, "One progress line per sweep on stderr");
    AddOutputOptions(*sub, s.files, "Write the steps as CSV");
    sub->add_option("--plot", s.plotFile, "Write the PER plot as SVG")
        ->check(kSvgFileName)
        ->group("Output");
    AddIdentityOptions(*sub, o.identity, o.meta);
    AddStationOptions(*sub, o.station);
}

void AddSweep(CLI::App& app, Options& o) {
    SweepOptions& s = o.sweep;
    CLI::App* sub =
        app.add_subcommand("sweep", "Receiver PER sweep with the detected model's procedure");
    // CLI11 runs this callback once the subcommand's line has been parsed. The command name it
    // stores is what CheckCombinations tests.
    sub->callback([&o]() { o.command = "sweep"; });
    auto* from = sub->add_option("--from", s.single.start, "First target level, dBm")
                     ->check(Number(Bound::Any))
                     ->capture_default_str();
    auto* to = sub->add_option("--to", s.single.stop, "Last target level, dBm")
                   ->check(Number(Bound::Any))
                   ->capture_default_str();
    auto* step = sub->add_option("--step", s.single.step, "Level step, dB")
                     ->check(Number(Bound::NonNegative))
                     ->capture_default_str();
    auto* packets = sub->add_option("--packets", s.single.packets, "Packets per step")
                        ->check(CLI::Range(1, INT_MAX))
                        ->capture_default_str();
    auto* segment = sub->add_option("--segment", s.single.segment, "Waveform segment, 0..31")
                        ->check(CLI::Range(0, 31))
                        ->capture_default_str();
    // No default is captured: an empty list stands for all ports, and the description says so.
    auto* ports = sub->add_option("--ports", s.single.ports, "DUT ports, e.g. 1,2 (default: all)")
                      ->delimiter(',')
                      ->check(CLI::Range(1, 4));
    auto* plan = sub->add_option("--plan", s.planFile, "JSON plan of up to 30 entries")
                     ->check(CLI::ExistingFile);
    // A plan replaces the single-sweep options, so giving both is an error. Only options present
    // on the line count for an exclusion, so their captured defaults do not clash with --plan.
    for (CLI::Option* single : {from, to, step, packets, segment, ports}) plan->excludes(single);
    AddSensitivityLimit(sub, s);
    sub->add_option("--repeat", s.repeat, "Runs of the same plan, with the spread of each result")
        ->check(CLI::Range(1, 1000))
        ->capture_default_str();
    AddSweepShared(sub, o);
}

// The range, segments and ports of the adaptive commands.
void AddTargetOptions(CLI::App* sub, SweepRequest& r, std::vector<int>& segments, bool range) {
    // Shared by sensitivity and verify. Segments go to a separate list because these commands take
    // several, while a single sweep holds one. With range false, --from and --to are not offered:
    // verify tests at its --limit level and searches no range.
    if (range) {
        sub->add_option("--from", r.start, "Highest level the sensitivity is looked for at, dBm")
            ->check(Number(Bound::Any))
            ->capture_default_str();
        sub->add_option("--to", r.stop, "Lowest level, dBm")
            ->check(Number(Bound::Any))
            ->capture_default_str();
    }
    sub->add_option("--segment", segments, "Waveform segments, 0..31, e.g. 0,7")
        ->delimiter(',')
        ->check(CLI::Range(0, 31))
        ->capture_default_str();
    sub->add_option("--ports", r.ports, "DUT ports, e.g. 1,2 (default: all)")
        ->delimiter(',')
        ->check(CLI::Range(1, 4));
}

void AddSensitivity(CLI::App& app, Options& o) {
    SensitivityOptions& a = o.sensitivity;
    CLI::App* sub = app.add_subcommand(
        "sensitivity",
        "Each port's level of the PER limit in rounds of short sweeps, with its confidence "
        "interval");
    sub->callback([&o]() { o.command = "sensitivity"; });
    // The range and ports are written to the same SweepRequest the sweep command uses, so its
    // starting values are the defaults shown here too.
    AddTargetOptions(sub, o.sweep.single, o.roundSegments, true);
    sub->add_option("--precision", a.precisionDb, "Half-width of the 95 % interval to reach, dB")
        ->check(NumberIn(0.01, 10.0))
        ->capture_default_str();
    sub->add_option("--max-packets", a.maxPackets, "Most packets per port, all rounds together")
        ->check(CLI::Range(1, 10000000))
        ->capture_default_str();
    // No default is captured, since leaving the option out means that the width is fitted rather
    // than held.
    sub->add_option("--width", a.widthDb,
                    "Known waterfall width, 90 % to 1 % PER, dB (default: fitted)")
        ->check(NumberIn(0.05, 30.0));
    sub->add_option("--search-step", a.searchStepDb, "Level step of the first round, dB")
        ->check(NumberIn(0.1, 10.0))
        ->capture_default_str();
    sub->add_option("--search-packets", a.searchPackets, "Packets per step of the first round")
        ->check(CLI::Range(1, 65535))
        ->capture_default_str();
    sub->add_option("--max-rounds", a.maxRounds, "Most rounds, the first included")
        ->check(CLI::Range(1, 100))
        ->capture_default_str();
    CLI::Option* population =
        sub->add_option("--population", a.populationFile,
                        "File of the station's recent DUTs of this product: the first round is "
                        "placed where they lie, and each sensitivity measured is added")
            ->type_name("FILE");
    // The file and the store are two sources for the same starting information, so only one may be
    // named. The reason a build without the store refuses this option is added in
    // CheckCombinations.
    sub->add_option("--population-db", a.populationDb,
                    "The station's recent DUTs of the run's product (--meta product=NAME) from "
                    "the line's results store, an SQLite FILE or a postgresql:// URL: the first "
                    "round is placed where they lie (--db adds this run's)")
        ->type_name("DB")
        ->excludes(population);
    AddSensitivityLimit(sub, o.sweep);
    AddSweepShared(sub, o);
}

void AddVerify(CLI::App& app, Options& o) {
    VerifyOptions& v = o.verify;
    CLI::App* sub = app.add_subcommand(
        "verify", "Go/no-go at the limit level with an early decision at a stated risk");
    sub->callback([&o]() { o.command = "verify"; });
    // Here --limit is the level to test at, is required and has its own field. AddSensitivityLimit
    // must not be called for this command as well, because CLI11 throws when an option name is
    // added twice to one subcommand.
    sub->add_option("--limit", v.limitDbm, "Level the PER limit must hold at, dBm")
        ->check(Number(Bound::Any))
        ->required()
        ->type_name("DBM");
    AddTargetOptions(sub, o.sweep.single, o.roundSegments, false);
    sub->add_option("--risk", v.riskPercent, "Risk of each wrong decision, percent")
        ->check(NumberIn(0.0001, 10.0))
        ->capture_default_str();
    // The factor has to stay above 1, or the PER that must fail would not differ from the one that
    // passes. With a PER limit of 10 % and a factor of 1.5, a DUT at 15 % must fail.
    sub->add_option("--bad-factor", v.badFactor,
                    "A DUT with this many times the limit's PER must fail")
        ->check(NumberIn(1.01, 100.0))
        ->capture_default_str();
    sub->add_option("--max-packets", v.maxPackets,
                    "Most packets per port (default: three times a fixed-count test's)")
        ->check(CLI::Range(1, 10000000));
    sub->add_option("--width", v.widthDb,
                    "Waterfall width, 90 % to 1 % PER, dB, by which the PER limit is moved from "
                    "--limit to the level the port receives")
        ->check(NumberIn(0.05, 30.0))
        ->capture_default_str();
    AddSweepShared(sub, o);
}

void AddTx(CLI::App& app, Options& o) {
    TxOptions& t = o.tx;
    CLI::App* sub =
        app.add_subcommand("tx", "TX capture sequence: measured power and gain offset per step");
    sub->callback([&o]() { o.command = "tx"; });
    // One capture step per value, so "10,5,0" asks for three steps. The greatest number of steps
    // comes from the library and is checked after the parse.
    sub->add_option("--power", t.powerDbm, "Expected DUT power per step, dBm (a comma list)")
        ->delimiter(',')
        ->check(NumberIn(-100.0, 40.0))
        ->capture_default_str();
    sub->add_option("--captures", t.captures, "Captures per step, 1..255")
        ->check(CLI::Range(1, 255))
        ->capture_default_str();
    sub->add_option("--length", t.lengthUs, "Capture length, us, 1..1023")
        ->check(CLI::Range(1, 1023))
        ->capture_default_str();
    sub->add_option("--gain-code", t.gainCode, "Gain code of every step, -243..12")
        ->check(CLI::Range(-243, 12))
        ->capture_default_str();
    sub->add_option("--step-control", t.stepControl, "Step control word of every step, 0..255")
        ->check(CLI::Range(0, 255))
        ->capture_default_str();
    sub->add_option("--port", t.port, "DUT port whose transmitter is captured, 1 or 2")
        ->check(CLI::Range(1, 2))
        ->capture_default_str();
    sub->add_option("--trigger", t.triggerDbm, "Trigger level, dBm")
        ->check(Number(Bound::Any))
        ->capture_default_str();
    AddFreq(*sub, t.freqMHz, "Analyser frequency, MHz");
    AddBand(*sub, t.limitDbm, "One band the DUT power of every step must lie in, dBm");
    // Set through a callback so that toleranceDb changes only when the option is given.
    // CheckCombinations refuses it together with --limit, because the two judge the same power in
    // different ways.
    sub->add_option_function<double>(
           "--tolerance", [&t](const double& v) { t.toleranceDb = v; },
           "Largest difference of each step's DUT power from its --power, dB")
        ->check(Number(Bound::NonNegative))
        ->type_name("DB");
    AddOutputOptions(*sub, t.files, "Write the steps as CSV");
    AddIdentityOptions(*sub, o.identity, o.meta);
    AddStationOptions(*sub, o.station);
}

void AddCw(CLI::App& app, Options& o) {
    CLI::App* sub = app.add_subcommand("cw", "Continuous output at a level on all DUT ports");
    sub->callback([&o]() { o.command = "cw"; });
    sub->add_option("--level", o.cw.levelDbm, "Target level at the DUT ports, dBm")
        ->check(Number(Bound::Any))
        ->capture_default_str();
    AddFreq(*sub, o.cw.freqMHz, "Generator frequency, MHz");
    AddBand(*sub, o.cw.limitDbm, "Band the level of every DUT port must lie in, dBm");
    AddOutputOptions(*sub, o.cw.files, "Write the port levels as CSV");
    AddIdentityOptions(*sub, o.identity, o.meta);
    AddStationOptions(*sub, o.station);
}

// Works on two files alone, so no station, identity or recording options are added. Both files are
// positional and are taken in the order before, after.
void AddCompare(CLI::App& app, Options& o) {
    CLI::App* sub = app.add_subcommand(
        "compare", "Differences of the sensitivities of two JSON records, with an outcome");
    sub->callback([&o]() { o.command = "compare"; });
    sub->add_option("before", o.compare.before, "JSON record of the first run")
        ->required()
        ->check(CLI::ExistingFile);
    sub->add_option("after", o.compare.after, "JSON record of the second run")
        ->required()
        ->check(CLI::ExistingFile);
    sub->add_option("--tolerance", o.compare.toleranceDb,
                    "Largest difference of a sensitivity that passes, dB")
        ->check(Number(Bound::NonNegative))
        ->capture_default_str();
    sub->add_option("--json", o.compare.jsonFile, "Write the comparison as a JSON record")
        ->check(kFileName)
        ->group("Output");
}

// Checks of values that depend on each other: the status to exit with, or
// -1 to run.
int CheckCombinations(Options& o, std::ostream& err, const std::string& help) {
    // Prints the reason with the pointer to the help and hands back the usage status, so each
    // check can end the function in one return statement.
    auto usage = [&](const std::string& why) {
        err << "dizevizi: " << why << "\n" << help;
        return kExitUsage;
    };
    if (!o.sweep.offsets.empty() && o.sweep.offsets.size() != 4)
        return usage("--offsets takes four values, one per DUT port");
    // The library decides how many steps a TX sequence holds, so the limit is asked for instead of
    // being repeated here.
    const size_t txSteps = static_cast<size_t>(HXEXT_TxSequenceMaxSteps());
    if (o.command == "tx" && o.tx.powerDbm.size() > txSteps)
        return usage(TextFormat("--power takes at most %zu steps", txSteps));
    if (o.tx.toleranceDb && !o.tx.limitDbm.empty())
        return usage(
            "--tolerance judges each step against its own --power, --limit every step against "
            "one band: give one of them");
    // Bands that were not given are empty and skipped. "5,-5" is refused, while equal ends such as
    // "0,0" pass as a band of a single value.
    for (const std::vector<double>* band : {&o.tx.limitDbm, &o.cw.limitDbm})
        if (band->size() == 2 && (*band)[0] > (*band)[1])
            return usage(
                TextFormat("--limit %g,%g: the low end comes first", (*band)[0], (*band)[1]));
    if (o.station.dutSensitivity.size() > 4)
        return usage("--dut-sensitivity takes one value, or one per DUT port (at most four)");
    if (o.station.dutWaterfall.size() > 4)
        return usage("--dut-waterfall takes one value, or one per DUT port (at most four)");
    // A simulated power per step can be no longer than the longest sequence. This is tested for
    // each command, because the option belongs to the station and not to tx.
    if (o.station.dutTxPower.size() > txSteps)
        return usage(TextFormat("--dut-tx-power takes one value, or one per TX step (at most %zu)",
                                txSteps));
    if (o.identity.dutIds.size() > 4)
        return usage("--dut-id takes one id per DUT port (at most four)");
    // Splits at the first "=", so "note=a=b" gives the key "note" and the value "a=b". The second
    // substr needs the "=" that the option's validator has ensured; without one it would throw. A
    // repeated key is refused even with the same value, so an Options object should go through
    // this function only once.
    for (const std::string& m : o.meta) {
        const std::string key = m.substr(0, m.find('='));
        if (o.identity.meta.count(key) != 0) return usage("--meta " + key + " is given twice");
        o.identity.meta[key] = m.substr(key.size() + 1);
    }
    // An empty text means the results store is available; otherwise it is the reason it is not,
    // which is put after the name of the first option found that needs the store.
    const std::string noStore = LineStoreAbsent();
    if (!noStore.empty()) {
        if (!o.sweep.offsetsFile.empty()) return usage("--offsets-file: " + noStore);
        if (!o.sensitivity.populationDb.empty()) return usage("--population-db: " + noStore);
        for (const OutputOptions* files : {&o.sweep.files, &o.tx.files, &o.cw.files})
            if (!files->dbTarget.empty()) return usage("--db: " + noStore);
    }
    // The recording is checked with the other outputs of the command.
    for (OutputOptions* files : {&o.sweep.files, &o.tx.files, &o.cw.files})
        files->recordFile = o.station.recordFile;
    // Reached only when no check objected; the caller then runs the command.
    return -1;
}

std::string VersionText() {
    char version[256] = {0};
    // The library's lines are left out if they do not fit.
    if (HXEXT_GetVersion(version, static_cast<int>(sizeof version)) != 0) version[0] = '\0';
    // If the library's text was cleared, this ends in a bare line break, which the loop below
    // removes along with any the library added at its end.
    std::string text = std::string("dizevizi ") + ToolVersion() + "\n" + version;
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

// Whether the word is an option of one of the commands, given before any.
bool IsCommandOption(const CLI::App& app, const std::string& word) {
    if (word.size() < 2 || word[0] != '-') return false;
    // Drops a value joined to the name, so "--from=-90" is looked up as "--from".
    const std::string name = word.substr(0, word.find('='));
    for (const CLI::App* sub : app.get_subcommands({}))
        if (sub->get_option_no_throw(name) != nullptr) return true;
    return false;
}

bool IsStationCommand(const std::string& word) {
    // These are also the commands a recording can be replayed for; compare is left out because it
    // uses no station.
    return word == "info" || word == "sweep" || word == "sensitivity" || word == "verify" ||
           word == "tx" || word == "cw";
}

bool IsCommand(const std::string& word) {
    // replay is missing here on purpose: ParseCommandLine branches off to ParseReplay before the
    // first word is tested against this list.
    return IsStationCommand(word) || word == "compare";
}

// Written by hand because replay is registered without options of its own, so CLI11 has nothing to
// build its help from. Keep the command list in step with IsStationCommand.
constexpr const char kReplayUsage[] =
    "Usage: dizevizi replay [--partial] FILE [COMMAND [OPTIONS]]\n\n"
    "Runs the command that made the recording FILE (\"--record FILE\" keeps it in\n"
    "the file's first line), or COMMAND (info, sweep, sensitivity, verify, tx or cw)\n"
    "with its OPTIONS, against the recording in place of a station. When the\n"
    "library asks for an operation the recording does not have next, the command\n"
    "fails and the divergence report names the operation recorded there and the\n"
    "one asked for. A command that asks for fewer operations than were recorded\n"
    "fails too, unless --partial is given. A recording may hold lines of up to\n"
    "64 MiB and 256 MiB in all; a larger one is refused.\n";

// Longest first line of a recording read for its command; the settings
// records make it a few kilobytes.
constexpr size_t kMaxHeaderBytes = 1u << 20;

// The command words the header of a recording holds: empty text, else why
// there are none.
std::string RecordedCommand(const std::string& path, std::vector<std::string>& words) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return path + ": cannot be opened";
    std::string line;
    // Reading by character stops one byte past the limit, so a huge file without line breaks is
    // never read whole. A first line of exactly 1048576 bytes is still accepted; one byte more is
    // refused below.
    for (char c; line.size() <= kMaxHeaderBytes && in.get(c) && c != '\n';) line += c;
    if (line.size() > kMaxHeaderBytes)
        return TextFormat("%s: the first line is longer than %zu bytes: no recording header",
                          path.c_str(), kMaxHeaderBytes);
    // With exceptions switched off, broken JSON comes back as a discarded value. That is not an
    // object, so it ends in the same message as a header without a command.
    const nlohmann::json header = nlohmann::json::parse(line, nullptr, false);
    const auto command = header.is_object() ? header.find("command") : header.end();
    if (command == header.end() || !command->is_array() || command->empty())
        return path +
               ": the recording does not name the command that made it; give it after "
               "FILE";
    // On an error the words read so far stay in the list, so the caller must use it only when the
    // returned text is empty. On success it holds at least one word, because an empty array was
    // refused above.
    for (const nlohmann::json& w : *command) {
        if (!w.is_string()) return path + ": the recorded command is not a list of words";
        words.push_back(w.get<std::string>());
    }
    return std::string();
}

// The words after the command's name without "--record FILE": what a
// replay of the recording runs.
std::vector<std::string> WordsWithoutRecord(int argc, const char* const* argv) {
    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i) {
        const std::string w = argv[i];
        // The file name is skipped with its option. "sweep --record run.jsonl --to -100" leaves
        // "sweep --to -100"; if --record is the last word, the extra step merely ends the loop.
        if (w == "--record") {
            ++i;
            continue;
        }
        if (w.rfind("--record=", 0) == 0) continue;
        words.push_back(w);
    }
    return words;
}

// The help of the subcommand the user named ("Usage: dizevizi sweep ..."),
// or of the tool.
std::string HelpOf(const CLI::App& app) {
    // The tool's name is passed on so that the usage line starts with it and not with the bare
    // subcommand.
    for (const CLI::App* sub : app.get_subcommands({}))
        if (sub->parsed()) return sub->help(app.get_name());
    return app.help();
}

// What the word before everything else does wrong: the status to exit
// with (message and usage printed), or -1 to go on parsing.
int CheckFirstWord(const CLI::App& app, const std::string& first, std::ostream& out,
                   std::ostream& err) {
    if (first == "help") {
        out << app.help();
        return kExitOk;
    }
    // These words are left to CLI11. An empty first word stands for a line without arguments,
    // which the parser reports as a missing command. The test also has to come before the look at
    // first[0] below.
    if (first.empty() || first == "-h" || first == "--help" || first == "--version" ||
        IsCommand(first))
        return -1;
    // The order sorts the mistakes: a word without a dash can only be a wrong command, a known
    // option was put too early, and what remains is an option no command has.
    if (first[0] != '-') {
        err << "dizevizi: unknown command \"" << first << "\" (the commands are info, sweep, "
            << "sensitivity, verify, tx, cw, compare and replay)\n"
            << HelpHint(app) << "\n";
    } else if (IsCommandOption(app, first)) {
        err << "dizevizi: \"" << first << "\" came before the command; the command comes first "
            << "and its options after it (dizevizi COMMAND [OPTIONS])\n"
            << HelpHint(app) << "\n";
    } else {
        err << "dizevizi: unknown option \"" << first << "\"\n" << HelpHint(app) << "\n";
    }
    return kExitUsage;
}

// "dizevizi replay FILE COMMAND [OPTIONS]": the command's own line, with the
// recording in place of the station.
int ParseReplay(int argc, const char* const* argv, Options& o, std::ostream& out,
                std::ostream& err) {
    // --partial is recognised only directly after replay. In "dizevizi replay --partial run.jsonl
    // sweep" the file is then argv[3] and the command argv[4]; without the flag they are argv[2]
    // and argv[3].
    const bool partial = argc > 2 && std::string(argv[2]) == "--partial";
    const int at = partial ? 3 : 2;  // FILE, then COMMAND when given
    const std::string file = argc > at ? argv[at] : "";
    const std::string hint = "Run \"dizevizi replay --help\" for its use.\n";
    if (file == "-h" || file == "--help") {
        out << kReplayUsage;
        return kExitOk;
    }
    // The empty test must precede file[0] == '-', which catches an option given where the file
    // belongs.
    if (argc < at + 1 || file.empty() || file[0] == '-') {
        err << "dizevizi: replay needs a recording FILE\n" << hint;
        return kExitUsage;
    }
    std::vector<std::string> recorded;
    // Nothing follows FILE, so the command is taken from the recording's header. Otherwise the
    // words on the line are used and the recorded ones are not read.
    const bool fromFile = argc == at + 1;
    if (fromFile) {
        const std::string why = RecordedCommand(file, recorded);
        if (!why.empty()) {
            err << "dizevizi: " << why << "\n" << hint;
            return kExitUsage;
        }
        // The first word must be a station command in either case. Since replay is not one, the
        // call to ParseCommandLine below cannot come back into this function, and the recursion
        // stays one level deep.
        if (!IsStationCommand(recorded.front())) {
            err << "dizevizi: " << file << ": the recorded command \"" << recorded.front()
                << "\" is not one replay runs\n";
            return kExitUsage;
        }
    } else if (!IsStationCommand(argv[at + 1])) {
        err << "dizevizi: replay runs info, sweep, sensitivity, verify, tx or cw, not \""
            << argv[at + 1] << "\"\n"
            << hint;
        return kExitUsage;
    }
    // Builds an ordinary command line. Only one of the two loops adds words: with a recorded
    // command nothing follows FILE, and with a typed one the recorded list is empty. The pointers
    // refer to strings in recorded, so that list must stay unchanged until the last use below.
    std::vector<const char*> command = {argv[0]};
    for (int i = at + 1; i < argc; ++i) command.push_back(argv[i]);
    for (const std::string& w : recorded) command.push_back(w.c_str());
    const int status =
        ParseCommandLine(static_cast<int>(command.size()), command.data(), o, out, err);
    // Set after the parse and whatever its status, so the caller sees a replay only if it goes on
    // to run the command.
    o.station.replayFile = file;
    o.station.partialReplay = partial;
    // The inner parse stored the rebuilt line as commandLine. This puts back the full one, with
    // replay, --partial if given, and FILE in front, followed by the words that really ran.
    // recordCommand keeps the inner command without replay.
    std::vector<const char*> line(argv, argv + at + 1);
    for (size_t i = 1; i < command.size(); ++i) line.push_back(command[i]);
    o.commandLine = JoinCommandLine(static_cast<int>(line.size()), line.data());
    return status;
}

}  // namespace

int ParseCommandLine(int argc, const char* const* argv, Options& o, std::ostream& out,
                     std::ostream& err) {
    CLI::App app(
        "Runs receiver PER sweeps, TX captures and CW output through the multi-port "
        "switch of a simulated station.",
        "dizevizi");
    // Before the commands: each one takes the formatter over when added.
    app.formatter(std::make_shared<ReadableFormatter>());
    // Exactly one command per line; this is what lets the commands share the fields of Options.
    app.require_subcommand(1, 1);
    CLI::App* info =
        app.add_subcommand("info", "Library and switch layer versions, detected model, serial");
    info->callback([&o]() { o.command = "info"; });
    info->add_option("--json", o.info.jsonFile, "Write what info reports as a JSON record")
        ->check(kFileName)
        ->group("Output");
    AddStationOptions(*info, o.station);
    AddSweep(app, o);
    AddSensitivity(app, o);
    AddVerify(app, o);
    AddTx(app, o);
    AddCw(app, o);
    AddCompare(app, o);
    // Listed with the others; its line is parsed apart (ParseReplay).
    app.add_subcommand("replay", "Runs a command against a recording made with --record");
    app.set_version_flag("--version", VersionText(), "The tool's and the library's versions");
    // Both are stored before any parsing, so they are set even when the line turns out wrong. For
    // a replay the inner call overwrites them.
    o.commandLine = JoinCommandLine(argc, argv);
    o.station.recordCommand = WordsWithoutRecord(argc, argv);
    // Set after the commands: they would take it over.
    app.footer(
        "\"dizevizi COMMAND --help\" lists the options of a command.\n"
        "\"dizevizi replay FILE COMMAND [OPTIONS]\" runs a command against a recording.");
    // Must come before CheckFirstWord, which would call replay an unknown command, and before
    // app.parse, where the words after FILE would not be expected.
    if (argc > 1 && std::string(argv[1]) == "replay") return ParseReplay(argc, argv, o, out, err);
    const int early = CheckFirstWord(app, argc > 1 ? argv[1] : "", out, err);
    if (early >= 0) return early;
    // CLI11 reports requests for help or the version as exceptions derived from ParseError, so
    // their handlers must stand before the general one; otherwise asking for help would end with
    // the usage status.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        out << HelpOf(app);
        return kExitOk;
    } catch (const CLI::CallForVersion& e) {
        out << e.what() << "\n";
        return kExitOk;
    } catch (const CLI::CallForAllHelp&) {
        out << app.help("", CLI::AppFormatMode::All);
        return kExitOk;
    } catch (const CLI::ParseError& e) {
        err << "dizevizi: " << ParseErrorLine(e) << "\n" << HelpHint(app) << "\n";
        return kExitUsage;
    }
    // The parse has succeeded by now, so HelpHint can name the command whose options the message
    // is about.
    return CheckCombinations(o, err, HelpHint(app) + "\n");
}

}  // namespace bench_tool
