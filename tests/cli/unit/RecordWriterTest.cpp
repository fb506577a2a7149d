// The record writers every measuring command shares: the JSON document and
// the CSV table with the run record in "#" lines and the run id per row.
#include <gtest/gtest.h>

#include "record/record_writer.h"

namespace bench_tool {
namespace {

RunRecord SampleRun() {
    // StartRun comes first, as it makes the record that the next lines fill in and complete. The
    // line break in the version text is there for the CSV test, where it could split a comment
    // line.
    RunRecord run = StartRun("sweep", "dizevizi sweep --limit -88");
    run.testerVersion = "duved 3.2.1 (sim)\nFirmware: 1.4.2";
    FinishRun(run);
    return run;
}

// The outcome is taken as given, not worked out from the value and the limit, so a test can
// combine them freely. Only the high limit is set; the low one stays empty.
Measurement Sensitivity(std::optional<double> value, Outcome outcome, const std::string& note) {
    Measurement m;
    m.name = "sensitivity";
    m.port = 2;
    m.segment = 5;
    m.value = value;
    m.unit = "dBm";
    m.limits.high = -88.0;
    m.outcome = outcome;
    m.note = note;
    return m;
}

TEST(RecordWriterTest, CsvKeepsEveryFieldOnItsLineAndQuotesCells) {
    const RunRecord run = SampleRun();
    const std::string csv = RecordCsvText(
        run, MeasurementTable({Sensitivity(-90.25, Outcome::Pass, ""),
                               Sensitivity(std::nullopt, Outcome::Fail, "PER above 10 %, \"x\"")}));
    // A line break of the tester's text stays inside its comment line.
    EXPECT_NE(csv.find("# run.testerVersion: duved 3.2.1 (sim); Firmware: 1.4.2\n"),
              std::string::npos)
        << csv;
    EXPECT_NE(csv.find("# schemaVersion: 1\n"), std::string::npos);
    // The newline in front shows that the header starts a line of its own, after the "#" lines.
    EXPECT_NE(csv.find("\nrun_id,name,port,segment,repeat,step,value,unit,low_limit,high_limit,"
                       "outcome,note\n"),
              std::string::npos);
    // Empty cells keep their commas: the step, the low limit and the note are missing here, yet
    // each column stays in place. Numbers have three decimals, so -90.25 becomes -90.250, and
    // repeat is 1 without being set.
    EXPECT_NE(csv.find("\n" + run.runId + ",sensitivity,2,5,1,,-90.250,dBm,,-88.000,pass,\n"),
              std::string::npos)
        << csv;
    // A missing value gives an empty cell, not a zero. The note holds a comma and quotes, so the
    // cell is quoted and each inner quote doubled.
    EXPECT_NE(csv.find(",,dBm,,-88.000,fail,\"PER above 10 %, \"\"x\"\"\"\n"), std::string::npos)
        << csv;
}

TEST(RecordWriterTest, DocumentOutcomeAndMeasurementFields) {
    const RunRecord run = SampleRun();
    nlohmann::json doc = RecordDocument(run, {Sensitivity(-90.25, Outcome::Pass, "")});
    EXPECT_EQ(doc["schemaVersion"], kRecordSchemaVersion);
    EXPECT_EQ(doc["outcome"], "pass");
    EXPECT_EQ(doc["run"]["id"], run.runId);
    const nlohmann::json& m = doc["measurements"][0];
    // Comparing the whole object also proves that the unset low limit is left out.
    EXPECT_EQ(m["limits"], (nlohmann::json{{"high", -88.0}}));
    EXPECT_FALSE(m.contains("note"));
    EXPECT_FALSE(m.contains("step"));  // only TX steps have one

    // One failed measurement is enough to fail the run, although the other passed.
    doc = RecordDocument(run, {Sensitivity(-90.25, Outcome::Pass, ""),
                               Sensitivity(std::nullopt, Outcome::Fail, "not reached")});
    EXPECT_EQ(doc["outcome"], "fail");
    EXPECT_TRUE(doc["measurements"][1]["value"].is_null());
}

TEST(RecordWriterTest, CommandLineQuotedWhereAShellWouldNeedIt) {
    const char* argv[] = {"/usr/bin/dizevizi", "sweep", "--plan",
                          "my plan.json",      "--csv", "it's.csv"};
    // The program's folder is dropped and only words that need quotes get them. A single quote
    // cannot stand inside single quotes, so it closes them, adds an escaped quote and opens them
    // again.
    EXPECT_EQ(JoinCommandLine(6, argv),
              "dizevizi sweep --plan 'my plan.json' --csv 'it'\\''s.csv'");
}

}  // namespace
}  // namespace bench_tool
