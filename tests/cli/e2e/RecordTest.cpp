// What the sweep, tx and cw commands keep of a run: one sensitivity per
// port and rate, a verdict against the limits with its exit status, a run
// record that names everything in every file, checked against the schema.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>

#include "bench.h"
#include "tool_runner.h"

namespace cli_e2e {
namespace {

using nlohmann::json;

// json::parse throws on text that is not JSON, so a half-written record ends the test with an
// exception at this point instead of failing the later comparisons one by one.
json ReadJson(const ToolDir& dir, const std::string& name) {
    return json::parse(dir.Read(name));
}

// The "sensitivity" measurements of a record by (port, segment).
std::map<std::pair<int, int>, json> Sensitivities(const json& doc) {
    // Ports count from 1, as on the command line, so {1, 5} is port 1 at segment 5. With --repeat
    // several measurements share one key and the last in the record wins; read doc["measurements"]
    // itself when repeats matter.
    std::map<std::pair<int, int>, json> found;
    // The document is const here, so operator[] cannot add a missing key: "measurements" must be
    // in the record before this is called.
    for (const json& m : doc["measurements"])
        if (m["kind"] == "sensitivity") found[{m["port"].get<int>(), m["segment"].get<int>()}] = m;
    return found;
}

// Whether the records (" a.json b.json") match the schema; the
// validator's lines in validate.txt.
bool Validates(const ToolDir& dir, const std::string& files) {
    // The names in `files` follow the schema's closing quote directly and stay unquoted. The shell
    // then splits them into arguments, but the first needs its leading space: without it "a.json"
    // would be joined to the schema's path. The cd makes the names relative to the tool's
    // directory and puts validate.txt there, where the next call overwrites it.
    const std::string command = "cd '" + dir.path().string() + "' && /usr/bin/python3 '" +
                                DIZEVIZI_RECORD_VALIDATOR + "' '" + DIZEVIZI_RECORD_SCHEMA + "'" +
                                files + " >validate.txt 2>&1";
    // The status is 0 when both the cd and the validator succeed. A validator that cannot be
    // started therefore also reads as false, with the shell's or interpreter's message in
    // validate.txt.
    return std::system(command.c_str()) == 0;
}

// Port 1 at 6 Mb/s (segment 0) and at 36 Mb/s (segment 5).
constexpr const char* kTwoRatePlan =
    R"([{"from": -84, "to": -96, "step": 0.5, "segment": 0, "ports": [1]},
        {"from": -70, "to": -82, "step": 0.5, "segment": 5, "ports": [1]}])";

// Both plan entries use port 1, so results keyed by port alone would merge into one. The table,
// the record and the plot are each checked for two separate curves, first against the simulated
// truth and then against each other.
TEST(RecordTest, TwoRatesOfOnePortGiveTwoSensitivitiesCurvesAndLines) {
    ToolDir dir;
    dir.Write("plan.json", kTwoRatePlan);
    ToolRun run = dir.Run("sweep --plan plan.json --csv per.csv --json per.json --plot per.svg");
    ASSERT_EQ(run.status, 0) << run.err;
    // The simulated DUT's truth at each rate.
    const sim::Bench bench = sim::Bench::et();
    const Summary summary = ParseSummary(run.out);
    ASSERT_EQ(summary.bySegment.size(), 2u) << run.out;
    // The summary counts ports from 1 and the bench from 0, so port 1 is looked up as
    // SensitivityDbm(0, segment). The 0.5 dB allowed is the plan's step between levels.
    for (int segment : {0, 5})
        EXPECT_NEAR(summary.bySegment.at({1, segment}), bench.SensitivityDbm(0, segment), 0.5)
            << "segment " << segment;

    const auto measured = Sensitivities(ReadJson(dir, "per.json"));
    ASSERT_EQ(measured.size(), 2u);
    for (int segment : {0, 5}) {
        const json& m = measured.at({1, segment});
        // The summary is read back from printed text. A value rounded to one decimal is off by at
        // most 0.05, for example -90.46 shown as -90.5, and 0.051 leaves a little room for
        // floating point error on top.
        EXPECT_NEAR(m["value"].get<double>(), summary.bySegment.at({1, segment}), 0.051);
        // The segment number is also the index into the bench's segments, so segment 5 must carry
        // the rate stored at index 5.
        EXPECT_EQ(m["rateMbps"], bench.segments[static_cast<size_t>(segment)].rateMbps);
    }
    // One curve per rate, labelled with port and rate; the subtitle names both.
    const std::string svg = dir.Read("per.svg");
    // Just the first digit of the level is matched, so the label may move within a decade: at 6
    // Mb/s the sensitivity has to lie in the -90s, at 36 Mb/s in the -70s.
    EXPECT_NE(svg.find("Port 1, 6 Mb/s: -9"), std::string::npos) << svg;
    EXPECT_NE(svg.find("Port 1, 36 Mb/s: -7"), std::string::npos) << svg;
    EXPECT_NE(svg.find("6, 36 Mb/s (segments 0, 5)"), std::string::npos);
    size_t polylines = 0;
    // The search resumes one character past the last match; starting at the match itself would
    // find the same polyline for ever. The total also shows that no axis or grid line is drawn as
    // a polyline.
    for (size_t at = svg.find("<polyline"); at != std::string::npos;
         at = svg.find("<polyline", at + 1))
        ++polylines;
    EXPECT_EQ(polylines, 2u);
}

