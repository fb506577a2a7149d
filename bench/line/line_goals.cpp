// Tables of what the line's store and analyses reach, on this machine:
//  1. drift: delay of the line's detector (estimated spread and median)
//     to alarm a 0.5 dB shift of one station port, against the best
//     one-sided CUSUM tuned to that shift with the spread and mean known,
//     both at 1 false alarm per 10 000 DUTs; and the false alarms measured;
//  2. correlate: a golden unit's station-to-station spread before and
//     after the offsets, through the tool's own simulated line;
//  3. ingest: records per second into SQLite and PostgreSQL;
//  4. report: the page of a line with 10^6 sensitivities written, and
//     rendered in headless Chromium;
//  5. uploads: a spool's uploads killed at random points, records lost or
//     stored twice.
// Seeds are not the tests'. "--quick" runs smaller counts (CI).
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/correlate.h"
#include "analysis/cusum.h"
#include "analysis/drift.h"
#include "bench_records.h"
#include "interrupted_uploads.h"
#include "line/line_command.h"
#include "report/line_report.h"
#include "store/store.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// Sorts its own copy and takes the element at floor(p * n), without interpolation: of 3 values the
// median is index 1, of 4 it is index 2, the upper of the middle two. The clamp keeps p = 1 in
// range. `v` must not be empty, as size() - 1 would wrap.
double Percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

// The tool's sensitivity estimate scatters about 0.09 dB around the DUT's.
constexpr double kMeasurementNoiseDb = 0.09;

