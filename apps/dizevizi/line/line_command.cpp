/*
 * Parses the words after "dizevizi line" and runs one of six subcommands on the results store.
 * AddCommands ties the options to one LineOptions object, and the callback of the chosen
 * subcommand leaves its name there. RunLine reads that name after parsing and calls the matching
 * function. Those defined here open the store first, write complaints to err and return an exit
 * code, while simulate is passed on to SimulateLine with its own options.
 */
#include "line/line_command.h"

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "analysis/correlate.h"
#include "analysis/drift.h"
#include "cli/options.h"
#include "report/line_report.h"
#include "report/output_file.h"
#include "report/text_format.h"
#include "store/spool.h"
#include "store/store.h"

namespace bench_tool {

namespace {

// The store when --db is not given: DIZEVIZI_DB, else a file here.
std::string DefaultStore() {
    // A variable that is set but empty counts as not set.
    const char* env = std::getenv("DIZEVIZI_DB");
    return env != nullptr && *env != '\0' ? env : "dizevizi-line.sqlite";
}

// One object serves all subcommands, so an option a subcommand lacks keeps its default. The
// default store is worked out when the object is made, before parsing, and --db then replaces it.
struct LineOptions {
    std::string command;
    std::string db = DefaultStore();
    SimulateOptions simulate;
    std::vector<std::string> drifts;
    std::vector<std::string> records;
    line::DriftSettings drift;
    bool store = true;
    std::string golden, offsetsOut, html, spool = line::DefaultSpoolFolder();
};

// Null means the reason is already on err, so callers only return a failure.
std::unique_ptr<line::Store> OpenStore(const LineOptions& o, std::ostream& err) {
    std::string why;
    std::unique_ptr<line::Store> store = line::Store::Open(o.db, why);
    if (!store) err << "dizevizi line " << o.command << ": " << why << "\n";
    return store;
}

// Every file is read and parsed before the first write, so one bad file stops the import with
// nothing stored.
int Import(const LineOptions& o, std::ostream& out, std::ostream& err) {
    std::unique_ptr<line::Store> store = OpenStore(o, err);
    if (!store) return kExitFailure;
    std::vector<nlohmann::json> records;
    for (const std::string& path : o.records) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        // The last argument turns parse exceptions off: bad or empty text gives a discarded value,
        // which the next check catches together with a file that did not open.
        nlohmann::json record = nlohmann::json::parse(text.str(), nullptr, false);
        if (!in || record.is_discarded()) {
            err << "dizevizi line import: " << path << ": not a JSON record\n";
            return kExitUsage;
        }
        records.push_back(std::move(record));
    }
    line::WriteCounts counts;
    std::string why;
    if (!store->WriteRecords(records, counts, why)) {
        err << "dizevizi line import: " << why << " (nothing stored)\n";
        return kExitFailure;
    }
    out << TextFormat("%d run(s) stored, %d already in the store\n", counts.stored, counts.already);
    return kExitOk;
}

int Drift(const LineOptions& o, std::ostream& out, std::ostream& err) {
    std::unique_ptr<line::Store> store = OpenStore(o, err);
    if (!store) return kExitFailure;
    std::vector<line::SensitivityRow> rows;
    std::string why;
    if (!line::ReadSensitivities(*store, rows, why)) {
        err << "dizevizi line drift: " << why << "\n";
        return kExitFailure;
    }
    line::DriftDesign design;
    const std::vector<line::Alarm> alarms = line::DetectDrift(rows, o.drift, design);
    // DetectDrift also fills `design`, so the spread, reference and threshold printed below are
    // those it settled on. Reference and threshold count in spreads: with a spread of 0.5 dB, a
    // threshold of 4 stands for 2 dB.
    out << TextFormat(
        "CUSUM per station, port and segment: shift %.2f dB, DUT spread %.2f dB%s, "
        "reference %.3f, threshold %.2f (in spreads): at most %g false alarms per DUT, "
        "a %.2f dB shift alarmed after %.0f DUTs on average\n",
        o.drift.shiftDb, design.spreadDb, o.drift.spreadDb > 0 ? "" : " (estimated)", design.k,
        design.h, o.drift.falseAlarmsPerDut, o.drift.shiftDb, design.expectedDelay);
    for (const line::Alarm& a : alarms)
        out << TextFormat(
            "alarm: station %s, port %d, segment %d, DUT count %d, shift %+.2f dB "
            "(since DUT %d, %g Mb/s)\n",
            a.stationId.c_str(), a.port, a.segment, a.dutCount, a.shiftDb, a.onsetCount,
            a.rateMbps);
    if (alarms.empty()) out << "no alarm\n";
    // The alarms are printed before they are stored, so they are seen even if the write fails.
    // Finding alarms does not change the exit code, which stays kExitOk.
    if (o.store && !line::WriteAlarms(*store, alarms, why)) {
        err << "dizevizi line drift: " << why << "\n";
        return kExitFailure;
    }
    return kExitOk;
}

int CorrelateCommand(const LineOptions& o, std::ostream& out, std::ostream& err) {
    std::unique_ptr<line::Store> store = OpenStore(o, err);
    if (!store) return kExitFailure;
    std::vector<line::SensitivityRow> rows;
    line::Correlation c;
    std::string why;
    // Correlate runs only when the rows were read, and whichever step fails leaves its reason in
    // the same `why`.
    if (!line::ReadSensitivities(*store, rows, why) || !line::Correlate(rows, o.golden, c, why)) {
        err << "dizevizi line correlate: " << why << "\n";
        return kExitFailure;
    }
    // The offset is the deviation itself with its sign kept: a port that reads +0.300 dB from the
    // line gets the offset +0.300 dB.
    for (const line::PortDeviation& p : c.ports)
        out << TextFormat("%s port %d: reads %+.3f dB from the line (%d runs): offset %+.3f dB\n",
                          p.stationId.c_str(), p.port, p.deviationDb, p.runs, p.deviationDb);
    out << TextFormat("spread of the golden unit over the station ports: %.3f dB\n", c.spreadDb);
    // WriteOutputs returns an empty text on success, which replaces whatever `why` held.
    why = WriteOutputs({{o.offsetsOut, line::OffsetFile(c).dump(2) + "\n"}}, out);
    if (!why.empty()) {
        err << "dizevizi line correlate: " << why << "\n";
        return kExitFailure;
    }
    return kExitOk;
}

int Report(const LineOptions& o, std::ostream& out, std::ostream& err) {
    std::unique_ptr<line::Store> store = OpenStore(o, err);
    if (!store) return kExitFailure;
    std::string why;
    if (!line::WriteLineReport(*store, o.html, why)) {
        err << "dizevizi line report: " << why << "\n";
        return kExitFailure;
    }
    out << "wrote " << o.html << "\n";
    return kExitOk;
}

int Upload(const LineOptions& o, std::ostream& out, std::ostream& err) {
    std::unique_ptr<line::Store> store = OpenStore(o, err);
    if (!store) return kExitFailure;
    line::UploadCounts counts;
    std::string why;
    const bool ok = line::UploadSpool(*store, o.spool, counts, why);
    // The counts are printed before success is checked, because an upload that fails midway may
    // already have sent some records.
    out << TextFormat("%d kept record(s) sent: %d stored, %d already in the store\n", counts.files,
                      counts.written.stored, counts.written.already);
    if (ok) return kExitOk;
    err << "dizevizi line upload: " << why << " (the records not sent stay in " << o.spool << ")\n";
    return kExitFailure;
}

void AddDb(CLI::App* sub, LineOptions& o) {
    sub->add_option("--db", o.db,
                    "The store: an SQLite FILE or a postgresql:// URL "
                    "(default: $DIZEVIZI_DB, else dizevizi-line.sqlite here)");
}

// The options and callbacks keep references into `o`, so it has to stay in place until parsing is
// over. The defaults in the help are read from its fields at this point.
void AddCommands(CLI::App& app, LineOptions& o) {
    SimulateOptions& s = o.simulate;
    CLI::App* sim = app.add_subcommand(
        "simulate", "A line of simulated stations testing DUTs, records written to the store");
    AddDb(sim, o);
    sim->add_option("--stations", s.stations, "Stations, numbered from 1")
        ->check(CLI::Range(1, 999))
        ->capture_default_str();
    sim->add_option("--duts", s.duts, "DUTs per station (each run tests one per port)")
        ->check(CLI::Range(0, 10000000))
        ->capture_default_str();
    sim->add_option("--seed", s.seed, "Seed of the line's draws and the stations' simulators")
        ->capture_default_str();
    // No default is shown in the help, because the field's 0 means "use --seed". Giving 0 is
    // therefore the same as leaving the option out.
    sim->add_option("--line-seed", s.lineSeed,
                    "Seed of the stations' path errors (default: --seed), so that one line can "
                    "be run again with other draws");
    sim->add_option("--spread", s.spreadDb, "DUT-to-DUT spread of the sensitivity, dB")
        ->check(CLI::Range(0.0, 10.0))
        ->capture_default_str();
    sim->add_option("--limit", s.limitDbm, "Highest sensitivity that passes, dBm")
        ->capture_default_str();
    sim->add_option("--path-error", s.pathErrorDb, "Spread of the stations' port path errors, dB")
        ->check(CLI::Range(0.0, 3.0))
        ->capture_default_str();
    // The drifts stay text here, since checking their station needs --stations, which may come
    // later on the command line.
    sim->add_option("--drift", o.drifts,
                    "STATION:PORT:AFTER:DB: from that port's DUT AFTER + 1 on, it reads DB worse");
    // The range is checked for each port of the list, so 1,2 passes and 1,5 is refused.
    sim->add_option("--ports", s.ports, "DUT ports every run tests, e.g. 1,2")
        ->delimiter(',')
        ->check(CLI::Range(1, 4));
    sim->add_option("--model", s.model, "Switch hardware of the stations")
        ->check(CLI::IsMember(StationModelNames()))
        ->capture_default_str();
    sim->add_option("--product", s.product, "Product name of the DUTs")->capture_default_str();
    sim->add_option("--golden-runs", s.goldenRuns,
                    "Runs of the golden unit on every station before the DUTs")
        ->check(CLI::Range(0, 1000));
    sim->add_option("--golden", s.golden, "DUT id of the golden unit")->capture_default_str();
    // The golden unit runs --golden-runs times, 0 by default, so this flag needs that option to
    // run anything.
    sim->add_flag("--golden-only", s.goldenOnly, "Only the golden unit's runs");
    sim->add_option("--offsets-file", s.offsetsFile,
                    "Port offsets per station (\"dizevizi line correlate\") for every run")
        ->check(CLI::ExistingFile);
    // The name has to match the one RunLine compares with, as a name it does not find there ends
    // in Upload.
    sim->callback([&o]() { o.command = "simulate"; });

    CLI::App* imp = app.add_subcommand("import", "Record files (JSON) into the store");
    AddDb(imp, o);
    imp->add_option("records", o.records, "JSON records of the bench tool")
        ->required()
        ->check(CLI::ExistingFile);
    imp->callback([&o]() { o.command = "import"; });

    CLI::App* drift =
        app.add_subcommand("drift", "Change detection per station port; prints and stores alarms");
    AddDb(drift, o);
    drift->add_option("--shift", o.drift.shiftDb, "Shift the detector is tuned to, dB")
        ->check(CLI::Range(0.01, 10.0))
        ->capture_default_str();
    // The rate is per DUT on one port: 0.001 allows about one false alarm in 1000 DUTs. Zero is
    // outside the range.
    drift
        ->add_option("--false-alarms", o.drift.falseAlarmsPerDut,
                     "False alarms per DUT and station port at most")
        ->check(CLI::Range(1e-9, 0.1))
        ->capture_default_str();
    // The field's 0 stands for "estimate it", so the help text says so instead of showing a
    // number.
    drift
        ->add_option("--spread", o.drift.spreadDb,
                     "DUT-to-DUT spread, dB (default: estimated from the records)")
        ->check(CLI::Range(0.0, 10.0));
    // The leading "!" makes this a negative flag: giving --no-store sets `store` to false, and
    // without it the default true stays.
    drift->add_flag("!--no-store", o.store, "Print the alarms without storing them");
    drift->callback([&o]() { o.command = "drift"; });

    CLI::App* corr = app.add_subcommand(
        "correlate", "Each station port's offset from the golden unit's runs, as an offset file");
    AddDb(corr, o);
    corr->add_option("--golden", o.golden, "DUT id of the golden unit")->required();
    corr->add_option("--offsets-out", o.offsetsOut, "Offset file to write (JSON)")->required();
    corr->callback([&o]() { o.command = "correlate"; });

    CLI::App* report = app.add_subcommand("report", "The line on one self-contained HTML page");
    AddDb(report, o);
    report->add_option("--html", o.html, "Page to write")->required();
    report->callback([&o]() { o.command = "report"; });

    CLI::App* upload =
        app.add_subcommand("upload", "Sends the records kept while the store was out of reach");
    AddDb(upload, o);
    upload->add_option("--spool", o.spool, "Folder of the kept records")->capture_default_str();
    upload->callback([&o]() { o.command = "upload"; });
}

}  // namespace