TEST(RecordTest, ALimitTheDutMissesFailsWithItsOwnExitStatus) {
    // The DUT's sensitivity is -90.5 dBm: -92 is missed, -89 is met.
    ToolDir dir;
    ToolRun run = dir.Run(
        "sweep --ports 1 --dut-sensitivity -90.5 --limit -92 --json fail.json --csv fail.csv");
    // Status 3 is kept for a run that completed with a failing verdict. A failed call gives 1 and
    // bad arguments give 2, so a caller can tell a bad DUT from a bad run.
    EXPECT_EQ(run.status, 3) << run.err;
    const json fail = ReadJson(dir, "fail.json");
    EXPECT_EQ(fail["outcome"], "fail");
    const json m = Sensitivities(fail).at({1, 0});
    EXPECT_EQ(m["outcome"], "fail");
    // A lower sensitivity is better, so --limit is the upper end of the band: about -90.5 lies
    // above -92 and fails, while the same DUT passes below with -89.
    EXPECT_EQ(m["limits"]["high"], -92.0);
    EXPECT_NEAR(m["value"].get<double>(), -90.5, 0.5);
    EXPECT_EQ(ParseSummary(run.out).outcomes.at({1, 0}), "fail");
    EXPECT_EQ(ParseSummary(run.out).outcome, "fail");

    run = dir.Run("sweep --ports 1 --dut-sensitivity -90.5 --limit -89 --json pass.json");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadJson(dir, "pass.json")["outcome"], "pass");

    // A plan entry's own limit holds for its curve; the others take --limit.
    dir.Write("plan.json", R"([{"from": -84, "to": -96, "ports": [1], "limit": -92},
                               {"from": -84, "to": -96, "ports": [2]}])");
    // Port 1 is judged against its entry's -92 and port 2 against -89 from the command line. One
    // failing curve is enough to give the whole run status 3.
    run = dir.Run("sweep --plan plan.json --dut-sensitivity -90.5 --limit -89");
    EXPECT_EQ(run.status, 3) << run.err;
    const Summary summary = ParseSummary(run.out);
    EXPECT_EQ(summary.outcomes.at({1, 0}), "fail");
    EXPECT_EQ(summary.outcomes.at({2, 0}), "pass");
}