// For each spread, plays `trials` drifting lines to both detectors and then `falseAlarmLines`
// lines without drift to the line's detector. Both see the same samples of the shifted port, so
// the ratio row compares the detectors and not their luck with the draws.
void DriftTable(int trials, int falseAlarmLines, uint64_t seed) {
    std::printf(
        "1. drift: 0.5 dB shift of one station port of 8, after 200 DUTs; 1 false alarm "
        "per 10 000 DUTs; %d drifts per row\n",
        trials);
    std::printf("%-8s %-28s %8s %8s %8s\n", "spread", "detector", "median", "p95", "missed");
    const int stations = 8, before = 200, after = 400;
    for (double spread : {0.5, 1.0}) {
        // Each spread has a generator of its own, seeded with seed + 5 for 0.5 and seed + 10 for
        // 1.0, so one row's draws do not depend on how many the other used.
        std::mt19937_64 draw(seed + static_cast<uint64_t>(spread * 10));
        std::normal_distribution<double> normal;
        // The two scatters are independent, so their variances add: a spread of 0.5 with 0.09
        // gives sqrt(0.25 + 0.0081) = 0.508.
        const double sigma = std::sqrt(spread * spread + kMeasurementNoiseDb * kMeasurementNoiseDb);
        // The CUSUM works in units of sigma, and its best reference value is half the shift: 0.25
        // dB / 0.508 = 0.492 for a spread of 0.5. The threshold then follows from the wanted 10
        // 000 DUTs between false alarms.
        const double k = 0.25 / sigma, h = line::CusumThreshold(k, 1e4);
        std::vector<double> ours, best;
        int oursMissed = 0, bestMissed = 0;
        for (int t = 0; t < trials; ++t) {
            std::vector<line::SensitivityRow> rows;
            line::OneSidedCusum optimum(k, h);
            int bestDelay = -1;
            for (int n = 1; n <= before + after; ++n)
                for (int s = 1; s <= stations; ++s) {
                    // Station 1 alone drifts, from its DUT 201 on; the other seven stay at the
                    // common mean.
                    const double shift = s == 1 && n > before ? 0.5 : 0.0;
                    line::SensitivityRow r;
                    r.stationId = std::to_string(s);
                    r.port = 1;
                    r.segment = 0;
                    r.measured = true;
                    r.outcome = "pass";
                    r.valueDbm =
                        -90.0 + spread * normal(draw) + kMeasurementNoiseDb * normal(draw) + shift;
                    rows.push_back(r);
                    // The order of the conditions matters: Add runs only for station 1's shifted
                    // samples and no more after the first alarm. The optimum thus starts from zero
                    // at the shift, with the true mean of -90 taken off. An alarm on the first
                    // shifted DUT is a delay of 1.
                    if (s == 1 && n > before && bestDelay < 0 &&
                        optimum.Add((r.valueDbm + 90.0) / sigma))
                        bestDelay = n - before;
                    if (s == 1 && n == before) optimum = line::OneSidedCusum(k, h);
                }
            line::DriftDesign design;
            int delay = -1;
            // Takes the first alarm that fits the drift: right station, after the shift, upward.
            // An alarm at DUT 215 gives a delay of 15; alarms on other stations, before the shift
            // or downward are passed over.
            for (const line::Alarm& a : line::DetectDrift(rows, line::DriftSettings(), design))
                if (a.stationId == "1" && a.dutCount > before && a.shiftDb > 0) {
                    delay = a.dutCount - before;
                    break;
                }
            // A miss enters the list as 400, the whole time watched. Leaving it out would make a
            // detector that misses drifts look faster.
            if (delay < 0) ++oursMissed, delay = after;
            if (bestDelay < 0) ++bestMissed, bestDelay = after;
            ours.push_back(delay);
            best.push_back(bestDelay);
        }
        std::printf("%-8.1f %-28s %8.0f %8.0f %8d\n", spread, "line (estimated)",
                    Percentile(ours, 0.5), Percentile(ours, 0.95), oursMissed);
        std::printf("%-8.1f %-28s %8.0f %8.0f %8d\n", spread, "best one-sided (known)",
                    Percentile(best, 0.5), Percentile(best, 0.95), bestMissed);
        // Each delay is at least 1, so the divisors cannot be zero.
        std::printf("%-8.1f %-28s %8.2f %8.2f\n", spread, "ratio",
                    Percentile(ours, 0.5) / Percentile(best, 0.5),
                    Percentile(ours, 0.95) / Percentile(best, 0.95));
        // False alarms of the whole detector on lines without drift,
        // 100 000 DUT-ports each.
        size_t alarms = 0, alarmedAgain = 0;
        // `duts` is per station: 100 000 / 8 = 12 500.
        const int lines = falseAlarmLines, duts = 100000 / stations;
        for (int l = 0; l < lines; ++l) {
            std::vector<line::SensitivityRow> quiet;
            quiet.reserve(static_cast<size_t>(duts * stations));
            for (int n = 1; n <= duts; ++n)
                for (int s = 1; s <= stations; ++s) {
                    line::SensitivityRow r;
                    r.stationId = std::to_string(s);
                    r.port = 1;
                    r.measured = true;
                    r.valueDbm = -90.0 + spread * normal(draw) + kMeasurementNoiseDb * normal(draw);
                    quiet.push_back(r);
                }
            line::DriftDesign design;
            const std::vector<line::Alarm> found =
                line::DetectDrift(quiet, line::DriftSettings(), design);
            // Nothing drifts on these lines, so each alarm is false, whatever its station or
            // direction.
            alarms += found.size();
            // Counts alarms that have an earlier one on the same station, each once thanks to the
            // break: stations 3, 5, 3, 3 give 2. Many repeats mean that the false alarms gather on
            // a few ports.
            for (size_t i = 1; i < found.size(); ++i)
                for (size_t j = 0; j < i; ++j)
                    if (found[j].stationId == found[i].stationId) {
                        ++alarmedAgain;
                        break;
                    }
        }
        // The cast comes first so that the whole product is computed in double. 20 lines give 2
        // 000 000 DUT-ports, where the goal allows 200 alarms.
        const double dutPorts = static_cast<double>(lines) * duts * stations;
        std::printf(
            "%-8.1f %-28s %zu in %.0f DUT-ports (%zu on a port that alarmed before): "
            "%.2e per DUT (goal <= 1e-4)\n",
            spread, "false alarms (line)", alarms, dutPorts, alarmedAgain,
            static_cast<double>(alarms) / dutPorts);
    }
}

