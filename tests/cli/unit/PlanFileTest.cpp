// Plan files and the expansion of requests into one entry per DUT port.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "plan/sweep_entry.h"

namespace bench_tool {
namespace {

std::string WritePlan(const std::string& text) {
    // The name is the same for every call within one test program, so a new plan replaces the
    // previous one. Callers load a plan before writing the next and remove it when done.
    std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("dizevizi_plan_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         ".json");
    // The unnamed stream closes at the end of this statement, so the text is complete on disk
    // before the path is handed to the loader.
    std::ofstream(path) << text;
    return path.string();
}

TEST(PlanFileTest, EntriesWithDefaultsAndPorts) {
    std::vector<SweepRequest> requests;
    std::string path = WritePlan(R"({"entries": [
        {"from": -70, "to": -80, "step": 2, "packets": 50, "segment": 3, "ports": [2]},
        {"from": -85, "to": -90, "limit": -88.5}
    ]})");
    // An empty string means success; any other text is the complaint, which the failed assertion
    // then prints.
    ASSERT_EQ(LoadPlanFile(path, requests), "");
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].start, -70);
    EXPECT_EQ(requests[0].stop, -80);
    EXPECT_EQ(requests[0].step, 2);
    EXPECT_EQ(requests[0].packets, 50);
    EXPECT_EQ(requests[0].segment, 3);
    EXPECT_EQ(requests[0].ports, std::vector<int>{2});
    EXPECT_EQ(requests[1].start, -85);
    // Compared with a default-constructed request, so changing the default step does not break
    // this test.
    EXPECT_EQ(requests[1].step, SweepRequest{}.step);
    EXPECT_EQ(requests[0].limitDbm, std::nullopt);
    EXPECT_EQ(requests[1].limitDbm, -88.5);

    // No ports: every port of the station, one entry each.
    std::vector<SweepEntry> entries = ExpandRequests(requests, 4);
    // The first request names one port and gives one entry; the second names none and gives four
    // on a station of four ports, 1 + 4 = 5. Entry 0 belongs to the first request, which is why
    // entry p below is port p.
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[0].port, 2);
    for (int p = 1; p <= 4; ++p) EXPECT_EQ(entries[static_cast<size_t>(p)].port, p);
    // The entry's limit belongs to its curves; others take the fallback.
    EXPECT_EQ(CurveLimit(entries, 3, 0, -80.0), -88.5);
    // Port 2 is in both requests, and the second has a limit of -88.5. Asking for segment 3 must
    // find the first request's curve, which has no limit, and so return the fallback, even when
    // that is empty too.
    EXPECT_EQ(CurveLimit(entries, 2, 3, -80.0), -80.0);
    EXPECT_EQ(CurveLimit(entries, 2, 3, std::nullopt), std::nullopt);
    std::filesystem::remove(path);
}

TEST(PlanFileTest, BadFilesSayWhatIsWrong) {
    // 31 empty entries, one more than allowed. Each also lacks its "from", so the expected
    // complaint shows that the count is reported ahead of the fields.
    std::string many = "[";
    for (int i = 0; i < 31; ++i) many += std::string(i ? "," : "") + "{}";
    many += "]";
    // Each complaint is only a part of the expected message. Both syntax errors are at column 15
    // because the text up to the comma has 14 characters: one ends there, the other has a stray
    // brace. Port 4294967297 is 2^32 + 1, which would become the valid port 1 if cut to 32 bits.
    const struct {
        std::string text;
        const char* complaint;
    } cases[] = {
        {"[{\"from\": -70,", "not valid JSON: parse error at line 1, column 15"},
        {"[{\"from\": -70,}]", "not valid JSON: parse error at line 1, column 15"},
        {"{\"from\": -70}", "list of entries"},
        {"[]", "1 to 30"},
        {many, "31 entries"},
        {"[{\"form\": -70}]", "unknown field \"form\""},
        {"[{\"packets\": 1.5}]", "whole number"},
        {"[{\"to\": \"low\"}]", "must be a number"},
        {"[{\"ports\": [1, \"2\"]}]", "list of port numbers"},
        {"[{\"from\": -80, \"to\": -90}, 7]", "entry 2"},
        // Fields that would silently take a default or lose a value.
        {"[{\"to\": -90}]", "entry 1: \"from\" is missing"},
        {"[{\"from\": -80, \"to\": -90, \"ports\": []}]", "\"ports\" is empty"},
        {"[{\"from\": -80, \"to\": -90}, {\"from\": -80, \"to\": -90, \"from\": -70}]",
         "entry 2: \"from\" is given twice"},
        {"{\"entries\": [{\"from\": -80, \"to\": -90}, {\"from\": -80, \"to\": 1e400}]}",
         "entry 2: \"to\" is a number beyond any level"},
        // Whole numbers beyond int are refused, not wrapped round.
        {"[{\"packets\": 3000000000}]", "\"packets\" 3000000000 is out of range"},
        {"[{\"segment\": -3000000000}]", "\"segment\" -3000000000 is out of range"},
        {"[{\"ports\": [1, 4294967297]}]", "port numbers 1 to 4"},
    };
    for (const auto& c : cases) {
        // A fresh list for each case keeps entries of an earlier plan out of the next one.
        std::vector<SweepRequest> requests;
        std::string path = WritePlan(c.text);
        std::string why = LoadPlanFile(path, requests);
        EXPECT_NE(why.find(c.complaint), std::string::npos) << c.text << " -> " << why;
        std::filesystem::remove(path);
    }
    // A file that cannot be opened needs its own check, since WritePlan creates the file for each
    // case above.
    std::vector<SweepRequest> requests;
    EXPECT_NE(LoadPlanFile("/nonexistent/plan.json", requests).find("cannot open"),
              std::string::npos);
}

}  // namespace
}  // namespace bench_tool