TEST(RecordTest, EveryFileNamesItsRunItsDutsAndItsStationTime) {
    ToolDir dir;
    dir.Write("plan.json", kTwoRatePlan);
    // The arguments are kept in a variable because the record must repeat them word for word after
    // the tool's name in commandLine.
    const std::string args =
        "sweep --plan plan.json --seed 7 --latency-ms 2 --freq 5180 --dut-id SN-1 "
        "--station-id line2-st4 --operator ann --meta lot=L17 --meta fixture=F3 "
        "--csv a.csv --json a.json";
    ToolRun run = dir.Run(args);
    ASSERT_EQ(run.status, 0) << run.err;
    const json doc = ReadJson(dir, "a.json");
    EXPECT_EQ(doc["schemaVersion"], 2);
    const json& r = doc["run"];
    EXPECT_EQ(r["commandLine"], "dizevizi " + args);
    // The pattern is that of a random (version 4) UUID: the third group starts with 4 and the
    // fourth with 8, 9, a or b. regex_match needs the whole string to fit, so nothing may precede
    // or follow the id.
    EXPECT_TRUE(std::regex_match(
        r["id"].get<std::string>(),
        std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
        << r["id"];
    EXPECT_EQ(r["stationId"], "line2-st4");
    EXPECT_EQ(r["operator"], "ann");
    EXPECT_EQ(r["dut"], json::parse(R"([{"port": 1, "id": "SN-1"}])"));
    EXPECT_EQ(r["meta"], json::parse(R"({"lot": "L17", "fixture": "F3"})"));
    // rfind with position 0 tests for a prefix. The rest of the version is left open, so a minor
    // release does not break the test.
    EXPECT_EQ(r["toolVersion"].get<std::string>().rfind("1.", 0), 0u);
    EXPECT_EQ(r["libraryVersion"].get<std::string>().rfind("DIzevIzi: 1.", 0), 0u);
    EXPECT_EQ(r["testerVersion"].get<std::string>().rfind("duved ", 0), 0u);
    EXPECT_EQ(r["station"]["seed"], 7);
    EXPECT_EQ(r["station"]["latencyMs"], 2);
    EXPECT_EQ(r["station"]["simulated"], true);
    EXPECT_EQ(r["station"]["serial"], "HXEX1234");
    EXPECT_EQ(r["frequencyMHz"], 5180.0);
    ASSERT_EQ(r["segments"].size(), 2u);
    EXPECT_EQ(r["segments"][1]["rateMbps"], 36.0);
    EXPECT_GT(r["segments"][1]["airtimeUs"].get<double>(), 0.0);
    EXPECT_EQ(r["plan"]["entries"].size(), 2u);
    // The times are compared as text. That orders them correctly as long as both use one
    // fixed-width format with the largest unit first.
    EXPECT_LE(r["startTime"].get<std::string>(), r["endTime"].get<std::string>());
    // Packets played: every step's, with the airtime of its segment.
    int64_t sent = 0;
    double airtimeS = 0.0;
    for (const json& s : doc["steps"]) {
        sent += s["sent"].get<int64_t>();
        // The record lists the segments the plan uses, not all the rates, so segment 5 sits at
        // index 1. This mapping holds for the two-rate plan and has to change if the plan gains a
        // rate.
        const json& seg = r["segments"][s["segment"] == 0 ? 0 : 1];
        // A packet costs its airtime plus the gap after it, in microseconds. For instance, 1000
        // packets of 300 us with a 100 us gap add 1000 * 400 * 1e-6 = 0.4 s.
        airtimeS += s["sent"].get<double>() *
                    (seg["airtimeUs"].get<double>() + seg["gapUs"].get<double>()) * 1e-6;
    }
    EXPECT_EQ(r["packetsPlayed"], sent);
    EXPECT_NEAR(r["packetAirtimeS"].get<double>(), airtimeS, 1e-6);
    // Station time is the simulated clock's: the airtime and the commands'
    // latency, far more than the host's microseconds.
    EXPECT_GT(r["stationTimeS"].get<double>(), airtimeS);
    // The 60 s above the airtime bounds the command latency: at 2 ms a command it would take 30000
    // commands to use it up.
    EXPECT_LT(r["stationTimeS"].get<double>(), airtimeS + 60.0);
    EXPECT_GT(r["stationTimeS"].get<double>(), 10 * r["durationS"].get<double>());
    // Each measurement has a name of its own, and port 1's the DUT id.
    std::set<std::string> names;
    for (const json& m : doc["measurements"]) {
        names.insert(m["name"].get<std::string>());
        EXPECT_EQ(m["dutId"], "SN-1");
    }
    EXPECT_EQ(names,
              (std::set<std::string>{"sensitivity.port1.segment0", "sensitivity.port1.segment5"}));

    // The CSV: a plain header row first, the run id in every row.
    const std::string csv = dir.Read("a.csv");
    const std::string id = r["id"].get<std::string>();
    EXPECT_EQ(csv.rfind("run_id,repeat,entry,step,", 0), 0u) << csv.substr(0, 200);
    std::istringstream lines(csv);
    size_t rows = 0;
    std::string line;
    // The header is read and dropped first, so the loop counts data rows alone and their number
    // can be compared with the record's steps.
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        EXPECT_EQ(line.rfind(id + ",", 0), 0u) << line;
        ++rows;
    }
    EXPECT_EQ(rows, doc["steps"].size());

    // Another run is another id.
    ASSERT_EQ(dir.Run("sweep --plan plan.json --json b.json").status, 0);
    EXPECT_NE(ReadJson(dir, "b.json")["run"]["id"], r["id"]);
}

// The record has to be enough to repeat its own run. The plan is fed back in two forms, as the
// bare plan object and as the complete record, and both must reproduce the first run.
TEST(RecordTest, ARecordsPlanRunsAgainWithPlan) {
    ToolDir dir;
    // Ports left to the station are named in the plan the record keeps.
    ToolRun run = dir.Run("sweep --model mimo --from -88 --to -92 --step 1 --json first.json");
    ASSERT_EQ(run.status, 0) << run.err;
    const json first = ReadJson(dir, "first.json");
    EXPECT_EQ(first["run"]["plan"]["entries"][0]["ports"], json::parse("[1, 2, 3, 4]"));
    dir.Write("plan.json", first["run"]["plan"].dump());
    for (const char* plan : {"plan.json", "first.json"}) {
        run = dir.Run(std::string("sweep --model mimo --json again.json --plan ") + plan);
        ASSERT_EQ(run.status, 0) << plan << ": " << run.err;
        const json again = ReadJson(dir, "again.json");
        // The steps are compared exactly, with no tolerance, so this also depends on the simulated
        // station giving the same answers from run to run.
        EXPECT_EQ(again["steps"], first["steps"]) << plan;
        EXPECT_EQ(again["run"]["plan"]["entries"], first["run"]["plan"]["entries"]) << plan;
    }
}

TEST(RecordTest, RecordsOfEveryCommandMatchTheSchema) {
    ToolDir dir;
    dir.Write("plan.json", kTwoRatePlan);
    // Order matters: the compare runs at the end read sweep.json and notreached.json, which
    // earlier rows write. The output name must also stay the last word of each row, because the
    // loop takes it from there to find the record.
    const struct {
        const char* args;
        int status;
    } runs[] = {
        {"sweep --plan plan.json --limit -85 --repeat 2 --json sweep.json", 3},
        {"sweep --from -100 --to -104 --ports 2 --json notreached.json", 3},
        {"tx --model mimo --power 15,10 --limit 14,16 --json tx.json", 0},
        {"tx --model et --limit 16,18 --json txfail.json", 3},
        {"tx --power 15,10 --tolerance 1 --dut-tx-power 15,10 --json txsteps.json", 0},
        {"cw --model zelb --level -45 --limit -46,-44 --json cw.json", 0},
        {"cw --model et --json cwerror.json", 1},
        {"sensitivity --segment 0,1 --limit -89.8 --json sensitivity.json", 3},
        {"verify --limit -90 --dut-sensitivity -91,-88 --json verify.json", 3},
        {"info --model mimo --json info.json", 0},
        {"info --model none --json infoerror.json", 1},
        {"compare sweep.json sweep.json --json compare.json", 0},
        {"compare sweep.json notreached.json --json comparefail.json", 3},
    };
    // Each name is added with a space before it, which is the form Validates needs.
    std::string files;
    for (const auto& r : runs) {
        ToolRun run = dir.Run(r.args);
        EXPECT_EQ(run.status, r.status) << r.args << ": " << run.err;
        const std::string name = Words(r.args).back();
        files += " " + name;
        const std::string outcome = ReadJson(dir, name)["outcome"];
        // The record's outcome and the exit status must agree: 0 with pass, 3 with fail, and the
        // remaining status in the table, 1, with error.
        EXPECT_EQ(outcome, r.status == 0 ? "pass" : r.status == 3 ? "fail" : "error") << r.args;
    }
    EXPECT_TRUE(Validates(dir, files)) << dir.Read("validate.txt");

    // Each kind holds its own section and no other's.
    json mixed = ReadJson(dir, "info.json");
    // The section is copied from a real sweep record, so it is well formed in itself and the
    // schema has to reject it for standing in an info record.
    mixed["measurements"] = ReadJson(dir, "sweep.json")["measurements"];
    dir.Write("infomeasured.json", mixed.dump());
    mixed = ReadJson(dir, "sweep.json");
    mixed["compare"] = ReadJson(dir, "compare.json")["compare"];
    dir.Write("sweepcompared.json", mixed.dump());
    mixed = ReadJson(dir, "compare.json");
    mixed.erase("compare");
    dir.Write("comparenothing.json", mixed.dump());
    // The files are validated one at a time. In a joint call a single rejected file would give
    // false and hide another that was wrongly accepted.
    for (const char* file : {"infomeasured.json", "sweepcompared.json", "comparenothing.json"})
        EXPECT_FALSE(Validates(dir, std::string(" ") + file)) << file;
}

TEST(RecordTest, InfoAndCompareRecordWhatTheyPrint) {
    ToolDir dir;
    ToolRun run = dir.Run("info --model mimo --seed 3 --json info.json");
    ASSERT_EQ(run.status, 0) << run.err;
    const json info = ReadJson(dir, "info.json");
    EXPECT_EQ(info["outcome"], "pass");
    EXPECT_EQ(info["run"]["command"], "info");
    const std::string serial = info["info"]["serial"];
    // The line end is part of the searched text, so a printed serial that merely begins with the
    // recorded one does not match.
    EXPECT_NE(run.out.find("serial:       " + serial + "\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("tester:       " + info["info"]["tester"].get<std::string>() + "\n"),
              std::string::npos);
    EXPECT_EQ(info["run"]["station"]["serial"], serial);
    EXPECT_EQ(info["run"]["station"]["seed"], 3);
    // A station that cannot be opened: an error record naming the call.
    run = dir.Run("info --model none --json none.json");
    EXPECT_EQ(run.status, 1);
    const json none = ReadJson(dir, "none.json");
    EXPECT_EQ(none["outcome"], "error");
    EXPECT_EQ(none["error"]["function"], "HXEXT_MpsInitialize");

    ASSERT_EQ(dir.Run("sweep --ports 1,2 --json a.json").status, 0);
    // The second sweep leaves out port 2, is less sensitive and runs at another frequency. One
    // comparison thus yields a shared curve, a curve without a partner and a changed setting.
    ASSERT_EQ(dir.Run("sweep --ports 1 --dut-sensitivity -88.5 --freq 2437 --json b.json").status,
              0);
    run = dir.Run("compare a.json b.json --tolerance 0.5 --json c.json");
    EXPECT_EQ(run.status, 3) << run.err;
    const json c = ReadJson(dir, "c.json");
    EXPECT_EQ(c["outcome"], "fail");
    EXPECT_EQ(c["compare"]["before"]["runId"], ReadJson(dir, "a.json")["run"]["id"]);
    EXPECT_EQ(c["compare"]["after"]["file"], "b.json");
    EXPECT_EQ(c["compare"]["toleranceDb"], 0.5);
    // The whole array is compared, so the frequency must be the one difference reported; the
    // changed DUT sensitivity and port list do not count as settings here.
    EXPECT_EQ(c["compare"]["settingsDiffer"],
              json::parse(R"([{"what": "frequency", "before": 2412.0, "after": 2437.0}])"));
    const json& curves = c["compare"]["curves"];
    ASSERT_EQ(curves.size(), 2u);
    // Port 1 is in both, 2 dB or so worse; port 2 only in the first.
    EXPECT_NEAR(curves[0]["differenceDb"].get<double>(),
                curves[0]["afterDbm"].get<double>() - curves[0]["beforeDbm"].get<double>(), 1e-9);
    EXPECT_NEAR(curves[0]["afterDbm"].get<double>(), -88.5, 0.5);
    EXPECT_EQ(curves[0]["outcome"], "fail");
    // A curve missing from one record has null, not 0, for its level and difference, since 0 would
    // read as no change. It still counts as a failure.
    EXPECT_TRUE(curves[1]["afterDbm"].is_null());
    EXPECT_TRUE(curves[1]["differenceDb"].is_null());
    EXPECT_EQ(curves[1]["outcome"], "fail");
    // Refused comparisons and bad paths write no record.
    ASSERT_EQ(dir.Run("sweep --ports 1 --per-limit 1 --json one.json").status, 0);
    // The first record holds the level of 10 % PER and the second that of 1 % PER. The refusal
    // gives status 2 as for bad arguments, and must come before the output is created.
    EXPECT_EQ(dir.Run("compare a.json one.json --json refused.json").status, 2);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "refused.json"));
    EXPECT_EQ(dir.Run("compare a.json a.json --json nodir/c.json").status, 2);
}