// The golden unit's spread between stations in the database `db`, or NAN with the reason on
// stderr. The conditions stop at the first failure, so `why` tells of that one.
double GoldenSpread(const std::string& db) {
    std::string why;
    auto store = line::Store::Open(db, why);
    std::vector<line::SensitivityRow> rows;
    line::Correlation c;
    if (!store || !line::ReadSensitivities(*store, rows, why) ||
        !line::Correlate(rows, "GOLDEN-1", c, why)) {
        std::fprintf(stderr, "correlate: %s\n", why.c_str());
        return NAN;
    }
    return c.spreadDb;
}

// Each line is simulated twice: the first runs yield the offsets, the second ones apply them. A
// simulation that fails ends the table, without its last summary line.
void CorrelateTable(const fs::path& dir, int lines) {
    std::printf(
        "\n2. correlate: golden unit, 10 stations x 2 ports, path errors 0.4 dB, 4 runs "
        "per station before and after, %d lines\n",
        lines);
    std::printf("%-6s %12s %12s\n", "line", "before dB", "after dB");
    std::vector<double> afterAll;
    for (int l = 1; l <= lines; ++l) {
        bench_tool::SimulateOptions o;
        o.stations = 10;
        o.ports = {1, 2};
        o.pathErrorDb = 0.4;
        o.goldenRuns = 4;
        o.goldenOnly = true;
        // `lineSeed` stays the same for both simulations of a line, which keeps its path errors;
        // `seed` changes between them. Without the first, the offsets would be applied to a line
        // they were not measured on.
        o.lineSeed = 5000 + static_cast<uint64_t>(l);
        o.seed = 100 + static_cast<uint64_t>(l);
        o.db = (dir / ("golden-before-" + std::to_string(l) + ".sqlite")).string();
        std::ostringstream out, err;
        if (bench_tool::SimulateLine(o, out, err) != 0) {
            std::fprintf(stderr, "%s", err.str().c_str());
            return;
        }
        const double before = GoldenSpread(o.db);
        std::string why;
        auto store = line::Store::Open(o.db, why);
        std::vector<line::SensitivityRow> rows;
        line::Correlation c;
        line::ReadSensitivities(*store, rows, why);
        // GoldenSpread hands back only the spread, so the correlation is computed again here for
        // the offsets it holds.
        line::Correlate(rows, "GOLDEN-1", c, why);
        const std::string offsets = (dir / ("offsets-" + std::to_string(l) + ".json")).string();
        FILE* f = std::fopen(offsets.c_str(), "w");
        if (f == nullptr) return;
        std::fputs(line::OffsetFile(c).dump(2).c_str(), f);
        // Closing writes out the buffered text; the second simulation reads this file by its name.
        std::fclose(f);
        o.seed += 1000;  // other draws on the same line
        o.offsetsFile = offsets;
        // A new database, so that the spread after the offsets is not mixed with the runs made
        // before them.
        o.db = (dir / ("golden-after-" + std::to_string(l) + ".sqlite")).string();
        if (bench_tool::SimulateLine(o, out, err) != 0) {
            std::fprintf(stderr, "%s", err.str().c_str());
            return;
        }
        const double after = GoldenSpread(o.db);
        afterAll.push_back(after);
        std::printf("%-6d %12.3f %12.3f\n", l, before, after);
    }
    // The list cannot be empty here: a failed simulation has returned already, and main asks for
    // at least two lines.
    std::printf("largest spread after: %.3f dB (goal < 0.1)\n",
                *std::max_element(afterAll.begin(), afterAll.end()));
}

// Records per second written in batches of 500; the records are built first.
double Ingest(const std::string& db, int records, int sensitivities, int steps) {
    std::vector<std::vector<nlohmann::json>> batches;
    for (int i = 0; i < records; ++i) {
        // Also true for i = 0, so back() has a batch to return. 1200 records give batches of 500,
        // 500 and 200.
        if (i % 500 == 0) batches.emplace_back();
        batches.back().push_back(line_bench::BenchRecord(i, sensitivities, steps));
    }
    std::string why;
    auto store = line::Store::Open(db, why);
    if (!store) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return NAN;
    }
    // The records are built and the store is open by now, so the rate covers the writing alone.
    const auto start = Clock::now();
    for (const std::vector<nlohmann::json>& batch : batches) {
        line::WriteCounts counts;
        if (!store->WriteRecords(batch, counts, why)) {
            std::fprintf(stderr, "%s\n", why.c_str());
            return NAN;
        }
    }
    return records / Seconds(start);
}