bool ParseDrift(const std::string& text, InjectedDrift& d) {
    char tail = 0;
    // The extra %c catches text after the number: "2:1:50:0.8" converts four fields and passes,
    // "2:1:50:0.8x" converts five and "2:1:50" three, and both are refused. `d` may be partly
    // filled when the result is false. The highest station is left to the caller, who knows the
    // line's size.
    return std::sscanf(text.c_str(), "%d:%d:%d:%lf%c", &d.station, &d.port, &d.after, &d.db,
                       &tail) == 4 &&
           d.station >= 1 && d.port >= 1 && d.port <= 4 && d.after >= 0;
}

int RunLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CLI::App app("The line's results store: every station's records in one database.",
                 "dizevizi line");
    // Exactly one subcommand is required, which is why the dispatch at the end needs no case for
    // none.
    app.require_subcommand(1, 1);
    LineOptions o;
    AddCommands(app, o);
    std::vector<std::string> words;
    // CLI11 takes a vector of arguments in reverse order, so the words are copied from the back.
    // Stopping at 2 leaves out the program name and "line": "drift --shift 0.5" becomes "0.5",
    // "--shift", "drift".
    for (int i = argc - 1; i >= 2; --i) words.push_back(argv[i]);
    try {
        app.parse(words);
    } catch (const CLI::CallForHelp&) {
        // CallForHelp is itself a ParseError, so it has to be caught first. The empty filter lists
        // all subcommands, and the one that was parsed shows its own help in place of the general
        // one.
        const CLI::App* shown = &app;
        for (const CLI::App* sub : app.get_subcommands({}))
            if (sub->parsed()) shown = sub;
        out << shown->help();
        return kExitOk;
    } catch (const CLI::ParseError& e) {
        err << "dizevizi line: " << e.what() << "\n\n" << app.help();
        return kExitUsage;
    }
    for (const std::string& text : o.drifts) {
        InjectedDrift d;
        // With --stations 4, a drift for station 5 is refused here, as it would never match a
        // station.
        if (!ParseDrift(text, d) || d.station > o.simulate.stations) {
            err << "dizevizi line simulate: --drift " << text
                << ": give STATION:PORT:AFTER:DB with a station of the line\n";
            return kExitUsage;
        }
        o.simulate.drifts.push_back(d);
    }
    // AddDb fills only LineOptions::db, so the simulation gets its copy once parsing is done.
    o.simulate.db = o.db;
    if (o.command == "simulate") return SimulateLine(o.simulate, out, err);
    if (o.command == "import") return Import(o, out, err);
    if (o.command == "drift") return Drift(o, out, err);
    if (o.command == "correlate") return CorrelateCommand(o, out, err);
    if (o.command == "report") return Report(o, out, err);
    // Only upload is left at this point.
    return Upload(o, out, err);
}

}  // namespace bench_tool
