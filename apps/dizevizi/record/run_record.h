// What names a run in every file the tool writes: the command and its
// command line, who and what it tested (station, operator, DUT ids, free
// metadata), the versions of the tool, the library and the tester, the
// station, the frequency and segments, the plan, the times (host and
// station clock), the packets played, and why it did not complete. One run
// is under way per process: StartRun begins it, the command fills it in,
// and the record writers (or, for a run that ended early, the dispatcher)
// write it.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "record/measurement.h"

namespace bench_tool {

class Station;
struct StationOptions;

// Version of the layout of the JSON records (apps/dizevizi/schema).
constexpr int kRecordSchemaVersion = 2;

// Who and what a run tested, as the command line gives it (--station-id,
// --operator, --dut-id, --meta).
struct RunIdentity {
    std::string stationId, operatorName;
    std::vector<std::string> dutIds;  // DUT port 1, 2, ...; an empty one: no id
    std::map<std::string, std::string> meta;
};

// Why a run did not complete: the first library call that failed (its
// code, the code's name and meaning, the tester's last error text), or,
// when the tool itself stopped the run, no call and the tool's reason.
struct RunError {
    std::string function;     // empty: no library call failed
    std::optional<int> code;  // with function
    std::string name, meaning, testerText;
    std::string message;  // the tool's last error line
};

struct RunRecord {
    std::string command;      // sweep, tx, cw, ...
    std::string commandLine;  // as typed, words quoted where needed
    std::string runId;        // a random (version 4) UUID
    RunIdentity identity;
    std::string libraryVersion, switchLayerVersion, testerVersion;
    nlohmann::json station = nlohmann::json::object();
    double frequencyMHz = 0.0;
    nlohmann::json segments = nlohmann::json::array();  // the waveform segments played
    nlohmann::json plan = nlohmann::json::object();     // what the command was asked to do
    std::chrono::system_clock::time_point start, end;
    std::chrono::steady_clock::time_point startTick;
    double durationS = 0.0;  // host time
    // The station's clock (the simulator's virtual one, or the real one)
    // from the station's creation to the end of the run.
    std::optional<uint64_t> stationStartMs;
    double stationTimeS = 0.0;
    bool finished = false;
    int64_t packetsPlayed = 0;
    double packetAirtimeS = 0.0;  // airtime plus gap of every packet played
    std::optional<RunError> error;
    std::string abortedBy;  // "SIGINT", "SIGTERM": the run was stopped
    // What the run set out to measure: the record of a run that ended
    // before it wrote its own lists them as not measured.
    std::vector<Measurement> planned;
};

// The tool's own version.
const char* ToolVersion();

// The identity every later StartRun takes over (set once by the dispatcher).
void SetRunIdentity(const RunIdentity& identity);

// Starts the record of the run under way: command, command line, identity,
// start time, a new run id. The reference stays valid until the next
// StartRun.
RunRecord& StartRun(const std::string& command, const std::string& commandLine);

// The run under way; null before the first StartRun.
RunRecord* RunUnderWay();

// Notes a failed library call in the run under way (the first one is kept:
// later failures follow from it). `testerText`: the handle's last error text.
void RecordFailure(const char* function, int code, const char* name, const char* meaning,
                   const std::string& testerText);

// Notes the tool's own last error line in the run under way.
void RecordToolMessage(const std::string& line);

// A version 4 UUID from the system's random source.
std::string NewRunId();

// Versions and station, once the station is detected.
void RecordStation(RunRecord& run, const Station& station, const StationOptions& options);

// Adds a waveform segment with its rate and airtime (once per segment).
void RecordSegment(RunRecord& run, const Station& station, int segment);

// Adds `packets` played of `segment`, with their airtime.
void RecordPackets(RunRecord& run, const Station& station, int segment, int64_t packets);

// End time, duration and station time (again after more was done).
void FinishRun(RunRecord& run);

nlohmann::json RunJson(const RunRecord& run);

// {"function", "code", "name", "meaning", "testerText", "message"}; null
// for what is not known.
nlohmann::json RunErrorJson(const RunError& error);

// The command line as one text, each word quoted where a shell would need it.
std::string JoinCommandLine(int argc, const char* const* argv);

}  // namespace bench_tool
