// Recordings that are cut, corrupt or of another schema are refused with a
// message naming the line; nothing of them is replayed.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "TempWorkDir.h"
#include "recording_reader.h"
#include "recording_tester.h"
#include "station_run.h"

namespace recording_test {
namespace {

using recording::json;

// A real recording of an ET station (detection, sweep, capture).
std::string EtRecording() {
    // The recording goes into a temporary working directory that ends with this function, so the
    // text is returned by value. The simulator is declared before the recording tester built on it
    // and therefore outlives it. The tester is closed before the file is read back.
    TempWorkDir dir;
    FreshLibrary();
    sim::SimulatedTester sim(sim::Bench::et());
    recording::RecordingTester tester(sim);
    std::string error;
    EXPECT_TRUE(tester.Open("et.jsonl", error)) << error;
    RunStation(tester, sim::Model::ET);
    tester.Close();
    return dir.ReadFile("et.jsonl");
}

// getline drops the newlines and yields no empty line after the final one, so the number of lines
// is also the number, counted from 1, of the last line.
std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Every line gets a newline, the last one too, so an edited recording still ends in a complete
// line and is refused for its edit, not as cut at the end.
std::string Join(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    return text;
}

// Line index (from 0) of the first operation with a capture result.
size_t CaptureLine(const std::vector<std::string>& lines) {
    for (size_t i = 1; i < lines.size(); ++i)
        if (lines[i].find("\"capture\":{") != std::string::npos) return i;
    ADD_FAILURE() << "no capture recorded";
    return 1;
}

// dump() without an indent writes the object on one line, so an edit changes neither the number of
// lines nor the position of the others.
std::string EditJson(const std::string& line, const std::function<void(json&)>& edit) {
    json j = json::parse(line);
    edit(j);
    return j.dump();
}

TEST(RecordingReaderTest, RefusesCutCorruptAndForeignRecordings) {
    const std::string good = EtRecording();
    recording::Recording rec;
    std::string error;
    // The unedited text must parse first; otherwise the refusals below could have a cause other
    // than their edit.
    ASSERT_TRUE(recording::ParseRecording(good, rec, error)) << error;
    // More than 100 operations also keep the fixed indexes used below, up to 7, within the file.
    ASSERT_GT(rec.operations.size(), 100u);
    const std::vector<std::string> lines = Split(good);
    const size_t capture = CaptureLine(lines);
    const std::string captureLine = "line " + std::to_string(capture + 1) + ":";

    struct Case {
        const char* name;
        std::function<std::string()> text;
        std::string message;  // part of the refusal
    };
    // The functions hold references to good, lines and capture, which is fine because they run
    // only inside this test. Each edits its own copy of the lines, so no case affects another.
    const Case cases[] = {
        {"empty file", [] { return std::string(); }, "empty"},
        {"cut in its last line", [&] { return good.substr(0, good.size() - 20); },
         "line " + std::to_string(lines.size()) + ": cut"},
        {"cut inside a line, a later line complete",
         [&] {
             std::vector<std::string> l = lines;
             l[5] = l[5].substr(0, l[5].size() / 2);
             return Join(l);
         },
         "line 6: not JSON"},
        {"a line missing",
         [&] {
             std::vector<std::string> l = lines;
             l.erase(l.begin() + 7);
             return Join(l);
         },
         "line 8: operation number out of order"},
        {"another schema version",
         [&] {
             std::vector<std::string> l = lines;
             l[0] = "{\"format\":\"dizevizi-recording\",\"schema\":2}";
             return Join(l);
         },
         "line 1: schema version 2, this program reads version 1"},
        {"not a recording", [] { return std::string("{\"format\":\"other\"}\n"); },
         "does not name the format"},
        {"a sample changed",
         [&] {
             std::vector<std::string> l = lines;
             l[capture] = EditJson(l[capture], [](json& j) {
                 std::string s = j["result"]["capture"]["real"][0];
                 // Swapping A for B, or anything else for A, always changes the text but keeps its
                 // length, so the digest has to catch it.
                 s[0] = s[0] == 'A' ? 'B' : 'A';
                 j["result"]["capture"]["real"][0] = s;
             });
             return Join(l);
         },
         captureLine + " the capture samples do not match their digest"},
        {"samples fewer than their length",
         [&] {
             std::vector<std::string> l = lines;
             l[capture] = EditJson(l[capture], [](json& j) {
                 j["result"]["capture"]["length"][0] =
                     j["result"]["capture"]["length"][0].get<int>() + 1;
             });
             return Join(l);
         },
         captureLine + " capture samples do not match their length"},
        {"an unknown operation",
         [&] {
             std::vector<std::string> l = lines;
             l[3] = EditJson(l[3], [](json& j) { j["op"] = "Reboot"; });
             return Join(l);
         },
         "line 4: no known operation name"},
        {"a result code that is no whole number",
         [&] {
             std::vector<std::string> l = lines;
             // 1e300 is a valid JSON number but far outside the range of int, so it has to be
             // refused rather than converted.
             l[3] = EditJson(l[3], [](json& j) { j["result"]["rc"] = 1e300; });
             return Join(l);
         },
         "line 4: no whole-number rc"},
    };
    for (const Case& c : cases) {
        // Puts one leftover operation into rec before every parse, so the check for an empty list
        // proves that a refused parse clears its output.
        rec.operations.resize(1);
        EXPECT_FALSE(recording::ParseRecording(c.text(), rec, error)) << c.name;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
        EXPECT_TRUE(rec.operations.empty()) << c.name;
    }

    TempWorkDir dir;
    EXPECT_FALSE(recording::ReadRecordingFile("missing.jsonl", rec, error));
    EXPECT_EQ(error, "missing.jsonl: cannot be opened");
}

// The reader holds one line at a time: a file read in blocks gives what its
// text gives, and a line or a file one byte over its limit is refused by
// the text and by the file alike, naming the limit; at the limit it is read.
TEST(RecordingReaderTest, BoundsALineAndTheWholeRecording) {
    const std::string good = EtRecording();
    size_t longest = 0, longestLine = 0, number = 0;
    for (const std::string& line : Split(good)) {
        ++number;
        if (line.size() > longest) longest = line.size(), longestLine = number;
    }
    ASSERT_GT(good.size(), size_t{1} << 16) << "lines cross the blocks the reader reads";

    TempWorkDir dir;
    dir.WriteFile("et.jsonl", good);
    recording::Recording fromText, fromFile;
    std::string error;
    ASSERT_TRUE(recording::ParseRecording(good, fromText, error)) << error;
    ASSERT_TRUE(recording::ReadRecordingFile("et.jsonl", fromFile, error)) << error;
    ASSERT_EQ(fromFile.operations.size(), fromText.operations.size());
    for (size_t i = 0; i < fromText.operations.size(); ++i) {
        EXPECT_EQ(fromFile.operations[i].args, fromText.operations[i].args) << i;
        EXPECT_EQ(fromFile.operations[i].capture.real[0], fromText.operations[i].capture.real[0])
            << i;
    }

    struct Case {
        const char* name;
        recording::ReadLimits limits;
        std::string message;  // empty: read
    };
    const size_t big = good.size() * 2;
    const Case cases[] = {
        {"a line over",
         {longest - 1, big},
         "line " + std::to_string(longestLine) + ": longer than the limit of " +
             std::to_string(longest - 1) + " bytes a line"},
        {"the longest line at the limit", {longest, big}, ""},
        {"the file over",
         {big, good.size() - 1},
         "larger than the limit of " + std::to_string(good.size() - 1) + " bytes a recording"},
        {"the file at the limit", {big, good.size()}, ""},
    };
    for (const Case& c : cases) {
        recording::Recording rec;
        const bool parsed = recording::ParseRecording(good, rec, error, c.limits);
        EXPECT_EQ(parsed, c.message.empty()) << c.name << ": " << error;
        if (!parsed) {
            EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
        }
        const bool read = recording::ReadRecordingFile("et.jsonl", rec, error, c.limits);
        EXPECT_EQ(read, c.message.empty()) << c.name << ": " << error;
        if (!read) {
            EXPECT_EQ(error.rfind("et.jsonl: " + c.message, 0), 0u) << c.name << ": " << error;
        }
    }
}

}  // namespace
}  // namespace recording_test