TEST(RecordTest, TxAndCwJudgeTheirPowersAgainstTheBand) {
    ToolDir dir;
    // Two power steps of 15 dBm against a band of 16 to 18 dBm: both fall below the lower end, so
    // the record needs two failed measurements and the run ends with 3.
    ToolRun run = dir.Run("tx --model et --power 15,15 --limit 16,18 --csv tx.csv --json tx.json");
    EXPECT_EQ(run.status, 3) << run.err;
    EXPECT_NE(run.out.find("step 2: DUT power 15."), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("limit 16.0 to 18.0 dBm: fail"), std::string::npos) << run.out;
    const json tx = ReadJson(dir, "tx.json");
    ASSERT_EQ(tx["measurements"].size(), 2u);
    // The judged value is the DUT's own power, the tester's reading less the gain offset: a
    // reading of 5 dBm with an offset of -10 dB gives 15 dBm.
    for (const json& m : tx["measurements"]) {
        EXPECT_EQ(m["kind"], "dut_power");
        EXPECT_EQ(m["outcome"], "fail");
        EXPECT_NEAR(m["value"].get<double>(),
                    m["measuredDbm"].get<double>() - m["gainOffsetDb"].get<double>(), 1e-9);
    }
    EXPECT_NE(dir.Read("tx.csv").find(",16.000,18.000,fail\n"), std::string::npos);

    run = dir.Run("cw --model mimo --level -45 --limit -45.5,-44.5 --json cw.json");
    EXPECT_EQ(run.status, 0) << run.err;
    const json cw = ReadJson(dir, "cw.json");
    // The MIMO station measures on its four ports, and each needs its own verdict within 0.5 dB of
    // the -45 dBm asked for.
    ASSERT_EQ(cw["measurements"].size(), 4u);
    for (const json& m : cw["measurements"]) EXPECT_EQ(m["outcome"], "pass") << m;
}

