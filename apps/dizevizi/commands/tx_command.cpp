/*
 * Measures the DUT's transmit power over a list of power steps and judges each step. RunTx builds
 * one sequence from the list, captures it in a single run, cuts the samples into equal stretches,
 * one per step, and takes the switch's gain offset off each power. DutPower makes the judged
 * measurement and TxTable the CSV rows, which read what DutPower stored. A failing library call
 * ends the command before any file is written, whereas a step without a power is reported and
 * turns the outcome into an error. Steps are indexed from zero in the vectors and numbered from
 * one in the output.
 */
#include <cmath>
#include <vector>

#include "DIzevIzi.h"
#include "bench.h"
#include "commands/commands.h"
#include "commands/record_outputs.h"
#include "duved.h"
#include "record/run_record.h"
#include "report/text_format.h"
#include "station/return_codes.h"
#include "tx/step_power.h"

namespace bench_tool {

namespace {

// The value as the table shows it, without a "-0.00".
double Shown(double v) {
    // Half of the last digit shown is the threshold: -0.004 would print as "-0.00" and becomes 0,
    // while -0.006 stays and prints as "-0.01". This is for display; the measurements keep the
    // full value.
    return std::fabs(v) < 0.005 ? 0.0 : v;
}

int Fail(std::ostream& err, const char* call, int rc) {
    ReportFailure(err, call, rc);
    return kExitFailure;
}

// The DUT power of one step as a judged measurement: within its expected
// power plus or minus the tolerance, or within the one band of --limit.
Measurement DutPower(const TxOptions& t, int step, const StepPower& p, double offsetDb) {
    // step is counted from one, so step 1 reads the first power.
    const double expected = t.powerDbm[static_cast<size_t>(step - 1)];
    Measurement m;
    m.name = "dut_power";
    m.port = t.port;
    m.step = step;
    m.unit = "dBm";
    m.limits = Band(t.limitDbm);
    // A tolerance replaces the band of --limit: 10 dBm expected with 1.5 dB gives 8.5 to 11.5 dBm.
    if (t.toleranceDb) m.limits = Band({expected - *t.toleranceDb, expected + *t.toleranceDb});
    m.extra = {{"expectedDbm", expected},
               {"captures", t.captures},
               {"lengthUs", t.lengthUs},
               {"gainOffsetDb", offsetDb}};
    if (t.toleranceDb) m.extra["toleranceDb"] = *t.toleranceDb;
    // Set to null first so that both keys exist for a step without a power as well; TxTable reads
    // them and leaves such cells empty.
    m.extra["measuredDbm"] = nullptr;
    m.extra["differenceDb"] = nullptr;
    if (p.kind == StepPower::Kind::Measured) {
        // The offset is part of what the analyser reads, so it is subtracted: 12.3 dBm read with
        // an offset of 0.3 dB is 12.0 dBm at the DUT, 2.0 dB above an expected 10 dBm. The raw
        // reading stays in measuredDbm.
        m.value = p.dbm - offsetDb;
        m.extra["measuredDbm"] = p.dbm;
        m.extra["differenceDb"] = *m.value - expected;
    }
    return Judged(m, p.kind == StepPower::Kind::NoSignal ? "the capture holds no signal"
                                                         : "the capture holds no data");
}

CsvTable TxTable(const std::vector<Measurement>& powers) {
    CsvTable t;
    t.columns = {"step",          "port",         "expected_dbm",   "captures",
                 "length_us",     "measured_dbm", "gain_offset_db", "dut_power_dbm",
                 "difference_db", "low_limit",    "high_limit",     "outcome"};
    // Turns a null into an empty cell, so a missing power cannot be mistaken for 0 dBm.
    auto optional = [](const nlohmann::json& v) {
        return v.is_number() ? CsvNumber(v.get<double>(), 3) : std::string();
    };
    // m is const, and reading a const JSON object by key requires the key to exist: each one used
    // here has to be set by DutPower, whether or not the step was measured.
    for (const Measurement& m : powers)
        t.rows.push_back(
            {std::to_string(m.step), std::to_string(m.port),
             CsvNumber(m.extra["expectedDbm"].get<double>(), 3),
             std::to_string(m.extra["captures"].get<int>()),
             std::to_string(m.extra["lengthUs"].get<int>()), optional(m.extra["measuredDbm"]),
             CsvNumber(m.extra["gainOffsetDb"].get<double>(), 3),
             m.value ? CsvNumber(*m.value, 3) : std::string(), optional(m.extra["differenceDb"]),
             m.limits.low ? CsvNumber(*m.limits.low, 3) : std::string(),
             m.limits.high ? CsvNumber(*m.limits.high, 3) : std::string(), OutcomeText(m.outcome)});
    return t;
}

}  // namespace

int RunTx(const Options& options, std::ostream& out, std::ostream& err) {
    const TxOptions& t = options.tx;
    RunRecord& run = StartRun("tx", options.commandLine);
    // Comes before the station is opened, so an unusable output path costs no capture.
    if (CheckOutputs(OutputPaths(t.files), "tx", err) != kExitOk) return kExitUsage;
    Station station;
    int status = OpenStation(options.station, 0, station, err);
    if (status != kExitOk) return status;
    station.SetFrequencyMHz(t.freqMHz);
    RecordStation(run, station, options.station);
    run.frequencyMHz = t.freqMHz;
    run.plan = {{"powerDbm", t.powerDbm},       {"captures", t.captures},
                {"lengthUs", t.lengthUs},       {"gainCode", t.gainCode},
                {"stepControl", t.stepControl}, {"port", t.port},
                {"triggerDbm", t.triggerDbm},   {"limitDbm", t.limitDbm}};
    // Present in the plan only when a tolerance was given.
    if (t.toleranceDb) run.plan["toleranceDb"] = *t.toleranceDb;

    const int n = static_cast<int>(t.powerDbm.size());
    // The sequence call takes one array entry per step. Only the power differs between steps, so
    // the other settings are repeated: three powers give three equal lengths, gains, controls and
    // capture counts.
    std::vector<int> length(t.powerDbm.size(), t.lengthUs), gain(t.powerDbm.size(), t.gainCode),
        control(t.powerDbm.size(), t.stepControl), captures(t.powerDbm.size(), t.captures);
    // DUT port 1 faces the left tester port, DUT port 2 the right one.
    const int port = t.port == 2 ? HXV_PORT_RIGHT : HXV_PORT_LEFT;
    duvedHndl& tester = station.tester();
    tester.vsaSettings->vsaPort->enabled = 1;
    // The analyser's amplitude is set from the first step's power, so the list must hold at least
    // one.
    tester.vsaSettings->vsaPort->rfAmplDb = t.powerDbm.front();
    int rc = HXEXT_MpsTxSequenceBuild(t.powerDbm.data(), length.data(), gain.data(), control.data(),
                                      captures.data(), n, port, t.triggerDbm);
    if (rc != 0) return Fail(err, "HXEXT_MpsTxSequenceBuild", rc);
    // The capture is started and finished in two calls, and the samples are read only after the
    // second has succeeded.
    rc = HXEXT_MpsInitiateCapture();
    if (rc != 0) return Fail(err, "HXEXT_MpsInitiateCapture", rc);
    rc = HXEXT_MpsFinishCapture();
    if (rc != 0) return Fail(err, "HXEXT_MpsFinishCapture", rc);
    // Sized before the call, which writes through the raw pointer; entry i belongs to step i + 1.
    std::vector<double> offsets(t.powerDbm.size(), 0.0);
    rc = HXEXT_DBG_GetVsaSequenceStepGainError(offsets.data(), n);
    if (rc != 0) return Fail(err, "HXEXT_DBG_GetVsaSequenceStepGainError", rc);

    // The capture holds the steps one after the other, each its captures
    // times its length of samples.
    const double rate = station.bench().captureSampleRateHz;
    // Two captures of 100 us at 80 MHz make 16000 samples. Rounding matters because the
    // floating-point product can end just below the whole number, and a plain cast would then lose
    // a sample and shift the later steps.
    const size_t perStep = static_cast<size_t>(std::llround(t.captures * t.lengthUs * 1e-6 * rate));
    const std::vector<StepPower> powers =
        StepPowers(tester.captureData, perStep, t.powerDbm.size());
    // The analyser sees the DUT's power plus the switch's gain offset.
    out << TextFormat("%4s %10s %9s %8s %10s %12s %10s\n", "step", "expected", "captures", "length",
                      "measured", "gain offset", "DUT power")
        << TextFormat("%4s %10s %9s %8s %10s %12s %10s\n", "", "dBm", "", "us", "dBm", "dB", "dBm");
    const size_t captured = CaptureSamples(tester.captureData);
    // Only a message: the command goes on, so the table and the files are still written.
    if (captured == 0) err << "dizevizi tx: the capture came back empty: no step was measured\n";
    int missing = 0;
    std::vector<Measurement> measurements;
    for (int i = 0; i < n; ++i) {
        const StepPower& p = powers[static_cast<size_t>(i)];
        // The dash has the width of a number, which keeps the columns aligned for steps without a
        // power.
        std::string measured = TextFormat("%10s", "-"), dut = measured;
        if (p.kind == StepPower::Kind::Measured) {
            measured = TextFormat("%10.2f", Shown(p.dbm));
            dut = TextFormat("%10.2f", Shown(p.dbm - offsets[static_cast<size_t>(i)]));
        } else {
            ++missing;
        }
        out << TextFormat("%4d %10.1f %9d %8d %s %12.2f %s\n", i + 1,
                          t.powerDbm[static_cast<size_t>(i)], t.captures, t.lengthUs,
                          measured.c_str(), Shown(offsets[static_cast<size_t>(i)]), dut.c_str());
        const std::string note = StepPowerNote(p, i + 1, perStep, captured);
        if (!note.empty()) err << "dizevizi tx: " << note << "\n";
        // Added for each step, measured or not, so the record and the CSV have one row per step.
        measurements.push_back(DutPower(t, i + 1, p, offsets[static_cast<size_t>(i)]));
    }
    FinishRun(run);
    out << "\n";
    for (const Measurement& m : measurements) {
        // A step without limits or without a value gets no verdict line; the missing powers are
        // summed up after the loop.
        if (m.limits.Empty() || !m.value) continue;
        if (t.toleranceDb)
            out << TextFormat(
                "step %d: DUT power %.2f dBm, expected %.1f dBm +- %g dB (difference %+.2f dB): "
                "%s\n",
                m.step, Shown(*m.value), m.extra["expectedDbm"].get<double>(), *t.toleranceDb,
                Shown(m.extra["differenceDb"].get<double>()), OutcomeText(m.outcome));
        else
            out << TextFormat("step %d: DUT power %.2f dBm, limit %.1f to %.1f dBm: %s\n", m.step,
                              Shown(*m.value), *m.limits.low, *m.limits.high,
                              OutcomeText(m.outcome));
    }
    const Outcome outcome = RunOutcome(measurements);
    // One missing step outweighs the verdicts: with 1 of 4 steps missing and the other three
    // passing, the printed outcome is still an error, and so is the record's.
    if (missing > 0) {
        err << TextFormat("dizevizi tx: %d of %d steps have no measured power\n", missing, n);
        out << "outcome: error (steps without a measured power)\n";
    } else {
        out << "outcome: " << OutcomeText(outcome) << "\n";
    }
    nlohmann::json record = RecordDocument(run, measurements);
    if (missing > 0) record["outcome"] = "error";
    status =
        WriteRecordOutputs(RecordOutputs(t.files, run, record, TxTable(measurements)), "tx", err);
    // Missing steps are passed where the sweep commands pass a failed library call, so they count
    // the same in the exit status.
    return ExitStatus(missing > 0, status, outcome);
}

}  // namespace bench_tool
