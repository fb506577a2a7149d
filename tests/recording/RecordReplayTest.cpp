// Recording a station's conversation and replaying it: on every simulated
// model a replay gives the live run's codes and numbers bit for bit, and the
// recorder itself changes nothing the library sees.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

#include "DIzevIzi.h"
#include "TempWorkDir.h"
#include "fault_names.h"
#include "os_clock.h"
#include "recording_tester.h"
#include "replay_tester.h"
#include "station_run.h"

namespace recording_test {
namespace {

using recording::RecordingTester;
using recording::ReplayTester;

struct Preset {
    const char* name;
    sim::Bench bench;
};

// The tests below pick models by index, [1] pb, [2] et and [3] mimo, so a new entry belongs at the
// end.
const Preset kPresets[] = {{"none", sim::Bench::none()},
                           {"pb", sim::Bench::pb()},
                           {"et", sim::Bench::et()},
                           {"mimo", sim::Bench::mimo()},
                           {"zelb", sim::Bench::zelb()}};

// The checks do not stop the test, so one call shows all the fields that differ. The end time is
// among them: a run that gives the same numbers at another moment is not the same.
void ExpectSameOutcome(const StationOutcome& a, const StationOutcome& b, const char* what) {
    EXPECT_EQ(a.codes, b.codes) << what;
    EXPECT_EQ(a.modelType, b.modelType) << what;
    EXPECT_EQ(a.serial, b.serial) << what;
    EXPECT_EQ(a.values, b.values) << what;
    EXPECT_EQ(a.endMs, b.endMs) << what;
}

// The recorder refers to the simulated tester and is declared after it, so it is destroyed first.
// Both are gone on return, before a caller reads the file.
StationOutcome Record(const sim::Bench& bench, const std::string& path,
                      const SweepPlan& plan = {}) {
    FreshLibrary();
    sim::SimulatedTester sim(bench);
    RecordingTester tester(sim);
    std::string error;
    EXPECT_TRUE(tester.Open(path, error)) << error;
    StationOutcome o = RunStation(tester, bench.model, plan);
    EXPECT_TRUE(tester.ok()) << tester.writeError();
    return o;
}

// Three runs are compared for each model: the simulated tester alone, the same behind the
// recorder, and the replay of the file. The first pair shows that recording is neutral, the second
// that the file is sufficient.
TEST(RecordReplayTest, ReplayGivesTheLiveRunBitForBitOnEveryModel) {
    TempWorkDir dir;
    for (const Preset& p : kPresets) {
        FreshLibrary();
        StationOutcome bare;
        {
            sim::SimulatedTester sim(p.bench);
            bare = RunStation(sim, p.bench.model);
        }
        const StationOutcome recorded = Record(p.bench, "station.jsonl");
        // Recording changes neither what the library gets nor when.
        ExpectSameOutcome(bare, recorded, p.name);
        // With no instrument present the codes need not be zero. They still have to agree across
        // the three runs.
        if (p.bench.model != sim::Model::None) {
            for (size_t i = 0; i < recorded.codes.size(); ++i)
                EXPECT_EQ(recorded.codes[i], 0) << p.name << " call " << i;
            EXPECT_GT(recorded.values.size(), 100u) << p.name;  // curves and samples
        }

        // The library is made fresh before the replay as before the live runs, so that the runs
        // compared start from the same state.
        FreshLibrary();
        std::string error;
        std::unique_ptr<ReplayTester> replay = ReplayTester::FromFile("station.jsonl", error);
        ASSERT_TRUE(replay) << error;
        ExpectSameOutcome(recorded, RunStation(*replay, p.bench.model), p.name);
        EXPECT_FALSE(replay->diverged()) << replay->divergenceReport();
        // A replay that did not diverge may still have stopped early. Nothing remaining shows that
        // the library asked for all that was recorded.
        EXPECT_EQ(replay->remaining(), 0u) << p.name;
    }
}

// What the station program set on its tester before recording began is
// where the replay starts: the library reads settings records without asking.
TEST(RecordReplayTest, ReplayStartsFromTheSettingsTheStationHadWhenRecordingBegan) {
    TempWorkDir dir;
    FreshLibrary();
    {
        sim::SimulatedTester sim(sim::Bench::pb());
        // These values are set before the recorder exists, and no operation follows, so they can
        // reach the replay only as the recording's starting state. That is also why nothing
        // remains to be replayed below.
        sim.vsaSettings->vsaPort->enabled = 1;
        sim.vsaSettings->vsaPort->rfAmplDb = -12.5;
        sim.vsgSettings->rfFreqHz = 5180e6;
        RecordingTester tester(sim);
        std::string error;
        ASSERT_TRUE(tester.Open("start.jsonl", error)) << error;
    }
    std::string error;
    std::unique_ptr<ReplayTester> replay = ReplayTester::FromFile("start.jsonl", error);
    ASSERT_TRUE(replay) << error;
    // Exact comparison is meant here: a setting has to come back from the file as the same number,
    // not a near one.
    EXPECT_EQ(replay->vsaSettings->vsaPort->enabled, 1);
    EXPECT_EQ(replay->vsaSettings->vsaPort->rfAmplDb, -12.5);
    EXPECT_EQ(replay->vsgSettings->rfFreqHz, 5180e6);
    EXPECT_EQ(replay->remaining(), 0u);
}

// A program that sets the generator in the wrapped handle itself, between
// the library's operations: the recording forwards it as the handle alone
// would take it, and the replay has it without the program.
TEST(RecordReplayTest, SettingsWrittenIntoTheWrappedHandleReachTheInstrumentAndTheReplay) {
    TempWorkDir dir;
    // The returned function keeps a reference to the handle, so it may be called only while that
    // tester is alive. Both uses below stay inside the tester's scope.
    auto generatorOn = [](duvedHndl& h) {
        return [&h] {
            h.vsgSettings->vsgPort->enabled = 1;
            h.vsgSettings->rfFreqHz = 2437e6;
        };
    };
    const sim::Bench bench = sim::Bench::mimo();
    FreshLibrary();
    StationOutcome bare;
    {
        sim::SimulatedTester sim(bench);
        // The braces stand for the default plan, and the last argument is the function that
        // RunStation calls along the way.
        bare = RunStation(sim, bench.model, {}, generatorOn(sim));
    }
    FreshLibrary();
    StationOutcome recorded;
    {
        sim::SimulatedTester sim(bench);
        RecordingTester tester(sim);
        std::string error;
        ASSERT_TRUE(tester.Open("outside.jsonl", error)) << error;
        // The library talks to the recorder while the function writes to the simulated tester
        // beneath it, so the change does not pass through the handle the library knows.
        recorded = RunStation(tester, bench.model, {}, generatorOn(sim));
    }
    ExpectSameOutcome(bare, recorded, "recorded");
    // The change has to be filed under its own key. An equal outcome alone would not show that the
    // recorder noticed it.
    EXPECT_NE(dir.ReadFile("outside.jsonl").find("\"outside\":{\"vsg\":"), std::string::npos);

    FreshLibrary();
    std::string error;
    std::unique_ptr<ReplayTester> replay = ReplayTester::FromFile("outside.jsonl", error);
    ASSERT_TRUE(replay) << error;
    // No function is passed this time, so the generator settings can come only from the file.
    ExpectSameOutcome(recorded, RunStation(*replay, bench.model), "replayed");
    EXPECT_FALSE(replay->diverged()) << replay->divergenceReport();
}

// A middleware command answered with an error text leaves that text in the
// instrument's handle; the library clears the text before each middleware
// command, and the recorder passes that on, so the next command after the
// fault is not taken for refused, live or replayed.
TEST(RecordReplayTest, AMiddlewareErrorTextIsNotCarriedIntoTheNextCommand) {
    TempWorkDir dir;
    const sim::Bench bench = sim::Bench::pb();
    FreshLibrary();
    StationOutcome faulty, cleared;
    {
        sim::SimulatedTester sim(bench);
        RecordingTester tester(sim);
        std::string error;
        ASSERT_TRUE(tester.Open("error_text.jsonl", error)) << error;
        // The fault is looked up by name, and the assertion keeps a name that is not accepted from
        // turning this into a run without faults.
        ASSERT_TRUE(sim::SetFault(sim.faults(), "error_text_prefix", "rare_vsg_set_amp"));
        faulty = RunStation(tester, bench.model);
        // Assigning a default object clears the fault, while the tester, the recorder and the
        // library stay as the faulty run left them. A text carried over would therefore show in
        // the second run's codes.
        sim.faults() = sim::Faults{};
        cleared = RunStation(tester, bench.model);
    }
    ASSERT_GE(faulty.codes.size(), 3u);
    EXPECT_EQ(faulty.codes[2], 14);  // the sweep's level was never set
    for (size_t i = 0; i < cleared.codes.size(); ++i) EXPECT_EQ(cleared.codes[i], 0) << i;

    FreshLibrary();
    std::string error;
    std::unique_ptr<ReplayTester> replay = ReplayTester::FromFile("error_text.jsonl", error);
    ASSERT_TRUE(replay) << error;
    // One file holds both runs, so they are asked for in the order they were recorded: the faulty
    // one first, then the clean one.
    EXPECT_EQ(RunStation(*replay, bench.model).codes, faulty.codes);
    EXPECT_EQ(RunStation(*replay, bench.model).codes, cleared.codes);
    EXPECT_FALSE(replay->diverged()) << replay->divergenceReport();
}

// Index 0 is the recording's opening line; the operations start at index 1.
std::vector<std::string> Lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The operation of a recorded line, as the report prints it.
std::string Request(const std::string& line) {
    // The result is left out, so two lines count as the same request even when their answers
    // differ.
    const recording::json j = recording::json::parse(line);
    return j["op"].get<std::string>() + " " + j["args"].dump();
}

TEST(RecordReplayTest, ADifferentPlanDivergesAtTheFirstDifferingCommand) {
    TempWorkDir dir;
    SweepPlan other;
    // The second recording is made with this plan, and so is the run against the first recording
    // further down.
    other.stop = -90.0;  // one step fewer
    Record(sim::Bench::et(), "plan.jsonl");
    Record(sim::Bench::et(), "other.jsonl", other);

    // Where the two live conversations part.
    const std::vector<std::string> a = Lines("plan.jsonl"), b = Lines("other.jsonl");
    size_t first = 1;
    while (first < a.size() && first < b.size() && Request(a[first]) == Request(b[first])) ++first;
    // Both files need a line at this index. If one were merely the start of the other, there would
    // be no pair of differing requests to look for in the report.
    ASSERT_LT(first, a.size());
    ASSERT_LT(first, b.size());

    FreshLibrary();
    std::string error;
    std::unique_ptr<ReplayTester> replay = ReplayTester::FromFile("plan.jsonl", error);
    ASSERT_TRUE(replay) << error;
    const StationOutcome o = RunStation(*replay, sim::Model::ET, other);
    ASSERT_TRUE(replay->diverged());
    EXPECT_NE(o.codes[2], 0);  // the sweep fails
    const std::string& report = replay->divergenceReport();
    EXPECT_NE(report.find("at operation " + std::to_string(first) + " (line " +
                          std::to_string(first + 1) + " of the recording)"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("expected: " + Request(a[first])), std::string::npos) << report;
    EXPECT_NE(report.find("asked:    " + Request(b[first])), std::string::npos) << report;
    EXPECT_EQ(replay->answered(), first - 1);
    // The handle carries the divergence as an error text too, so the library meets it as it would
    // a failing instrument.
    EXPECT_NE(std::string(replay->lastErrorText).find("replay diverged"), std::string::npos);
}

// The instrument's acceptance of a step-table download is turned into a
// checksum refusal in the file: the replay ends the sweep with the code the
// live refusal gives.
TEST(RecordReplayTest, AnEditedRefusalReproducesTheLiveFailureCode) {
    TempWorkDir dir;
    for (const Preset& p : {kPresets[1], kPresets[2], kPresets[3]}) {
        // The preset is copied so that the refusal stays out of the shared table; the clean
        // recording below uses the unchanged one.
        sim::Bench rejecting = p.bench;
        rejecting.faults.rejectDownload = true;
        FreshLibrary();
        StationOutcome live;
        {
            sim::SimulatedTester sim(rejecting);
            live = RunStation(sim, p.bench.model);
        }
        // The third code belongs to the sweep. The edited recording has to bring back the same
        // -104.
        ASSERT_EQ(live.codes[2], -104) << p.name;

        Record(p.bench, "clean.jsonl");
        std::vector<std::string> lines = Lines("clean.jsonl");
        int edited = 0;
        for (size_t i = 1; i < lines.size(); ++i) {
            recording::json j = recording::json::parse(lines[i]);
            // Indexing a document that can be changed adds a null for a missing key. Such a line
            // is skipped and its stored text stays as it was.
            const recording::json& cmd = j["args"]["cmd"];
            if (!cmd.is_string() || cmd.get<std::string>().find("_DL_DONE=") == std::string::npos)
                continue;
            // Only the answer changes. The request stays as recorded, so the library still matches
            // it and then acts on the refusal.
            j["result"]["rc"] = 6;
            j["result"]["reply"] = "ERROR: checksum mismatch";
            lines[i] = j.dump();
            ++edited;
        }
        // Without an edited line the replay would just repeat the clean run and prove nothing
        // about refusals.
        ASSERT_GT(edited, 0) << p.name;
        std::ofstream out("refused.jsonl");
        for (const std::string& line : lines) out << line << "\n";
        // Closing writes out what is still buffered before the replay opens the same file.
        out.close();

        FreshLibrary();
        std::string error;
        std::unique_ptr<ReplayTester> replay = ReplayTester::FromFile("refused.jsonl", error);
        ASSERT_TRUE(replay) << error;
        const StationOutcome replayed = RunStation(*replay, p.bench.model);
        // Detection and the sweep; what the library does after a refused
        // download is not in the clean recording.
        ASSERT_GE(replayed.codes.size(), 3u);
        // Only the first three codes are compared, and divergence is not asserted, because the
        // replay may leave the recorded path once the sweep has failed.
        EXPECT_EQ(std::vector<int>(replayed.codes.begin(), replayed.codes.begin() + 3),
                  std::vector<int>(live.codes.begin(), live.codes.begin() + 3))
            << p.name << "\n"
            << replay->divergenceReport();
    }
}

// The operations of a wave load, single captures of both kinds and the Zelb
// debug switch, which the station run above does not make: each code and
// every sample read back.
StationOutcome LoadCaptureAndDebug(duvedHndl& tester, sim::Model model) {
    // Codes are stored in call order. ET makes one call more than the others, so its list has 8
    // entries and not 7, and lists are comparable only within one model.
    StationOutcome o;
    o.codes.push_back(HXEXT_Init(&tester));
    o.codes.push_back(HXEXT_MpsInitialize(&o.modelType, nullptr, 0));
    tester.vsgSettings->vsgPort->port = 2;
    tester.vsgSettings->vsgPort->enabled = 1;
    // The two names are writable arrays and not string literals, which could not be passed as
    // plain char pointers.
    char wave[] = "multi_segment.wave", commands[] = "commands.txt";
    o.codes.push_back(HXEXT_LoadMultiSegmentWaveFile(wave, commands));
    if (model == sim::Model::ET) {
        const double level = 15.0;
        const int us = 200, zero = 0, count = 2;
        o.codes.push_back(HXEXT_MpsTxSequenceBuild(&level, &us, &zero, &zero, &count, 1, 2, -25.0));
    }
    // The two types leave different traces: type 0 is recorded with empty arguments, type 1 with
    // its number.
    for (int captureType : {0, 1}) {
        o.codes.push_back(HXEXT_VsaSingleCapture(10.0, 0.0005, 0, 0.0, captureType));
        const DuvedCaptureData* c = tester.captureData;
        // A capture without samples adds no values. It shows up in the size check of the test
        // instead of as a read through a null pointer.
        if (c != nullptr && c->real[0] != nullptr && c->length[0] > 0) {
            const size_t n = static_cast<size_t>(c->length[0]);
            for (size_t i = 0; i < n; ++i) {
                // The raw bits are kept, real part before imaginary part for each sample, so the
                // comparison is exact: 0.0 and -0.0 count as different, and a NaN equals itself.
                uint64_t bits[2];
                std::memcpy(&bits[0], &c->real[0][i], sizeof bits[0]);
                std::memcpy(&bits[1], &c->imag[0][i], sizeof bits[1]);
                o.values.insert(o.values.end(), bits, bits + 2);
            }
        }
    }
    o.codes.push_back(HXEXT_ZelbPrintDebug(true));
    o.codes.push_back(HXEXT_ZelbPrintDebug(false));
    o.endMs = OsMonotonicMs();
    return o;
}

TEST(RecordReplayTest, WaveLoadCapturesAndDebugSwitchRecordAndReplay) {
    TempWorkDir dir;
    // The blank line and the carriage returns are part of the test: the requests expected below
    // hold the two commands without their line ends.
    dir.WriteFile("commands.txt", "L2_TX_MODE_MARKER=3\r\n\r\nSYS_RUN_SETUP\r\n");
    const char* const requests[] = {
        "MiscSendCmd {\"data\":\"L2_TX_MODE_MARKER=3\",\"length\":1}",
        "MiscSendCmd {\"data\":\"SYS_RUN_SETUP\",\"length\":1}",
        "SetWave {\"autoPlay\":true,\"file\":\"multi_segment.wave\"}",
        "Capture {}",
        "Capture {\"type\":1}",
        "ZelbPrintDebug {\"enable\":true}",
        "ZelbPrintDebug {\"enable\":false}",
    };
    // pb and et between them take both paths of the helper, without and with the sequence build.
    for (const Preset& p : {kPresets[1], kPresets[2]}) {
        FreshLibrary();
        StationOutcome bare;
        {
            sim::SimulatedTester sim(p.bench);
            bare = LoadCaptureAndDebug(sim, p.bench.model);
        }
        for (size_t i = 0; i < bare.codes.size(); ++i) EXPECT_EQ(bare.codes[i], 0) << p.name << i;
        // A sample gives two values, so this asks for more than 500 samples over the two captures.
        EXPECT_GT(bare.values.size(), 1000u) << p.name;

        FreshLibrary();
        StationOutcome recorded;
        {
            sim::SimulatedTester sim(p.bench);
            RecordingTester tester(sim);
            std::string error;
            ASSERT_TRUE(tester.Open("other.jsonl", error)) << error;
            recorded = LoadCaptureAndDebug(tester, p.bench.model);
            EXPECT_TRUE(tester.ok()) << tester.writeError();
        }
        ExpectSameOutcome(bare, recorded, p.name);
        // Only lines that begin with the key n are taken as operations; the opening line is passed
        // over.
        std::vector<std::string> asked;
        for (const std::string& line : Lines("other.jsonl"))
            if (line.rfind("{\"n\"", 0) == 0) asked.push_back(Request(line));
        // This checks that each request occurs, not where. The order is covered by the replay
        // below, which would diverge at a request out of place.
        for (const char* request : requests)
            EXPECT_NE(std::find(asked.begin(), asked.end(), request), asked.end())
                << p.name << ": " << request;

        FreshLibrary();
        std::string error;
        std::unique_ptr<ReplayTester> replay = ReplayTester::FromFile("other.jsonl", error);
        ASSERT_TRUE(replay) << error;
        ExpectSameOutcome(recorded, LoadCaptureAndDebug(*replay, p.bench.model), p.name);
        EXPECT_FALSE(replay->diverged()) << replay->divergenceReport();
        EXPECT_EQ(replay->remaining(), 0u) << p.name;
    }
}

}  // namespace
}  // namespace recording_test