// Starts the server with its data below `dir` and returns the URL that the start command prints;
// "" when the command fails or prints nothing. main stops the server with the same folder.
std::string StartPostgres(const fs::path& dir) {
    const std::string command = std::string(DIZEVIZI_POSTGRES_SERVER) + " start " +
                                (dir / "pg").string() + " >" + (dir / "pg.url").string();
    if (std::system(command.c_str()) != 0) return "";
    FILE* f = std::fopen((dir / "pg.url").c_str(), "r");
    char url[512] = {0};
    // A missing or an empty file both end as "". fgets keeps the newline, which would otherwise
    // become part of the URL.
    if (f == nullptr || std::fgets(url, sizeof url, f) == nullptr) url[0] = '\0';
    if (f != nullptr) std::fclose(f);
    std::string u = url;
    while (!u.empty() && u.back() == '\n') u.pop_back();
    return u;
}

// Three rounds into fresh stores, as other work on the machine slows some.
void IngestTable(const fs::path& dir, int records, const std::string& pg) {
    std::printf(
        "\n3. ingest: %d records (4 sensitivities, 20 steps each), batches of 500, "
        "3 rounds into fresh stores\n",
        records);
    std::printf("%-12s %14s %14s\n", "store", "median rec/s", "best rec/s");
    // `target` names the store for a round and is called once per round, outside the timed part.
    // An empty name drops the whole row, as a median of fewer rounds would not compare with the
    // other store's.
    auto row = [&](const char* name, auto target) {
        std::vector<double> rates;
        for (int round = 1; round <= 3; ++round) {
            const std::string db = target(round);
            if (db.empty()) return;
            rates.push_back(Ingest(db, records, 4, 20));
        }
        std::printf("%-12s %14.0f %14.0f (goal >= 10 000)\n", name, Percentile(rates, 0.5),
                    *std::max_element(rates.begin(), rates.end()));
    };
    row("SQLite", [&](int round) {
        return (dir / ("ingest-" + std::to_string(round) + ".sqlite")).string();
    });
    if (pg.empty()) return;
    // Each round gets a database of its own, ingest1 to ingest3, since the records carry the same
    // run ids each time.
    row("PostgreSQL", [&](int round) {
        std::string why;
        const std::string db = line_bench::NewDatabase(pg, "ingest" + std::to_string(round), why);
        if (db.empty()) std::printf("PostgreSQL: %s\n", why.c_str());
        return db;
    });
}

