// The record writers every measuring command shares: the JSON document and
// the CSV table with a plain header row and the run id per row.
#include <gtest/gtest.h>

#include "record/record_writer.h"

namespace bench_tool {
namespace {

RunRecord SampleRun() {
    RunRecord run = StartRun("sweep", "dizevizi sweep --limit -88");
    run.testerVersion = "duved 3.2.1 (sim)\nFirmware: 1.4.2";
    FinishRun(run);
    return run;
}

// The caller sets the outcome; nothing here judges the value against the high limit of -88. Repeat
// and step keep their defaults, which the CSV shows as 1 and an empty cell.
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

TEST(RecordWriterTest, CsvIsAHeaderRowAndQuotedCells) {
    const RunRecord run = SampleRun();
    const std::string csv = RecordCsvText(
        run, MeasurementTable({Sensitivity(-90.25, Outcome::Pass, ""),
                               Sensitivity(std::nullopt, Outcome::Fail, "PER above 10 %, \"x\"")}));
    // rfind from position 0 can match only at the very start, so nothing, the two-line tester
    // version included, may come before the header.
    EXPECT_EQ(csv.rfind("run_id,name,port,segment,repeat,step,value,unit,low_limit,high_limit,"
                        "outcome,note\n",
                        0),
              0u)
        << csv;
    // The leading newline ties the run id to the start of a row. Empty cells stand for the step,
    // the low limit and the note, and -90.25 is padded to three decimals.
    EXPECT_NE(csv.find("\n" + run.runId + ",sensitivity,2,5,1,,-90.250,dBm,,-88.000,pass,\n"),
              std::string::npos)
        << csv;
    // The two leading commas enclose the empty cell of the absent value. The note holds a comma
    // and quotes, so it is quoted as a whole and its inner quotes are doubled.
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
    // Compares the whole object, so an unset low limit has to be left out, not written as null.
    EXPECT_EQ(m["limits"], (nlohmann::json{{"high", -88.0}}));
    EXPECT_FALSE(m.contains("note"));
    EXPECT_FALSE(m.contains("step"));  // only TX steps have one

    doc = RecordDocument(run, {Sensitivity(-90.25, Outcome::Pass, ""),
                               Sensitivity(std::nullopt, Outcome::Fail, "not reached")});
    // One failed measurement is enough to fail the document, even beside a passed one.
    EXPECT_EQ(doc["outcome"], "fail");
    EXPECT_TRUE(doc["measurements"][1]["value"].is_null());
    // A missed limit is an outcome of the run, not an error.
    EXPECT_FALSE(doc.contains("error"));
}

TEST(RecordWriterTest, NamesTellMeasurementsApartByTheirDimensions) {
    Measurement m = Sensitivity(-90.0, Outcome::Pass, "");
    // The default repeat of 1 is left out of the name; only the 3 set below adds a suffix.
    EXPECT_EQ(MeasurementName(m), "sensitivity.port2.segment5");
    m.repeat = 3;
    EXPECT_EQ(MeasurementName(m), "sensitivity.port2.segment5.repeat3");
    Measurement power;
    power.name = "dut_power";
    power.port = 1;
    power.step = 2;
    EXPECT_EQ(MeasurementName(power), "dut_power.port1.step2");
    const nlohmann::json j = MeasurementJson(power);
    // The kind is the bare name, while the name carries the dimensions too.
    EXPECT_EQ(j["kind"], "dut_power");
    EXPECT_EQ(j["name"], "dut_power.port1.step2");
}

TEST(RecordWriterTest, ARunThatDidNotCompleteNamesItsErrorAndItsMissingMeasurements) {
    RunRecord run = SampleRun();
    // The initialisers go by position: function, code, name, meaning, tester text, message. Most
    // are strings, so swapped fields would still compile; the JSON comparison below catches it.
    run.error =
        RunError{"HXEXT_MpsRxPer_ET", 14,          "HXEXT_ERROR_RX_SEQ_TIMEOUT",
                 "timed out",         "no answer", "dizevizi: HXEXT_MpsRxPer_ET returned 14"};
    // Built from a passed measurement with a value, so both the value and the outcome have to be
    // replaced.
    const Measurement missing = NotMeasured(Sensitivity(-90.0, Outcome::Pass, ""), "not swept");
    EXPECT_FALSE(missing.value);
    nlohmann::json doc = RecordDocument(run, {Sensitivity(-90.25, Outcome::Pass, ""), missing});
    // The error outweighs the passed measurement.
    EXPECT_EQ(doc["outcome"], "error");
    EXPECT_EQ(doc["measurements"][1]["outcome"], "not measured");
    EXPECT_EQ(doc["error"], nlohmann::json::parse(R"({"function": "HXEXT_MpsRxPer_ET",
        "code": 14, "name": "HXEXT_ERROR_RX_SEQ_TIMEOUT", "meaning": "timed out",
        "testerText": "no answer", "message": "dizevizi: HXEXT_MpsRxPer_ET returned 14"})"));
    // A stop marks the run aborted, with the signal.
    run.abortedBy = "SIGTERM";
    // Updates the finished document in place. run.error is still set, so the abort must take
    // precedence over it.
    CompleteOutcome(doc, run);
    EXPECT_EQ(doc["outcome"], "aborted");
    EXPECT_EQ(doc["abortedBy"], "SIGTERM");
}

TEST(RecordWriterTest, CommandLineQuotedWhereAShellWouldNeedIt) {
    const char* argv[] = {"/usr/bin/dizevizi", "sweep", "--plan",
                          "my plan.json",      "--csv", "it's.csv"};
    // The program's path is cut to its file name. Single quotes cannot hold an apostrophe, so the
    // quoting closes, adds an escaped one and opens again.
    EXPECT_EQ(JoinCommandLine(6, argv),
              "dizevizi sweep --plan 'my plan.json' --csv 'it'\\''s.csv'");
}

}  // namespace
}  // namespace bench_tool
