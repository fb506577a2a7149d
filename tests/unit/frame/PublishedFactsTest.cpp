// The facts the library publishes for its callers: the code table against
// the public header's enums, the model facts against the model table and
// the limits the procedures enforce, and the receiver sweeps' timing.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "DIzevIzi.h"
#include "frame/model_limits.h"
#include "procedures/library_reset.h"

namespace {

// Sets what the library's query functions publish beside a second source: the text of the public
// header, the limits the sweeps enforce, or values spelled out in the tests. Listed codes are
// looked up by name and meaning, models by type and 1-based port position, sweep facts by sweep
// kind and fact number. Inputs just outside each range are tried too, because callers rely on a
// fixed answer there. The fixture resets the library on both sides of a test, so limits set up in
// one are not counted on in the next.
class PublishedFacts : public ::testing::Test {
protected:
    void SetUp() override { dizevizi::LibraryResetForTests(); }
    void TearDown() override { dizevizi::LibraryResetForTests(); }
};

// The codes the header's enums name, each with its first name.
std::map<int, std::string> HeaderCodes() {
    // A header that cannot be opened leaves the text empty and so the map too; the size check in
    // CodeTableIsTheHeadersEnums then fails, so an empty comparison cannot pass.
    std::ifstream in(DIZEVIZI_PUBLIC_HEADER);
    std::stringstream text;
    text << in.rdbuf();
    const std::string header = text.str();
    // Group 1 is the name and group 2 the decimal value. An enumerator without a written value
    // does not match, so each code in the header needs its number spelled out to be seen here.
    const std::regex code(
        R"(\b((?:HXEXT|RUVOR)_(?:SUCCESS|NOT_SUPPORTED|ERROR_\w+))\s*=\s*(-?\d+))");
    std::map<int, std::string> codes;
    // emplace keeps the entry already there, so when two names share a value the earlier one in
    // the header wins and the library must give that one.
    for (std::sregex_iterator it(header.begin(), header.end(), code), end; it != end; ++it)
        codes.emplace(std::stoi((*it)[2]), (*it)[1]);
    return codes;
}

TEST_F(PublishedFacts, CodeTableIsTheHeadersEnums) {
    const std::map<int, std::string> header = HeaderCodes();
    ASSERT_GT(header.size(), 40u);
    // The call with no buffer gives the number of codes, which sizes the vector for the second
    // call; that one must report the same number as written.
    std::vector<int> listed(static_cast<size_t>(HXEXT_CodeList(nullptr, 0)));
    ASSERT_EQ(HXEXT_CodeList(listed.data(), static_cast<int>(listed.size())),
              static_cast<int>(listed.size()));
    std::map<int, std::string> library;
    for (int code : listed) {
        library.emplace(code, HXEXT_CodeName(code));
        // This is the text unknown codes get, so a listed code without a meaning of its own fails
        // here.
        EXPECT_STRNE(HXEXT_CodeMeaning(code), "a code the library does not return") << code;
    }
    // Comparing whole maps works both ways: a code only in the header, a code only in the library
    // and a differing name each fail.
    EXPECT_EQ(library, header);
    // The map drops a repeated code, so a duplicate shows as a list longer than the map.
    EXPECT_EQ(listed.size(), library.size()) << "a code listed twice";
}

TEST_F(PublishedFacts, UnknownCodesGetAFixedText) {
    for (int code : {7, 28, 999, -108, -116, 301}) {
        EXPECT_STREQ(HXEXT_CodeName(code), "HXEXT_UNKNOWN_CODE") << code;
        EXPECT_STREQ(HXEXT_CodeMeaning(code), "a code the library does not return") << code;
    }
}

TEST_F(PublishedFacts, ModelFactsAreTheRowsAndTheLimitsTheSweepsEnforce) {
    // Port ids stand in position order: the first is what position 1 must return.
    const struct {
        int type;
        const char* name;
        const char* description;
        std::vector<int> portIds;
        int sweep;
        int portGains;
    } cases[] = {
        {HXEXT_MODEL_NONE, "none", "none", {}, HXEXT_RX_SWEEP_GENERIC, 0},
        {HXEXT_MODEL_PB, "PB", "PB switch", {RUVOR_PORT_1, RUVOR_PORT_2}, HXEXT_RX_SWEEP_PB, 0},
        {HXEXT_MODEL_ET, "ET", "ET switch", {RUVOR_PORT_1, RUVOR_PORT_2}, HXEXT_RX_SWEEP_ET, 1},
        {HXEXT_MODEL_ZELB,
         "Zelb",
         "Zelb adapter",
         {RUVOR_PORT_1, RUVOR_PORT_2, RUVOR_PORT_3, RUVOR_PORT_4},
         HXEXT_RX_SWEEP_GENERIC,
         1},
        {HXEXT_MODEL_MIMO,
         "MIMO",
         "four-port MIMO hardware",
         {RUVOR_PORT_1, RUVOR_PORT_2, RUVOR_PORT_3, RUVOR_PORT_4},
         HXEXT_RX_SWEEP_GENERIC,
         1},
    };
    // A new model type breaks this count first; it then needs a row above, and the outside type 5
    // below has to move.
    ASSERT_EQ(HXEXT_ModelTypeCount(), 5);
    // The plan limits as the sweeps check them once detection set them up.
    dizevizi::ModelLimitsSetUp();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(HXEXT_ModelName(c.type), c.name);
        EXPECT_STREQ(HXEXT_ModelDescription(c.type), c.description);
        ASSERT_EQ(HXEXT_ModelPortCount(c.type), static_cast<int>(c.portIds.size()));
        for (size_t p = 0; p < c.portIds.size(); ++p)
            EXPECT_EQ(HXEXT_ModelPortId(c.type, static_cast<int>(p) + 1), c.portIds[p]);
        // Positions run from 1 to the port count, so 0 and count + 1 are the nearest wrong ones.
        // For the model without ports these are 0 and 1, and both are refused.
        EXPECT_EQ(HXEXT_ModelPortId(c.type, 0), RUVOR_ERROR_INVALID_ARGUMENT);
        EXPECT_EQ(HXEXT_ModelPortId(c.type, HXEXT_ModelPortCount(c.type) + 1),
                  RUVOR_ERROR_INVALID_ARGUMENT);
        EXPECT_EQ(HXEXT_ModelRxSweep(c.type), c.sweep);
        EXPECT_EQ(HXEXT_ModelHasPortGains(c.type), c.portGains);
        const dizevizi::LevelLimits enforced = dizevizi::LevelLimitsOf(c.type);
        EXPECT_EQ(HXEXT_ModelMaxLevel(c.type), enforced.maxDutLevel);
        EXPECT_EQ(HXEXT_ModelLevelSpan(c.type), enforced.allowedSpread);
    }
    // The five types are 0 to 4, so these are the neighbours on either side. A level may be
    // negative, such as -9 for MIMO, so the level facts answer NaN where the others can give a
    // code or 0.
    for (int outside : {-1, 5}) {
        EXPECT_STREQ(HXEXT_ModelName(outside), "unknown");
        EXPECT_STREQ(HXEXT_ModelDescription(outside), "unknown");
        EXPECT_EQ(HXEXT_ModelPortCount(outside), 0);
        EXPECT_EQ(HXEXT_ModelPortId(outside, 1), RUVOR_ERROR_INVALID_ARGUMENT);
        EXPECT_EQ(HXEXT_ModelRxSweep(outside), RUVOR_ERROR_INVALID_ARGUMENT);
        EXPECT_EQ(HXEXT_ModelHasPortGains(outside), 0);
        EXPECT_TRUE(std::isnan(HXEXT_ModelMaxLevel(outside)));
        EXPECT_TRUE(std::isnan(HXEXT_ModelLevelSpan(outside)));
    }
}