TEST(RecordTest, RepeatGivesTheSpreadAndCompareJudgesTheDifference) {
    ToolDir dir;
    ToolRun run =
        dir.Run("sweep --ports 1,2 --repeat 3 --dut-sensitivity -90.5 --json a.json --csv a.csv");
    ASSERT_EQ(run.status, 0) << run.err;
    const json a = ReadJson(dir, "a.json");
    EXPECT_EQ(a["measurements"].size(), 6u);  // two ports, three repeats
    ASSERT_EQ(a["statistics"].size(), 2u);
    // There is one entry per port, taken over its three repeats. The checks are relations that
    // hold for any spread, so they do not depend on the exact levels measured.
    for (const json& s : a["statistics"]) {
        EXPECT_EQ(s["runs"], 3);
        EXPECT_NEAR(s["mean"].get<double>(), -90.5, 0.5);
        EXPECT_LE(s["min"].get<double>(), s["mean"].get<double>());
        EXPECT_GE(s["max"].get<double>(), s["mean"].get<double>());
        EXPECT_NEAR(s["range"].get<double>(), s["max"].get<double>() - s["min"].get<double>(),
                    1e-9);
        EXPECT_GE(s["stddev"].get<double>(), 0.0);
    }
    // Repeats count from 1, so the last step of three repeats carries 3.
    EXPECT_EQ(a["steps"].back()["repeat"], 3);
    EXPECT_NE(run.out.find("standard deviation"), std::string::npos) << run.out;

    // Against itself every difference is 0; a DUT 2 dB worse fails a 0.5 dB tolerance.
    run = dir.Run("compare a.json a.json --tolerance 0.5");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("difference +0.00 dB"), std::string::npos) << run.out;
    // This record has a single run per port while a.json has three, so the comparison must also
    // cope with unequal repeat counts.
    ASSERT_EQ(dir.Run("sweep --ports 1,2 --dut-sensitivity -88.5 --json b.json").status, 0);
    run = dir.Run("compare a.json b.json --tolerance 0.5");
    EXPECT_EQ(run.status, 3) << run.out << run.err;
    EXPECT_NE(run.out.find("port 2, segment 0:"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("outcome: fail (2 of 2 sensitivities differ)"), std::string::npos)
        << run.out;
    // The same pair of records passes here: a difference of about 2 dB (-90.5 to -88.5) is over
    // the 0.5 dB tolerance but within 3 dB.
    EXPECT_EQ(dir.Run("compare a.json b.json --tolerance 3").status, 0);
    // Not a record: bad arguments.
    dir.Write("not.json", "{\"steps\": []}");
    EXPECT_EQ(dir.Run("compare a.json not.json").status, 2);
}