void ReportTable(const fs::path& dir, int measurements) {
    std::printf("\n4. report: %d sensitivities (records of 10, 20 stations)\n", measurements);
    const std::string db = (dir / "report.sqlite").string();
    // 1 000 000 measurements become 100 000 records of 10 without steps. Ingest closes its store
    // on return, before the report opens the file, and its rate is not wanted here.
    Ingest(db, measurements / 10, 10, 0);
    std::string why;
    auto store = line::Store::Open(db, why);
    const std::string page = (dir / "report.html").string();
    // Starts after the store is open, so the time is that of WriteLineReport alone.
    const auto start = Clock::now();
    if (!store || !line::WriteLineReport(*store, page, why)) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return;
    }
    std::printf("written in %.2f s (goal < 10 s), %.0f kB\n", Seconds(start),
                static_cast<double>(fs::file_size(page)) / 1024.0);
    std::string chromium =
        "chromium --headless --disable-gpu --disable-quic --no-first-run "
        "--disable-background-networking --disable-component-update --disable-sync "
        "--disable-dev-shm-usage --user-data-dir=" +
        (dir / "profile").string();
    // Chromium refuses to start as root with its sandbox on, as in many containers.
    if (geteuid() == 0) chromium += " --no-sandbox";
    // A screenshot of the whole page's height: laid out and painted, not
    // only parsed.
    chromium += " --window-size=1280,6000 --screenshot=" + (dir / "shot.png").string() +
                " file://" + page + " >/dev/null 2>&1";
    // The browser's own start, from an empty page, is not the page's.
    const std::string blank = (dir / "blank.html").string();
    FILE* f = std::fopen(blank.c_str(), "w");
    if (f != nullptr) std::fputs("<html><body></body></html>", f), std::fclose(f);
    std::string empty = chromium;
    empty.replace(empty.find("file://" + page), page.size() + 7, "file://" + blank);
    auto t = Clock::now();
    const int rc0 = std::system(empty.c_str());
    const double startUp = Seconds(t);
    t = Clock::now();
    const int rc = std::system(chromium.c_str());
    const double render = Seconds(t);
    if (rc0 != 0 || rc != 0) {
        std::printf("headless chromium failed\n");
        return;
    }
    // The start is subtracted: 1.9 s in total with 0.6 s for the empty page leaves 1.3 s for the
    // report.
    std::printf(
        "rendered in headless Chromium in %.2f s, %.2f s of it the browser's start "
        "(an empty page): %.2f s for the page (goal < 2 s)\n",
        render, startUp, render - startUp);
}

}  // namespace

// Runs the wanted tables in a fixed order, all inside one temporary folder that goes at the end.
// The exit code is 1 only when that folder cannot be made; goals are printed beside the results
// and do not change it.
int main(int argc, char** argv) {
    // "bench_line [--quick] [--seed S] [TABLE ...]": the tables named (drift,
    // correlate, ingest, report, uploads), all when none is.
    bool quick = false;
    uint64_t driftSeed = 20260501;
    std::vector<std::string> only;
    // "--seed" takes the next word as its value. A word that is no option counts as a table name,
    // and a name no table has selects nothing.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--quick")
            quick = true;
        else if (a == "--seed" && i + 1 < argc)  // the drift table's draws
            driftSeed = std::strtoull(argv[++i], nullptr, 10);
        else
            only.push_back(a);
    }
    auto wanted = [&](const char* table) {
        return only.empty() || std::find(only.begin(), only.end(), table) != only.end();
    };
    // mkdtemp writes the chosen name over the X's, so this must be an array and not a pointer to a
    // literal.
    char pattern[] = "/tmp/dizevizi-line-bench.XXXXXX";
    if (mkdtemp(pattern) == nullptr) return 1;
    const fs::path dir = pattern;
    // The PostgreSQL server may run as another user, in a folder below this one.
    fs::permissions(dir, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    if (wanted("drift")) DriftTable(quick ? 60 : 4000, quick ? 1 : 20, driftSeed);
    if (wanted("correlate")) CorrelateTable(dir, quick ? 2 : 5);
    std::string pg;
    // One server serves both tables, whose databases have different names, and it starts only when
    // one of them is wanted. An empty `pg` tells them to leave out their PostgreSQL rows.
    if (wanted("ingest") || wanted("uploads")) {
        pg = StartPostgres(dir);
        if (pg.empty())
            std::printf("\n(no PostgreSQL server could start: its rows are left out)\n");
    }
    if (wanted("ingest")) IngestTable(dir, quick ? 5000 : 50000, pg);
    if (wanted("report")) ReportTable(dir, quick ? 100000 : 1000000);
    // Each upload forks this process: the memory the tables above left to
    // the allocator goes back first, so that a fork costs what a station's does.
    malloc_trim(0);
    if (wanted("uploads")) line_bench::UploadTable(dir, quick ? 100 : 1000, pg);
    // The server must stop before the folder is removed, because its data lies in there.
    if (!pg.empty())
        std::system(
            (std::string(DIZEVIZI_POSTGRES_SERVER) + " stop " + (dir / "pg").string()).c_str());
    std::error_code ec;
    // With the error code this overload reports a failed removal without throwing, so the finished
    // tables still end in a normal exit.
    fs::remove_all(dir, ec);
    return 0;
}
