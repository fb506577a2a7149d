// A station program that switches the C library to a decimal-comma locale
// (setlocale(LC_ALL, "") on a German host; Mono does it at start-up) gets on
// every model the conversation, the results, the command log and the
// recording it gets in the "C" locale.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "TempWorkDir.h"
#include "console_capture.h"
#include "decimal_comma_locale.h"
#include "recording_tester.h"
#include "station_run.h"

namespace recording_test {
namespace {

struct StationRun {
    StationOutcome outcome;
    std::vector<std::string> recording;
    std::string console, log;
};

// The recording's lines without what each reply buffer took (its bytes and
// whether they ran to its end): the recorder keeps only the bytes that
// changed, so those depend on what the caller's buffer held before. What the
// library read shows in its results and its log.
std::vector<std::string> RecordedCalls(const std::string& recording) {
    std::vector<std::string> lines;
    std::istringstream in(recording);
    for (std::string line; std::getline(in, line);) {
        nlohmann::json call = nlohmann::json::parse(line);
        if (call.contains("result")) {
            call["result"].erase("reply");
            call["result"].erase("end");
        }
        lines.push_back(call.dump());
    }
    return lines;
}

// Detection, a sweep and a capture on `bench`, recorded to `path`, with the
// command log on.
StationRun RecordedRun(const TempWorkDir& dir, const sim::Bench& bench, const std::string& path) {
    std::filesystem::remove(dir.Path() / "log" / "log_all.txt");
    StationRun run;
    run.console = Console([&] {
        FreshLibrary();
        sim::SimulatedTester sim(bench);
        recording::RecordingTester tester(sim);
        std::string error;
        ASSERT_TRUE(tester.Open(path, error)) << error;
        run.outcome = RunStation(tester, bench.model);
        EXPECT_TRUE(tester.ok()) << tester.writeError();
    });
    run.recording = RecordedCalls(dir.ReadFile(path));
    run.log = dir.ReadFile("log/log_all.txt");
    return run;
}

TEST(DecimalCommaLocaleTest, AStationRunsAsInTheCLocaleOnEveryModel) {
    TempWorkDir dir;
    dir.WriteFile("Vantor_Logger.ini", "LOGGER_LEVEL = 1\n");
    std::filesystem::create_directory(dir.Path() / "log");
    const std::pair<const char*, sim::Bench> benches[] = {{"pb", sim::Bench::pb()},
                                                          {"et", sim::Bench::et()},
                                                          {"mimo", sim::Bench::mimo()},
                                                          {"zelb", sim::Bench::zelb()}};
    for (const auto& [name, bench] : benches) {
        const StationRun c = RecordedRun(dir, bench, "station.jsonl");
        for (int code : c.outcome.codes) ASSERT_EQ(code, 0) << name;
        ASSERT_FALSE(c.log.empty()) << name;

        DecimalCommaLocale comma;
        ASSERT_TRUE(comma.active()) << DecimalCommaLocale::kMissing;
        const StationRun german = RecordedRun(dir, bench, "station.jsonl");
        EXPECT_EQ(german.outcome.codes, c.outcome.codes) << name;
        EXPECT_EQ(german.outcome.values, c.outcome.values) << name;
        EXPECT_EQ(german.outcome.endMs, c.outcome.endMs) << name;
        EXPECT_EQ(german.recording, c.recording) << name;
        EXPECT_EQ(german.log, c.log) << name;
        EXPECT_EQ(german.console, c.console) << name;
    }
}

}  // namespace
}  // namespace recording_test
