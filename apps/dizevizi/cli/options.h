// Everything the command line says, parsed into plain records.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "plan/sweep_entry.h"
#include "record/run_record.h"
#include "station/station.h"

namespace bench_tool {

// Exit statuses of the tool.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;       // a library call failed
constexpr int kExitUsage = 2;         // the command line or the plan is wrong
constexpr int kExitMeasuredFail = 3;  // everything ran, and a measurement is outside its limits

// Frequencies the testers' generators and analysers play, MHz.
constexpr double kMinFreqMHz = 1.0;
constexpr double kMaxFreqMHz = 6000.0;

// Files a command writes besides its table on stdout ("-": on stdout
// after the table), and the recording --record streams (checked with them).
struct OutputOptions {
    std::string csvFile, jsonFile, reportFile;
    std::string recordFile;
    std::string dbTarget;  // --db: the line's results store (a file or a PostgreSQL URL)
};

struct SweepOptions {
    SweepRequest single;             // --from, --to, --step, --packets, --segment, --ports
    std::string planFile;            // --plan: entries from a JSON file instead
    std::vector<double> offsets;     // --offsets: four DUT port offsets, dB
    std::string offsetsFile;         // --offsets-file: the offsets of "dizevizi line correlate"
    double perLimit = 10.0;          // percent
    std::optional<double> limitDbm;  // --limit: highest sensitivity that passes
    int repeat = 1;                  // --repeat: runs of the same plan
    double triggerDbm = -25.0;
    double freqMHz = 2412.0;
    double airtimeUs = 0.0;  // airtime plus gap of one packet; 0: the simulator's
    bool progress = false;
    OutputOptions files;
    std::string plotFile;
};

// The adaptive search of `sensitivity`; the range, segment, ports and the
// shared sweep options come from SweepOptions.
struct SensitivityOptions {
    double precisionDb = 0.17;  // half-width of the interval to reach
    int maxPackets = 5000;      // per port, all rounds together
    double widthDb = 0.0;       // known waterfall width (90 % to 1 % PER); 0: fitted
    double searchStepDb = 1.0;
    int searchPackets = 10;
    int maxRounds = 8;
    // --population: the station's recent DUTs of the product, read to place
    // the first round and appended to with each sensitivity measured.
    std::string populationFile;
    // --population-db: the same from the line's results store (a file or a
    // PostgreSQL URL): the station's recent precise sensitivities of the
    // run's product; --db adds this run's.
    std::string populationDb;
};

// The go/no-go test of `verify`.
struct VerifyOptions {
    double limitDbm = 0.0;     // the level the PER limit must hold at
    double riskPercent = 0.2;  // of each wrong decision
    double badFactor = 1.5;    // a DUT with this many times the limit's PER is bad
    int maxPackets = 0;        // 0: three times the fixed-count test's
    // Waterfall width (90 % to 1 % PER) the PERs are moved along from the
    // limit to the level the port receives.
    double widthDb = 2.0;
};

struct TxOptions {
    std::vector<double> powerDbm{15.0};  // expected DUT power, one step per value
    int captures = 4;                    // captures per step
    int lengthUs = 200;                  // capture length, us
    int gainCode = 0;
    int stepControl = 0;
    int port = 1;  // DUT port whose transmitter is captured
    double triggerDbm = -25.0;
    double freqMHz = 2412.0;
    std::vector<double> limitDbm;  // --limit LOW,HIGH: one band of the DUT power at every step
    // --tolerance DB: each step's DUT power within its expected power +- DB.
    std::optional<double> toleranceDb;
    OutputOptions files;
};

struct CwOptions {
    double levelDbm = -40.0;
    double freqMHz = 2412.0;
    std::vector<double> limitDbm;  // --limit LOW,HIGH: band of each port's level
    OutputOptions files;
};

struct CompareOptions {
    std::string before, after;  // the two JSON records
    double toleranceDb = 0.5;
    std::string jsonFile;  // --json: the comparison as a record
};

struct InfoOptions {
    std::string jsonFile;  // --json: what info reports as a record
};

struct Options {
    std::string command;      // info, sweep, sensitivity, verify, tx, cw, compare
    std::string commandLine;  // the words given, for the run record
    // The words after the command's name, for the recording's header.
    std::vector<std::string> commandWords;
    RunIdentity identity;           // --dut-id, --station-id, --operator, --meta
    std::vector<std::string> meta;  // --meta KEY=VALUE as given
    StationOptions station;
    SweepOptions sweep;
    SensitivityOptions sensitivity;
    VerifyOptions verify;
    std::vector<int> roundSegments{0};  // --segment of sensitivity and verify: one or more
    TxOptions tx;
    CwOptions cw;
    CompareOptions compare;
    InfoOptions info;
};

// Parses the command line into `options`. Returns -1 when a command is to
// run; otherwise the exit status: kExitOk after --help or --version (printed on out),
// kExitUsage after a usage error (message and usage printed on err).
int ParseCommandLine(int argc, const char* const* argv, Options& options, std::ostream& out,
                     std::ostream& err);

}  // namespace bench_tool