// Unlike the test above, this one never calls ModelLimitsSetUp. The expected values come to -9 for
// the maximum and 49 for the span.
TEST_F(PublishedFacts, ModelFactsNeedNoDetection) {
    // Before any set-up the procedures see zero limits on the box models;
    // the published facts are the rows' all the same.
    EXPECT_EQ(HXEXT_ModelMaxLevel(HXEXT_MODEL_MIMO), 10.0 - 19.0);
    EXPECT_EQ(HXEXT_ModelLevelSpan(HXEXT_MODEL_MIMO), 67.0 - 19.0 + 1.0);
}

TEST_F(PublishedFacts, SweepFacts) {
    // One row per fact, one column per sweep kind. The generic and ET waits agree with their round
    // wait: 600 polls of 50 ms make 30000 ms. PB has no poll count and gets its time from the
    // packets and polls instead.
    const struct {
        int fact;
        int generic, pb, et;
    } cases[] = {
        {HXEXT_RX_FACT_MAX_ENTRIES, 30, 30, 30},
        {HXEXT_RX_FACT_MAX_ENTRY_STEPS, 200, 200, 200},
        {HXEXT_RX_FACT_MAX_STEPS, 256, 256, 256},
        {HXEXT_RX_FACT_SEQUENCE_STEPS, 256, 128, 256},
        {HXEXT_RX_FACT_LEAD_PACKETS, 0, 1, 1},
        {HXEXT_RX_FACT_ONE_PORT, 0, 1, 1},
        {HXEXT_RX_FACT_KEEPS_SEQUENCE_MODE, 0, 1, 0},
        {HXEXT_RX_FACT_WAIT_POLLS, 600, 0, 600},
        {HXEXT_RX_FACT_POLL_SLEEP_MS, 50, 10, 50},
        {HXEXT_RX_FACT_BUDGET_MS_PER_PACKET, 0, 30, 0},
        {HXEXT_RX_FACT_BUDGET_MS_PER_POLL, 0, 50, 0},
        {HXEXT_RX_FACT_ROUND_POLL_MS_MIN, 1, 1, 1},
        {HXEXT_RX_FACT_ROUND_POLL_MS_MAX, 50, 50, 50},
        {HXEXT_RX_FACT_ROUND_WAIT_MS, 30000, 0, 30000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HXEXT_RxSweepFact(HXEXT_RX_SWEEP_GENERIC, c.fact), c.generic) << c.fact;
        EXPECT_EQ(HXEXT_RxSweepFact(HXEXT_RX_SWEEP_PB, c.fact), c.pb) << c.fact;
        EXPECT_EQ(HXEXT_RxSweepFact(HXEXT_RX_SWEEP_ET, c.fact), c.et) << c.fact;
    }
    EXPECT_EQ(HXEXT_RxSweepFact(3, HXEXT_RX_FACT_MAX_ENTRIES), RUVOR_ERROR_INVALID_ARGUMENT);
    EXPECT_EQ(HXEXT_RxSweepFact(-1, HXEXT_RX_FACT_MAX_ENTRIES), RUVOR_ERROR_INVALID_ARGUMENT);
    // The table above holds fourteen facts, and 14 must be refused even for a valid sweep kind. A
    // fact added under that number needs this line changed.
    EXPECT_EQ(HXEXT_RxSweepFact(HXEXT_RX_SWEEP_PB, 14), RUVOR_ERROR_INVALID_ARGUMENT);
}

}  // namespace
