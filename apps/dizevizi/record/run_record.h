// What names a run in every file the tool writes: the command and its
// command line, the versions of the tool, the library and the tester, the
// station, the frequency and segments, the plan, the times and the packets
// played. Commands fill one record each and hand it to the record writers.
#pragma once

#include <chrono>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace bench_tool {

class Station;
struct StationOptions;

// Version of the layout of the JSON records (apps/dizevizi/schema).
constexpr int kRecordSchemaVersion = 1;

struct RunRecord {
    std::string command;      // sweep, tx, cw, ...
    std::string commandLine;  // as typed, words quoted where needed
    std::string runId;        // start time and process id: unique per machine
    std::string libraryVersion, switchLayerVersion, testerVersion;
    nlohmann::json station = nlohmann::json::object();
    double frequencyMHz = 0.0;
    nlohmann::json segments = nlohmann::json::array();  // the waveform segments played
    nlohmann::json plan = nlohmann::json::object();     // what the command was asked to do
    std::chrono::system_clock::time_point start, end;
    std::chrono::steady_clock::time_point startTick;
    double durationS = 0.0;
    int64_t packetsPlayed = 0;
    double packetAirtimeS = 0.0;  // airtime plus gap of every packet played
};

// The tool's own version.
const char* ToolVersion();

// Starts the record: command, command line, start time, run id.
RunRecord StartRun(const std::string& command, const std::string& commandLine);

// Versions and station, once the station is detected.
void RecordStation(RunRecord& run, const Station& station, const StationOptions& options);

// Adds a waveform segment with its rate and airtime (once per segment).
void RecordSegment(RunRecord& run, const Station& station, int segment);

// Adds `packets` played of `segment`, with their airtime.
void RecordPackets(RunRecord& run, const Station& station, int segment, int64_t packets);

// End time and duration.
void FinishRun(RunRecord& run);

nlohmann::json RunJson(const RunRecord& run);

// The command line as one text, each word quoted where a shell would need it.
std::string JoinCommandLine(int argc, const char* const* argv);

}  // namespace bench_tool
