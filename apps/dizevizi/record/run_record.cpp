/*
 * Keeps the record of the current run in one file-wide object and renders it as JSON. StartRun
 * resets that object and copies in the identity, so SetRunIdentity has to come first. The Record
 * functions then add versions, segments, packets and errors, and FinishRun computes the times from
 * the starting points that StartRun and RecordStation stored. RunJson reads whatever is there at
 * that moment, so it can also render a run that has not finished.
 */
#include "record/run_record.h"

#include <cctype>
#include <cstring>
#include <ctime>
#include <random>
#include <sstream>

#include "DIzevIzi.h"
#include "bench.h"
#include "duved.h"
#include "os_clock.h"
#include "report/text_format.h"
#include "station/station.h"

#ifndef DIZEVIZI_TOOL_VERSION
// Used when the build does not define a version.
#define DIZEVIZI_TOOL_VERSION "0"
#endif

namespace bench_tool {

namespace {

// ISO 8601 in UTC with milliseconds.
std::string UtcText(std::chrono::system_clock::time_point t) {
    // The time is cut to whole milliseconds, then split: 1500 ms gives 1 second for the calendar
    // fields and 500 for the fraction.
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm utc{};
#if defined(_WIN32)
    // The two platform functions take their arguments in opposite order. Both fill the caller's
    // struct instead of a shared static one.
    gmtime_s(&utc, &seconds);
#else
    gmtime_r(&seconds, &utc);
#endif
    // tm_year counts from 1900 and tm_mon from 0, hence the additions.
    return TextFormat("%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                      utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                      static_cast<int>(ms % 1000));
}

// Held apart from the record because StartRun replaces the whole record and then copies the
// identity back in.
RunIdentity identityGiven;
RunRecord underWay;
bool started = false;

nlohmann::json TextOrNull(const std::string& text) {
    return text.empty() ? nlohmann::json(nullptr) : nlohmann::json(text);
}

nlohmann::json DutJson(const RunIdentity& identity) {
    nlohmann::json list = nlohmann::json::array();
    // Ports without an id are skipped but still counted: the ids "" and "A7" give one entry, with
    // port 2.
    for (size_t p = 0; p < identity.dutIds.size(); ++p)
        if (!identity.dutIds[p].empty())
            list.push_back({{"port", static_cast<int>(p + 1)}, {"id", identity.dutIds[p]}});
    return list;
}

std::string WithoutTrailingBreaks(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
}

bool ShellSafe(const std::string& word) {
    // An empty word needs quotes, or a shell would drop it from the command line.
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

void SetRunIdentity(const RunIdentity& identity) {
    identityGiven = identity;
}

RunRecord& StartRun(const std::string& command, const std::string& commandLine) {
    // The same object is overwritten, so a reference or pointer from an earlier run now shows the
    // new one.
    underWay = RunRecord();
    started = true;
    RunRecord& run = underWay;
    run.command = command;
    run.commandLine = commandLine;
    run.identity = identityGiven;
    run.start = std::chrono::system_clock::now();
    run.startTick = std::chrono::steady_clock::now();
    // Until FinishRun is called, the record shows an end equal to its start and a duration of
    // zero.
    run.end = run.start;
    run.runId = NewRunId();
    return run;
}

RunRecord* RunUnderWay() {
    return started ? &underWay : nullptr;
}

void RecordFailure(const char* function, int code, const char* name, const char* meaning,
                   const std::string& testerText) {
    // An error counts as already recorded when it names a function. One that holds just a message
    // from RecordToolMessage does not block the first failed call.
    if (!started || (underWay.error && !underWay.error->function.empty())) return;
    // Starts from the existing error so that a message noted earlier survives.
    RunError e = underWay.error.value_or(RunError());
    e.function = function != nullptr ? function : "";
    e.code = code;
    e.name = name != nullptr ? name : "";
    e.meaning = meaning != nullptr ? meaning : "";
    e.testerText = testerText;
    underWay.error = e;
}

void RecordToolMessage(const std::string& line) {
    if (!started) return;
    // Creates an error without a function, which RecordFailure can still complete. Later lines
    // replace the message, so the last one stays.
    if (!underWay.error) underWay.error = RunError();
    underWay.error->message = line;
}

std::string NewRunId() {
    std::random_device source;
    unsigned char b[16];
    for (size_t i = 0; i < sizeof b; i += 4) {
        const uint32_t word = source();
        // Each random word supplies four bytes, lowest first.
        for (size_t k = 0; k < 4; ++k) b[i + k] = static_cast<unsigned char>(word >> (8 * k));
    }
    // The upper bits are replaced and the rest stay random: 0xab becomes 0x4b here, and 0xff in
    // byte 8 becomes 0xbf.
    b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40);  // version 4
    b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80);  // the RFC 4122 variant
    std::string id;
    for (size_t i = 0; i < sizeof b; ++i) {
        // Hyphens before these bytes give the usual groups of 8, 4, 4, 4 and 12 hex digits.
        if (i == 4 || i == 6 || i == 8 || i == 10) id += '-';
        id += TextFormat("%02x", b[i]);
    }
    return id;
}

void RecordStation(RunRecord& run, const Station& station, const StationOptions& options) {
    char version[256] = {0};
    // A version text that did not fit stays empty; the record shows that.
    if (HXEXT_GetVersion(version, static_cast<int>(sizeof version)) != 0) version[0] = '\0';
    // The first line of the text is the library's version and the second the switch layer's. With
    // a single line, switchLayerVersion stays empty in a fresh record.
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
    // A run under injected faults says so; other records stay as they were.
    if (!options.simFaults.empty()) run.station["simFaults"] = options.simFaults;
    // FinishRun measures station time from this value; without it stationTimeS stays 0.
    run.stationStartMs = station.clockStartMs();
}

void RecordSegment(RunRecord& run, const Station& station, int segment) {
    for (const nlohmann::json& s : run.segments)
        if (s["segment"] == segment) return;
    const auto& segments = station.bench().segments;
    nlohmann::json s = {{"segment", segment}};
    // A number outside the bench's segments is still listed, but without rate, airtime or gap.
    if (segment >= 0 && static_cast<size_t>(segment) < segments.size()) {
        const sim::WaveSegment& w = segments[static_cast<size_t>(segment)];
        s["rateMbps"] = w.rateMbps;
        s["airtimeUs"] = w.airtimeUs;
        s["gapUs"] = w.gapUs;
    }
    run.segments.push_back(s);
}

void RecordPackets(RunRecord& run, const Station& station, int segment, int64_t packets) {
    // Packets count even when the segment is unknown; airtime is added just for a known one. For
    // example, 1000 packets of 250 us add 0.25 s.
    run.packetsPlayed += packets;
    const std::vector<double> us = station.PacketUs();
    if (segment >= 0 && static_cast<size_t>(segment) < us.size())
        run.packetAirtimeS +=
            static_cast<double>(packets) * us[static_cast<size_t>(segment)] * 1e-6;
}

void FinishRun(RunRecord& run) {
    run.finished = true;
    run.end = std::chrono::system_clock::now();
    // The steady clock keeps the duration right when the system time is adjusted during the run.
    // It is recomputed from startTick, not added up, so a repeated call extends it correctly.
    run.durationS =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - run.startTick).count();
    if (run.stationStartMs) {
        const uint64_t now = OsMonotonicMs();
        // The values are unsigned, so a clock behind the start would wrap to a huge difference;
        // that case gives 0. From 5000 to 5250 ms gives 0.25 s.
        run.stationTimeS = now > *run.stationStartMs
                               ? static_cast<double>(now - *run.stationStartMs) / 1000.0
                               : 0.0;
    }
}

nlohmann::json RunErrorJson(const RunError& e) {
    nlohmann::json j = {{"function", TextOrNull(e.function)},
                        {"code", e.code ? nlohmann::json(*e.code) : nlohmann::json(nullptr)},
                        {"name", TextOrNull(e.name)},
                        {"meaning", e.meaning},
                        {"testerText", e.testerText},
                        {"message", e.message}};
    return j;
}

nlohmann::json RunJson(const RunRecord& run) {
    // Starts as an object so that a run without metadata gives {} and not null.
    nlohmann::json meta = nlohmann::json::object();
    for (const auto& [key, value] : run.identity.meta) meta[key] = value;
    return {{"id", run.runId},
            {"command", run.command},
            {"commandLine", run.commandLine},
            {"stationId", TextOrNull(run.identity.stationId)},
            {"operator", TextOrNull(run.identity.operatorName)},
            {"dut", DutJson(run.identity)},
            {"meta", meta},
            {"toolVersion", ToolVersion()},
            {"libraryVersion", run.libraryVersion},
            {"switchLayerVersion", run.switchLayerVersion},
            {"testerVersion", run.testerVersion},
            {"station", run.station},
            {"frequencyMHz", run.frequencyMHz},
            {"segments", run.segments},
            {"plan", run.plan},
            {"startTime", UtcText(run.start)},
            {"endTime", UtcText(run.end)},
            {"durationS", run.durationS},
            {"stationTimeS", run.stationTimeS},
            {"packetsPlayed", run.packetsPlayed},
            {"packetAirtimeS", run.packetAirtimeS}};
}

std::string JoinCommandLine(int argc, const char* const* argv) {
    std::string line;
    for (int i = 0; i < argc; ++i) {
        std::string word = argv[i] != nullptr ? argv[i] : "";
        // Keeps the program's name without its directory. With no slash, find_last_of returns
        // npos, and adding 1 wraps to 0, which keeps the whole word.
        if (i == 0) word = word.substr(word.find_last_of('/') + 1);
        if (!ShellSafe(word)) {
            std::string quoted = "'";
            // A single quote cannot stand inside single quotes, so each one closes the text, adds
            // an escaped quote and reopens it: it's becomes 'it'\''s'.
            for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
            word = quoted + "'";
        }
        line += (i > 0 ? " " : "") + word;
    }
    return line;
}

}  // namespace bench_tool
