/*
 * Plays a receiver sweep, given as one request or as a plan file, and reports the PER curves and
 * sensitivities it yields. The requests are expanded into entries, the entries split into parts,
 * and the parts played once per repeat. The checks of requests, output paths, entry limits and
 * split come before the first sweep, so a refused plan plays nothing. After a failed call the
 * steps gathered so far are still tabulated and written, with the record's outcome set to "error".
 */
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <set>

#include "DIzevIzi.h"
#include "bench.h"
#include "commands/commands.h"
#include "commands/record_outputs.h"
#include "commands/sweep_records.h"
#include "plan/sweep_split.h"
#include "record/run_record.h"
#include "report/plot_curves.h"
#include "report/sweep_report.h"
#include "report/text_format.h"
#include "station/return_codes.h"
#include "sweep/repeat_statistics.h"
#include "sweep/sensitivity_verdict.h"
#include "sweep/sweep_runner.h"

namespace bench_tool {

namespace {

// Returns the status along with printing the reason, so a caller can refuse in a single return
// statement.
int Usage(std::ostream& err, const std::string& why) {
    err << "dizevizi sweep: " << why << "\n";
    return kExitUsage;
}

// "6 Mb/s" per segment, or "6, 36 Mb/s (segments 0, 5)".
std::string RatesText(const std::vector<SweepEntry>& entries, const std::vector<double>& rates) {
    // The set drops repeated segments and sorts them, so the two lists line up: entries with
    // segments 5, 0, 0 give "0, 5" and the rates in that order.
    std::set<int> segments;
    for (const SweepEntry& e : entries) segments.insert(e.segment);
    std::string rateList, segmentList;
    for (int s : segments) {
        // A segment without a known rate shows as 0. The cast also turns a negative segment into a
        // huge index, which fails the same test.
        const double rate =
            static_cast<size_t>(s) < rates.size() ? rates[static_cast<size_t>(s)] : 0;
        rateList += (rateList.empty() ? "" : ", ") + TextFormat("%g", rate);
        segmentList += (segmentList.empty() ? "" : ", ") + std::to_string(s);
    }
    return rateList + " Mb/s (segment" + (segments.size() > 1 ? "s " : " ") + segmentList + ")";
}

std::string PlotSubtitle(const Station& station, const std::vector<SweepEntry>& entries,
                         const SweepOptions& s, const std::vector<double>& rates) {
    std::string text = ModelTypeName(station.modelType());
    if (!station.serial().empty()) text += " " + station.serial();
    text += ", " + RatesText(entries, rates);
    // Both bounds start from the first entry, so entries must not be empty. Steps of 100 and 1000
    // packets read "100 to 1000 packets per step", equal ones give a single figure.
    int fewest = entries.front().packets, most = fewest;
    for (const SweepEntry& e : entries) {
        fewest = std::min(fewest, e.packets);
        most = std::max(most, e.packets);
    }
    text += fewest == most ? TextFormat(", %d packets per step", most)
                           : TextFormat(", %d to %d packets per step", fewest, most);
    text += TextFormat(", %g MHz", s.freqMHz);
    // The plot is drawn from the first repeat's curves alone, which the subtitle has to say once
    // there are more.
    if (s.repeat > 1) text += TextFormat(", repeat 1 of %d", s.repeat);
    return text;
}

// The plan as a plan file that --plan reads back: the ports each entry
// played named, also where the request left them to the station.
nlohmann::json PlanJson(const std::vector<SweepRequest>& requests, const SweepOptions& s,
                        int portCount) {
    nlohmann::json entries = nlohmann::json::array();
    for (const SweepRequest& r : requests) {
        // An empty list stands for all ports and is spelled out in a copy: with two ports it is
        // written as [1, 2].
        std::vector<int> ports = r.ports;
        if (ports.empty())
            for (int p = 1; p <= portCount; ++p) ports.push_back(p);
        nlohmann::json e = {{"from", r.start},      {"to", r.stop},         {"step", r.step},
                            {"packets", r.packets}, {"segment", r.segment}, {"ports", ports}};
        // An entry's own limit is left out when absent, while the plan's limitDbm below is always
        // present and null when not given.
        if (r.limitDbm) e["limit"] = *r.limitDbm;
        entries.push_back(e);
    }
    nlohmann::json plan = {{"entries", entries},     {"perLimitPercent", s.perLimit},
                           {"repeat", s.repeat},     {"triggerDbm", s.triggerDbm},
                           {"offsetsDb", s.offsets}, {"planFile", s.planFile}};
    plan["limitDbm"] = s.limitDbm ? nlohmann::json(*s.limitDbm) : nlohmann::json(nullptr);
    return plan;
}

// Everything the station and the options allow, checked before anything
// plays: kExitOk, or the status to exit with (the reason on err).
int PrepareEntries(const SweepOptions& s, const Station& station,
                   const std::vector<SweepRequest>& requests, std::vector<SweepEntry>& entries,
                   std::ostream& err) {
    // Stops at the first request refused. Entries are counted from one, so index 1 of a plan file
    // is reported as "entry 2".
    for (size_t r = 0; r < requests.size(); ++r) {
        std::string why = CheckRequest(requests[r], station.portCount());
        if (why.empty()) continue;
        // A plan's entries are named by their place in the file.
        if (!s.planFile.empty())
            why = TextFormat("%s, entry %zu: %s", s.planFile.c_str(), r + 1, why.c_str());
        return Usage(err, why);
    }
    // The entry limits are checked on the expanded entries, so this step has to wait until each
    // request has passed on its own.
    entries = ExpandRequests(requests, station.portCount());
    const std::string why = CheckEntryLimits(entries);
    return why.empty() ? kExitOk : Usage(err, why);
}

// The curves the plan sets out to measure, each (port, segment) once and
// without a point yet.
std::vector<PortCurve> PlannedCurves(const std::vector<SweepEntry>& entries,
                                     const std::vector<double>& rates) {
    // The set fixes the order as well, by port and then segment: (2,0), (1,5), (1,0), (1,0) become
    // (1,0), (1,5), (2,0).
    std::set<std::pair<int, int>> keys;
    for (const SweepEntry& e : entries) keys.insert({e.port, e.segment});
    std::vector<PortCurve> curves;
    for (const auto& [port, segment] : keys) {
        PortCurve c;
        c.port = port;
        c.segment = segment;
        // A segment beyond the known rates keeps the curve's default rate.
        if (static_cast<size_t>(segment) < rates.size())
            c.rateMbps = rates[static_cast<size_t>(segment)];
        curves.push_back(c);
    }
    return curves;
}

}  // namespace

int RunSweep(const Options& options, std::ostream& out, std::ostream& err) {
    const SweepOptions& s = options.sweep;
    RunRecord& run = StartRun("sweep", options.commandLine);
    // The command line's own request is the whole plan when no plan file is named, so
    // requests.front() below has an element in that case.
    std::vector<SweepRequest> requests{s.single};
    if (!s.planFile.empty()) {
        std::string why = LoadPlanFile(s.planFile, requests);
        if (!why.empty()) return Usage(err, why);
    }
    if (CheckOutputs(OutputPaths(s.files, {s.plotFile}), "sweep", err) != kExitOk)
        return kExitUsage;

    Station station;
    int status = OpenStation(options.station, requests.front().segment, station, err);
    if (status != kExitOk) return status;
    std::vector<SweepEntry> entries;
    // Needs the opened station, whose port count decides which ports are valid and what an empty
    // port list expands to.
    status = PrepareEntries(s, station, requests, entries, err);
    if (status != kExitOk) return status;
    // Comes after the entry checks, so a refused request leaves the frequency and the port offsets
    // unset.
    status = PrepareStation(options, station, err);
    if (status != kExitOk) return status;

    std::vector<SweepPart> parts;
    std::string why = SplitPlan(entries, TimingOf(station, s), parts);
    if (!why.empty()) return Usage(err, why);

    RecordStation(run, station, options.station);
    run.frequencyMHz = s.freqMHz;
    run.plan = PlanJson(requests, s, station.portCount());
    for (const SweepEntry& e : entries) RecordSegment(run, station, e.segment);
    const std::vector<double> rates = SegmentRates(station);
    // Filled in before anything plays, from curves without points and with the same limits the
    // measured curves are judged by later.
    for (const PortCurve& c : PlannedCurves(entries, rates))
        run.planned.push_back(SensitivityMeasurement(
            c, s.perLimit, CurveLimit(entries, c.port, c.segment, s.limitDbm)));

    SweepRun sweepRun;
    sweepRun.triggerDbm = s.triggerDbm;
    // With stderr on a terminal the progress shows by itself; when it is redirected, the option
    // has to ask for it.
    sweepRun.progress = s.progress || isatty(fileno(stderr)) != 0;
    std::vector<StepResult> results;
    int rc = 0;
    for (int repeat = 1; repeat <= s.repeat && rc == 0; ++repeat) {
        // Marks where this repeat's steps begin. They are numbered after the call whatever it
        // returned, so the steps of a repeat that broke off carry their number too. With 40 steps
        // per repeat, the second starts at index 40.
        const size_t first = results.size();
        rc = RunSweeps(station, parts, sweepRun, results, err, err);
        for (size_t i = first; i < results.size(); ++i) results[i].repeat = repeat;
    }
    FinishRun(run);
    // With no step at all there is nothing to report, and the command fails even when rc is 0.
    if (results.empty()) return kExitFailure;
    for (const StepResult& r : results) RecordPackets(run, station, r.segment, r.sent);

    ReportContext ctx;
    ctx.portCount = station.portCount();
    ctx.limitPercent = s.perLimit;
    ctx.repeats = s.repeat;
    ctx.rateMbps = rates;
    std::vector<Measurement> sensitivities;
    std::vector<PortCurve> firstCurves;
    for (int repeat = 1; repeat <= s.repeat; ++repeat) {
        std::vector<StepResult> ofRepeat;
        for (const StepResult& r : results)
            if (r.repeat == repeat) ofRepeat.push_back(r);
        // Repeats are played in order and a failure ends them, so the first empty one ends the
        // grouping: if the second of five fails partway, the loop stops at the third.
        if (ofRepeat.empty()) break;
        const std::vector<PortCurve> curves = PortCurves(ofRepeat, s.perLimit, rates);
        // Kept for the plot, while the sensitivities of all repeats go into the statistics and the
        // record.
        if (repeat == 1) firstCurves = curves;
        for (const PortCurve& c : curves)
            sensitivities.push_back(SensitivityMeasurement(
                c, s.perLimit, CurveLimit(entries, c.port, c.segment, s.limitDbm)));
    }
    const std::vector<SensitivityStatistics> statistics = RepeatStatistics(sensitivities);
    WriteTable(out, results, ctx);
    out << "\n";
    WriteSummary(out, sensitivities, statistics, rc != 0, ctx);

    nlohmann::json record = RecordDocument(run, sensitivities);
    // Replaces the outcome of the measurements: judged curves do not make a run good in which a
    // call failed.
    if (rc != 0) record["outcome"] = "error";
    if (s.repeat > 1) record["statistics"] = StatisticsJson(statistics);
    record["steps"] = StepsJson(results, ctx);
    PlotContent plot;
    plot.title = "Receiver PER against level";
    plot.subtitle = PlotSubtitle(station, entries, s, rates);
    plot.limitPercent = s.perLimit;
    // The sensitivities hold every repeat, with those of the first repeat at the front, in the
    // same order as firstCurves.
    plot.curves = JudgedCurves(firstCurves, sensitivities);
    // Rendered once, so the record files and the separate plot file get the same picture.
    const std::string svg = RenderPerPlot(plot);
    std::vector<OutputFile> files =
        RecordOutputs(s.files, run, record, StepTable(results, ctx), svg);
    if (!s.plotFile.empty()) files.push_back({s.plotFile, svg});
    status = WriteRecordOutputs(files, "sweep", err);
    return ExitStatus(rc != 0, status, RunOutcome(sensitivities));
}

}  // namespace bench_tool
