/*
 * Holds the steps the sweeping commands have in common, from setting up the station to writing the
 * results. A command of rounds starts with OpenRoundStation, plays its rounds, fills a
 * RoundRecordContent and ends with WriteRoundRecords. The run record links the two ends: the first
 * puts the station, frequency and segments into it, the second adds the packets and only then
 * builds the document from it.
 */
#include "commands/sweep_records.h"

#include "DIzevIzi.h"
#include "bench.h"
#include "commands/commands.h"
#include "commands/record_outputs.h"
#include "line/offsets_file.h"
#include "record/record_writer.h"
#include "report/plot_curves.h"
#include "report/sweep_report.h"
#include "report/text_format.h"
#include "station/return_codes.h"

namespace bench_tool {

int PrepareStation(const Options& options, Station& station, std::ostream& err) {
    const SweepOptions& s = options.sweep;
    station.SetFrequencyMHz(s.freqMHz);
    // The offsets have one source: a file takes precedence over the values of the command line,
    // and with neither no offset call is made here.
    if (!s.offsetsFile.empty())
        return ApplyOffsetsFile(s.offsetsFile, options.identity.stationId, station, err);
    if (s.offsets.empty()) return kExitOk;
    // A list that is not empty must hold four values, as all four are read without a further
    // check.
    int rc =
        HXEXT_MpsSetDutPortPowerLevelOffset(s.offsets[0], s.offsets[1], s.offsets[2], s.offsets[3]);
    if (rc == 0) return kExitOk;
    ReportFailure(err, "HXEXT_MpsSetDutPortPowerLevelOffset", rc);
    return kExitFailure;
}

SweepTiming TimingOf(const Station& station, const SweepOptions& s) {
    SweepTiming timing;
    timing.kind = station.sweepKind();
    timing.latencyMs = station.latencyMs();
    // A given airtime applies to the whole vector: 250 us gives 32 entries of 250. Zero or less
    // means the station's own figures are used.
    timing.packetUs = s.airtimeUs > 0.0 ? std::vector<double>(32, s.airtimeUs) : station.PacketUs();
    return timing;
}

std::vector<double> SegmentRates(const Station& station) {
    std::vector<double> rates;
    // The order of the bench is kept, so the index into the result is the segment number, which is
    // how the callers look a rate up.
    for (const sim::WaveSegment& w : station.bench().segments) rates.push_back(w.rateMbps);
    return rates;
}

int OpenRoundStation(const Options& options, const char* command, const SweepRequest& probe,
                     Station& station, std::vector<RoundTarget>& targets, RunRecord& run,
                     std::ostream& err) {
    // Takes the first segment, so roundSegments must not be empty.
    int status = OpenStation(options.station, options.roundSegments.front(), station, err);
    if (status != kExitOk) return status;
    // Needs the open station for its port count, and precedes PrepareStation so that a refused
    // request changes no frequency or offset.
    const std::string why = TargetsOf(probe, options.roundSegments, station.portCount(), targets);
    if (!why.empty()) {
        err << "dizevizi " << command << ": " << why << "\n";
        return kExitUsage;
    }
    status = PrepareStation(options, station, err);
    if (status != kExitOk) return status;
    // Reached only once the station is ready: after an earlier failure the run names no station,
    // frequency or segment.
    RecordStation(run, station, options.station);
    run.frequencyMHz = options.sweep.freqMHz;
    for (int segment : options.roundSegments) RecordSegment(run, station, segment);
    return kExitOk;
}

SweepRun RoundSweepRun(const SweepOptions& s) {
    SweepRun run;
    run.triggerDbm = s.triggerDbm;
    // Follows the option alone, whereas RunSweep also shows progress when stderr is a terminal.
    run.progress = s.progress;
    return run;
}

namespace {

// verify: the PER at the limit level between its bounds; sensitivity: the
// PER curves with their fitted waterfalls.
std::string RoundsPlot(const Options& options, const RoundRecordContent& c,
                       const std::string& subtitle) {
    // The command is a plain character pointer; the std::string makes this a comparison of text
    // instead of addresses. Any other command gets the PER curves.
    if (std::string(c.command) == "verify") {
        VerifyPlotContent plot;
        plot.title = TextFormat("Receiver PER at the limit level, %g dBm", options.verify.limitDbm);
        plot.subtitle = subtitle;
        plot.limitDbm = options.verify.limitDbm;
        plot.columns = VerifyColumns(c.measurements);
        return RenderVerifyPlot(plot);
    }
    PlotContent plot;
    plot.title = "Receiver PER against level";
    plot.subtitle = subtitle;
    plot.limitPercent = options.sweep.perLimit;
    plot.curves = JudgedCurves(c.curves, c.measurements);
    return RenderPerPlot(plot);
}

}  // namespace

int WriteRoundRecords(const Options& options, const Station& station, RunRecord& run,
                      const RoundRecordContent& c, std::ostream& out, std::ostream& err) {
    const SweepOptions& s = options.sweep;
    // The packets sent have to be in the run before RecordDocument reads it below.
    for (const StepResult& r : c.steps) RecordPackets(run, station, r.segment, r.sent);
    ReportContext ctx;
    ctx.portCount = station.portCount();
    ctx.limitPercent = s.perLimit;
    ctx.rateMbps = SegmentRates(station);
    WriteTable(out, c.steps, ctx);
    out << "\n";
    for (const Measurement& m : c.measurements)
        if (m.name == "sensitivity") out << SensitivityLine(m, ctx) << "\n";
    // Printed as they are, so each line has to bring its own line break.
    for (const std::string& line : c.lines) out << line;
    const Outcome outcome = RunOutcome(c.measurements);
    out << "outcome: "
        << (c.callFailed ? "error (a library call failed; see stderr)" : OutcomeText(outcome))
        << "\n";

    nlohmann::json record = RecordDocument(run, c.measurements);
    // A failed call overrides the judged outcome here as it does in the printed line, so both tell
    // the same.
    if (c.callFailed) record["outcome"] = "error";
    record["steps"] = StepsJson(c.steps, ctx);
    std::string subtitle = ModelTypeName(station.modelType());
    if (!station.serial().empty()) subtitle += " " + station.serial();
    subtitle += TextFormat(", %s in rounds, %g MHz", c.command, s.freqMHz);
    const std::string svg = RoundsPlot(options, c, subtitle);
    std::vector<OutputFile> files =
        RecordOutputs(s.files, run, record, StepTable(c.steps, ctx), svg);
    if (!s.plotFile.empty()) files.push_back({s.plotFile, svg});
    const int status = WriteRecordOutputs(files, c.command, err);
    return ExitStatus(c.callFailed, status, outcome);
}

}  // namespace bench_tool
