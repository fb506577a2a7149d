#include "record/run_record.h"

#include <unistd.h>

#include <cctype>
#include <cstring>
#include <ctime>
#include <sstream>

#include "DIzevIzi.h"
#include "bench.h"
#include "duved.h"
#include "report/text_format.h"
#include "station/station.h"

#ifndef DIZEVIZI_TOOL_VERSION
#define DIZEVIZI_TOOL_VERSION "0"
#endif

namespace bench_tool {

namespace {

// ISO 8601 in UTC with milliseconds; `compact` drops the separators (for ids).
std::string UtcText(std::chrono::system_clock::time_point t, bool compact) {
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm utc{};
#if defined(_WIN32)
    gmtime_s(&utc, &seconds);
#else
    gmtime_r(&seconds, &utc);
#endif
    return TextFormat(
        compact ? "%04d%02d%02dT%02d%02d%02d.%03dZ" : "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ",
        utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
        static_cast<int>(ms % 1000));
}

std::string WithoutTrailingBreaks(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
}

bool ShellSafe(const std::string& word) {
    if (word.empty()) return false;
    for (char c : word)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || std::strchr("-_./=,:+@%", c)))
            return false;
    return true;
}

}  // namespace

const char* ToolVersion() {
    return DIZEVIZI_TOOL_VERSION;
}

RunRecord StartRun(const std::string& command, const std::string& commandLine) {
    RunRecord run;
    run.command = command;
    run.commandLine = commandLine;
    run.start = std::chrono::system_clock::now();
    run.startTick = std::chrono::steady_clock::now();
    run.end = run.start;
    run.runId = UtcText(run.start, true) + TextFormat("-%ld", static_cast<long>(getpid()));
    return run;
}

void RecordStation(RunRecord& run, const Station& station, const StationOptions& options) {
    char version[256] = {0};
    // A version text that did not fit stays empty; the record shows that.
    if (HXEXT_GetVersion(version, static_cast<int>(sizeof version)) != 0) version[0] = '\0';
    std::istringstream lines(std::string(version, strnlen(version, sizeof version)));
    std::getline(lines, run.libraryVersion);
    std::getline(lines, run.switchLayerVersion);
    char tester[1000] = {0};
    // A tester without a version text leaves it empty.
    if (duvedVersion(tester, static_cast<int>(sizeof tester)) != 0) tester[0] = '\0';
    run.testerVersion = WithoutTrailingBreaks(std::string(tester, strnlen(tester, sizeof tester)));
    run.station = {{"model", options.model},
                   {"modelType", station.modelType()},
                   {"modelName", ModelTypeName(station.modelType())},
                   {"serial", station.serial()},
                   {"simulated", true},
                   {"seed", options.seed},
                   {"latencyMs", options.latencyMs},
                   {"clock", options.realtime ? "real" : "virtual"},
                   {"dutSensitivityDbm", options.dutSensitivity},
                   {"dutWaterfallDb", options.dutWaterfall},
                   {"dutTxPowerDbm", options.dutTxPower}};
}

void RecordSegment(RunRecord& run, const Station& station, int segment) {
    for (const nlohmann::json& s : run.segments)
        if (s["segment"] == segment) return;
    const auto& segments = station.bench().segments;
    nlohmann::json s = {{"segment", segment}};
    if (segment >= 0 && static_cast<size_t>(segment) < segments.size()) {
        const sim::WaveSegment& w = segments[static_cast<size_t>(segment)];
        s["rateMbps"] = w.rateMbps;
        s["airtimeUs"] = w.airtimeUs;
        s["gapUs"] = w.gapUs;
    }
    run.segments.push_back(s);
}

void RecordPackets(RunRecord& run, const Station& station, int segment, int64_t packets) {
    run.packetsPlayed += packets;
    const std::vector<double> us = station.PacketUs();
    if (segment >= 0 && static_cast<size_t>(segment) < us.size())
        run.packetAirtimeS +=
            static_cast<double>(packets) * us[static_cast<size_t>(segment)] * 1e-6;
}

void FinishRun(RunRecord& run) {
    run.end = std::chrono::system_clock::now();
    run.durationS =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - run.startTick).count();
}

nlohmann::json RunJson(const RunRecord& run) {
    return {{"id", run.runId},
            {"command", run.command},
            {"commandLine", run.commandLine},
            {"toolVersion", ToolVersion()},
            {"libraryVersion", run.libraryVersion},
            {"switchLayerVersion", run.switchLayerVersion},
            {"testerVersion", run.testerVersion},
            {"station", run.station},
            {"frequencyMHz", run.frequencyMHz},
            {"segments", run.segments},
            {"plan", run.plan},
            {"startTime", UtcText(run.start, false)},
            {"endTime", UtcText(run.end, false)},
            {"durationS", run.durationS},
            {"packetsPlayed", run.packetsPlayed},
            {"packetAirtimeS", run.packetAirtimeS}};
}

std::string JoinCommandLine(int argc, const char* const* argv) {
    std::string line;
    for (int i = 0; i < argc; ++i) {
        std::string word = argv[i] != nullptr ? argv[i] : "";
        if (i == 0) word = word.substr(word.find_last_of('/') + 1);
        if (!ShellSafe(word)) {
            std::string quoted = "'";
            for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
            word = quoted + "'";
        }
        line += (i > 0 ? " " : "") + word;
    }
    return line;
}

}  // namespace bench_tool
