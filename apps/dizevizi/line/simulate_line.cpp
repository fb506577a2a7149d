#include <cmath>
#include <cstdint>
#include <memory>
#include <sstream>

#include "DIzevIzi.h"
#include "cli/options.h"
#include "commands/commands.h"
#include "line/line_command.h"
#include "line/store_hook.h"
#include "report/text_format.h"
#include "store/store.h"

namespace bench_tool {

namespace {

// Records per transaction.
constexpr size_t kBatch = 500;

// Deterministic normal draws (the same on every standard library).
class Draws {
public:
    explicit Draws(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    double Uniform() {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return (static_cast<double>((state_ * 0x2545F4914F6CDD1Dull) >> 11) + 0.5) /
               9007199254740992.0;
    }
    double Normal() {
        const double u = Uniform(), v = Uniform();
        return std::sqrt(-2.0 * std::log(u)) * std::cos(6.283185307179586 * v);
    }

private:
    uint64_t state_;
};

std::string StationName(int s) {
    return TextFormat("station-%02d", s);
}

// A run id in the form of a UUID made from the line's seed, the station and
// the run: a simulation run again into the same store adds nothing.
std::string SimulatedRunId(uint64_t seed, int station, int run) {
    return TextFormat(
        "%08llx-%04x-4%03x-8%03x-%012x", static_cast<unsigned long long>(seed & 0xffffffffu),
        static_cast<unsigned>(station & 0xffff), static_cast<unsigned>((run >> 24) & 0xfff),
        static_cast<unsigned>((run >> 12) & 0xfff), static_cast<unsigned>(run & 0xfff));
}

// The tool's own command line for one run of a station.
std::vector<std::string> RunWords(const SimulateOptions& o, uint64_t seed,
                                  const std::vector<double>& sensitivity) {
    std::string ports, levels;
    for (size_t i = 0; i < o.ports.size(); ++i) {
        ports += (i ? "," : "") + std::to_string(o.ports[i]);
        levels += (i ? "," : "") + TextFormat("%.3f", sensitivity[i]);
    }
    std::vector<std::string> words = {"dizevizi", "sensitivity", "--model",
                                      o.model,    "--seed",      std::to_string(seed),
                                      "--ports",  ports,         "--dut-sensitivity",
                                      levels,     "--limit",     TextFormat("%g", o.limitDbm),
                                      "--db",     o.db};
    if (!o.offsetsFile.empty()) {
        words.push_back("--offsets-file");
        words.push_back(o.offsetsFile);
    }
    return words;
}

// The DUT sensitivity a port's --dut-sensitivity gives: a port path with
// more loss than the station believes makes every DUT read that much
// worse, as a DUT that much less sensitive would.
int RunOne(const SimulateOptions& o, int station, int run, uint64_t seed,
           const std::vector<double>& dut, const std::vector<std::string>& ids, std::ostream& err) {
    std::vector<std::string> words = RunWords(o, seed, dut);
    std::vector<const char*> argv;
    for (const std::string& w : words) argv.push_back(w.c_str());
    nlohmann::json duts = nlohmann::json::array();
    for (size_t i = 0; i < o.ports.size(); ++i)
        duts.push_back({{"port", o.ports[i]}, {"id", ids[i]}});
    SetRecordIdentity({{"id", SimulatedRunId(o.seed, station, run)},
                       {"stationId", StationName(station)},
                       {"operator", "simulated line"},
                       {"dut", duts},
                       {"meta", {{"product", o.product}}}});
    // The library keeps port offsets from one command to the next in a
    // process: a run without offsets of its own starts from none.
    if (o.offsetsFile.empty() && HXEXT_MpsSetDutPortPowerLevelOffset(0.0, 0.0, 0.0, 0.0) != 0) {
        err << "dizevizi line simulate: the port offsets cannot be cleared\n";
        return kExitFailure;
    }
    Options options;
    std::ostringstream table, complaints;
    int status =
        ParseCommandLine(static_cast<int>(argv.size()), argv.data(), options, table, complaints);
    if (status < 0) status = RunCommand(options, table, complaints);
    // A DUT outside its limit is a result; anything else stops the line.
    if (status != kExitOk && status != kExitMeasuredFail) {
        err << "dizevizi line simulate: " << StationName(station) << ": " << complaints.str();
        return kExitFailure;
    }
    return kExitOk;
}

}  // namespace

int SimulateLine(const SimulateOptions& o, std::ostream& out, std::ostream& err) {
    std::string why;
    std::unique_ptr<line::Store> store = line::Store::Open(o.db, why);
    if (!store) {
        err << "dizevizi line simulate: " << why << "\n";
        return kExitFailure;
    }
    std::vector<nlohmann::json> batch;
    line::WriteCounts counts;
    auto flush = [&]() {
        if (batch.empty()) return true;
        const bool ok = store->WriteRecords(batch, counts, why);
        batch.clear();
        if (!ok) err << "dizevizi line simulate: " << why << "\n";
        return ok;
    };
    SetRecordSink([&](const nlohmann::json& record, std::ostream&) {
        batch.push_back(record);
        return batch.size() >= kBatch && !flush() ? kExitFailure : kExitOk;
    });

    Draws lineDraws(o.lineSeed != 0 ? o.lineSeed : o.seed);
    Draws draws(o.seed);
    const size_t ports = o.ports.size();
    std::vector<std::vector<double>> pathError(static_cast<size_t>(o.stations) + 1,
                                               std::vector<double>(ports, 0.0));
    for (int s = 1; s <= o.stations; ++s)
        for (size_t p = 0; p < ports; ++p)
            pathError[static_cast<size_t>(s)][p] = o.pathErrorDb * lineDraws.Normal();

    int status = kExitOk;
    auto sensitivityAt = [&](int s, size_t p, int dutIndex, double trueDbm) {
        double level = trueDbm + pathError[static_cast<size_t>(s)][p];
        for (const InjectedDrift& d : o.drifts)
            if (d.station == s && d.port == o.ports[p] && dutIndex > d.after) level += d.db;
        return level;
    };
    // The golden unit first, on every station in turn.
    for (int r = 0; r < o.goldenRuns && status == kExitOk; ++r)
        for (int s = 1; s <= o.stations && status == kExitOk; ++s) {
            std::vector<double> dut;
            std::vector<std::string> ids;
            for (size_t p = 0; p < ports; ++p) {
                dut.push_back(sensitivityAt(s, p, 0, o.nominalDbm));
                ids.push_back(o.golden);
            }
            status = RunOne(o, s, -(r + 1), o.seed * 7919 + static_cast<uint64_t>(r * 1000 + s),
                            dut, ids, err);
        }
    // The stations work side by side: DUT n of every station, then n + 1.
    const int duts = o.goldenOnly ? 0 : o.duts;
    for (int n = 1; n <= duts && status == kExitOk; ++n)
        for (int s = 1; s <= o.stations && status == kExitOk; ++s) {
            std::vector<double> dut;
            std::vector<std::string> ids;
            for (size_t p = 0; p < ports; ++p) {
                dut.push_back(sensitivityAt(s, p, n, o.nominalDbm + o.spreadDb * draws.Normal()));
                ids.push_back(TextFormat("DUT-%llu-%02d-%06d-%d",
                                         static_cast<unsigned long long>(o.seed), s, n,
                                         o.ports[p]));
            }
            const uint64_t seed = o.seed * 1000003ull + static_cast<uint64_t>(s) * 100003ull +
                                  static_cast<uint64_t>(n);
            status = RunOne(o, s, n, seed, dut, ids, err);
        }
    if (!flush() && status == kExitOk) status = kExitFailure;
    SetRecordSink({});
    SetRecordIdentity({});
    if (status != kExitOk) return status;
    out << TextFormat("%d stations, %d DUTs each: %d runs stored, %d already there, in %s\n",
                      o.stations, duts, counts.stored, counts.already, o.db.c_str());
    for (int s = 1; s <= o.stations; ++s)
        for (size_t p = 0; p < ports; ++p)
            out << TextFormat("%s port %d: path error %+.2f dB\n", StationName(s).c_str(),
                              o.ports[p], pathError[static_cast<size_t>(s)][p]);
    return kExitOk;
}

}  // namespace bench_tool