TEST(RecordTest, CompareRefusesOtherQuantitiesAndNamesOtherSettings) {
    ToolDir dir;
    ASSERT_EQ(dir.Run("sweep --ports 1 --json a.json").status, 0);
    ASSERT_EQ(dir.Run("sweep --ports 1 --per-limit 1 --json onepercent.json").status, 0);
    json otherRate = ReadJson(dir, "a.json");
    // The rate is changed in a copy of a real record, by reference, so that nothing else differs.
    // Port and segment still match, and the refusal has to come from the rate itself.
    for (json& m : otherRate["measurements"]) m["rateMbps"] = 54.0;
    dir.Write("rate.json", otherRate.dump());
    // Other PER limits or rates are other quantities: refused.
    const struct {
        const char* file;
        const char* why;
    } refused[] = {
        {"onepercent.json", "a.json has the level of 10 % PER, onepercent.json of 1 % PER"},
        {"rate.json", "a.json is at 6 Mb/s, rate.json at 54 Mb/s"}};
    for (const auto& r : refused) {
        const ToolRun run = dir.Run(std::string("compare a.json ") + r.file);
        EXPECT_EQ(run.status, 2) << r.file << "\n" << run.out;
        EXPECT_NE(run.err.find(r.why), std::string::npos) << run.err;
        // No difference may be printed before the refusal, or a reader could take a number between
        // two unlike quantities for a result.
        EXPECT_EQ(run.out.find("difference"), std::string::npos) << run.out;
    }
    // Another frequency, model and station are compared, and said.
    ASSERT_EQ(dir.Run("sweep --model mimo --ports 1 --freq 2437 --json mimo.json").status, 0);
    // The wide tolerance keeps the levels from deciding the status, so 0 shows that changed
    // settings are reported without failing the comparison.
    const ToolRun run = dir.Run("compare a.json mimo.json --tolerance 3");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    for (const char* line : {"frequency differs: 2412 MHz -> 2437 MHz\n",
                             "model differs: et -> mimo\n", "station serial differs: "})
        EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
    // The counterpart of the loop above: a record compared with itself must print no such line, so
    // the messages depend on a real difference.
    EXPECT_EQ(dir.Run("compare a.json a.json").out.find("differs"), std::string::npos);
}

}  // namespace
}  // namespace cli_e2e
