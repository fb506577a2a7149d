/*
 * Runs the sensitivity search as a command and turns its results into records. The output paths,
 * the request and the population are dealt with first, and a failure there returns at once.
 * SearchSensitivity then plays its rounds through one StationRounds object, which collects the
 * steps and the cost. Targets and outcomes are parallel vectors, so index t means the same port
 * and segment in both. Each outcome passes through FittedCurve before MeasurementOf judges it, and
 * steps played before a failure are still written.
 */
#include <functional>
#include <iostream>

#include "adaptive/population.h"
#include "adaptive/sensitivity_search.h"
#include "adaptive/station_rounds.h"
#include "commands/adaptive_settings.h"
#include "commands/commands.h"
#include "commands/population_source.h"
#include "commands/record_outputs.h"
#include "commands/sweep_records.h"
#include "report/text_format.h"
#include "sweep/sensitivity_verdict.h"

namespace bench_tool {

namespace {

// The detail line of one target: the interval, the waterfall and the cost.
std::string OutcomeText(const RoundTarget& target, const TargetOutcome& o,
                        const SearchSettings& settings) {
    // The cases below are tested in order: an unfinished search is reported as such even if it
    // holds a fit, and a level is printed only when the kind is Found and the fit is ok.
    const std::string head = TextFormat("port %d, segment %d: ", target.port, target.segment);
    // The cast gives %lld the exact type it needs. One round prints as "1 round", while 0 or 3
    // take the plural.
    const std::string used =
        TextFormat("%lld packets in %d round%s", static_cast<long long>(o.packets), o.rounds,
                   o.rounds == 1 ? "" : "s");
    if (!o.finished)
        return head + TextFormat("not measured, the run failed before the search ended (%s)\n",
                                 used.c_str());
    if (o.kind != Sensitivity::Kind::Found)
        return head + TextFormat("%s, %s\n", SensitivityKindText(o.kind), used.c_str());
    if (!o.fit.ok) return head + TextFormat("no waterfall fits the counts, %s\n", used.c_str());
    // The confidence is a fraction, hence the factor: 0.95 prints as "95 %".
    return head + TextFormat(
                      "%.2f dBm, %g %% interval %.2f to %.2f dBm (%s), waterfall %.2f dB (90 %% "
                      "to 1 %% PER)%s, %s\n",
                      o.fit.sensitivityDbm, 100.0 * settings.model.confidence, o.fit.lowDbm,
                      o.fit.highDbm, o.precise ? "precision reached" : "precision NOT reached",
                      WaterfallWidthDb(o.fit.scaleDb),
                      settings.model.fixedScaleDb > 0.0 ? " as given" : "", used.c_str());
}

// The curve of the target with the fitted sensitivity in place of an
// interpolation between two steps.
PortCurve FittedCurve(const std::vector<PortCurve>& curves, const RoundTarget& target,
                      const TargetOutcome& o) {
    // If no curve matches the target, the result still carries its port and segment, with the
    // other fields at their defaults.
    PortCurve fitted;
    fitted.port = target.port;
    fitted.segment = target.segment;
    for (const PortCurve& c : curves)
        if (c.port == target.port && c.segment == target.segment) fitted = c;
    // The condition reads as (fit ok or kind not Found): only a Found without a usable fit turns
    // into NoData, and the other kinds pass unchanged.
    fitted.sensitivity.kind =
        o.fit.ok || o.kind != Sensitivity::Kind::Found ? o.kind : Sensitivity::Kind::NoData;
    // Copied whatever the kind is, so the kind has to be looked at before the level.
    fitted.sensitivity.levelDbm = o.fit.sensitivityDbm;
    return fitted;
}

// A search the run's failure cut short: the estimate so far is no
// measurement, so it is neither judged nor given as a value.
Measurement NotMeasured(Measurement m, const TargetOutcome& o) {
    // m is a copy, so the caller's measurement stays as it was. The estimate has to go into the
    // note before the value is reset, as it is kept nowhere else.
    m.outcome = Outcome::NotMeasured;
    m.note = "the run failed before the search ended";
    if (m.value) m.note += TextFormat("; estimate so far %.2f dBm", *m.value);
    m.value.reset();
    m.extra["status"] = SensitivityKindText(Sensitivity::Kind::NoData);
    m.extra["packets"] = o.packets;
    m.extra["rounds"] = o.rounds;
    return m;
}

// Judges the fitted curve against the limit, then adds what only the search knows. An unfinished
// outcome leaves through NotMeasured, which fills in the packets and rounds itself.
Measurement MeasurementOf(const PortCurve& curve, const TargetOutcome& o, const Options& options) {
    Measurement m = SensitivityMeasurement(curve, options.sweep.perLimit, options.sweep.limitDbm);
    if (!o.finished) return NotMeasured(m, o);
    m.extra["packets"] = o.packets;
    m.extra["rounds"] = o.rounds;
    // Without a Found kind and a good fit these keys stay absent from the record rather than
    // holding numbers that mean nothing.
    if (o.fit.ok && o.kind == Sensitivity::Kind::Found) {
        m.extra["intervalLowDbm"] = o.fit.lowDbm;
        m.extra["intervalHighDbm"] = o.fit.highDbm;
        m.extra["waterfallDb"] = WaterfallWidthDb(o.fit.scaleDb);
        m.extra["precisionReached"] = o.precise;
        // Judged all the same: the estimate stands, only less sharply.
        if (!o.precise && m.note.empty())
            m.note = TextFormat(
                "interval wider than %g dB either side: --max-packets or "
                "--max-rounds reached",
                options.sensitivity.precisionDb);
    }
    return m;
}

// The sensitivities that reached their precision, for the population.
std::vector<PopulationEntry> Measured(const std::vector<RoundTarget>& targets,
                                      const std::vector<TargetOutcome>& outcomes) {
    std::vector<PopulationEntry> measured;
    for (size_t t = 0; t < targets.size(); ++t) {
        const TargetOutcome& o = outcomes[t];
        // One failed condition keeps a target out, so a search that stopped with too wide an
        // interval adds nothing. The entry names no port: two ports of one segment give two
        // entries with the same segment.
        if (o.finished && o.precise && o.fit.ok && o.kind == Sensitivity::Kind::Found)
            measured.push_back(
                {targets[t].segment, o.fit.sensitivityDbm, WaterfallWidthDb(o.fit.scaleDb)});
    }
    return measured;
}

}  // namespace

int RunSensitivity(const Options& options, std::ostream& out, std::ostream& err) {
    const SweepOptions& s = options.sweep;
    RunRecord& run = StartRun("sensitivity", options.commandLine);
    // Done before the station is opened, so an unusable output path is found before any measuring
    // time is spent.
    if (CheckOutputs(OutputPaths(s.files, {s.plotFile}), "sensitivity", err) != kExitOk)
        return kExitUsage;
    SearchSettings settings = SearchSettingsOf(options);
    // The request keeps its range and ports but takes the step and packet count of the search, so
    // OpenRoundStation works with the values of the search, not those of a plain sweep.
    SweepRequest probe = s.single;
    probe.step = settings.searchStepDb;
    probe.packets = settings.searchPackets;
    Station station;
    std::vector<RoundTarget> targets;
    const int status = OpenRoundStation(options, "sensitivity", probe, station, targets, run, err);
    if (status != kExitOk) return status;
    run.plan = {{"from", s.single.start},
                {"to", s.single.stop},
                {"segments", options.roundSegments},
                {"ports", s.single.ports},
                {"precisionDb", settings.precisionDb},
                {"maxPackets", settings.maxPackets},
                {"perLimitPercent", s.perLimit}};
    PopulationSource population;
    const int read = ReadPopulationSource(options, run, population, err);
    if (read != kExitOk) return read;
    const SweepTiming timing = TimingOf(station, s);
    // The result comes back through the arguments, so this has to precede ReportPriors, which
    // reads settings.priors, and the search, which takes settings.
    PlanSearchRounds(timing, targets, population.entries, settings);
    ReportPriors(population, targets, settings.priors, run, err);
    StationRounds rounds(station, timing, RoundSweepRun(s), targets, err);
    std::vector<TargetOutcome> outcomes;
    // std::ref hands over the object itself: the results and the cost read below then belong to
    // the object that played the rounds, even if the callable is copied.
    const int played = SearchSensitivity(targets.size(), settings, std::ref(rounds), outcomes);
    // The switch leaves its sequence mode whatever the rounds gave.
    const int ended = rounds.Finish();
    // The first failure wins: 3 from the search and 5 from Finish give 3, while 0 and 5 give 5.
    const int rc = played != 0 ? played : ended;
    FinishRun(run);
    // The file grows by this run's precise sensitivities here; a store by
    // the run's record, when --db writes it there.
    std::string why;
    // A failed append is reported on err but changes neither the exit status nor the other
    // outputs.
    const std::string& populationFile = options.sensitivity.populationFile;
    if (!populationFile.empty() &&
        !AppendPopulation(populationFile, Measured(targets, outcomes), why))
        err << "dizevizi sensitivity: " << why << "\n";
    // Without a single step there is nothing to write, and the command fails even when rc is 0.
    if (rounds.results().empty()) return rc == kExitUsage ? kExitUsage : kExitFailure;

    RoundRecordContent content;
    content.command = "sensitivity";
    content.steps = rounds.results();
    // A failure after some steps does not stop the writing: it marks the record as an error
    // instead.
    content.callFailed = rc != 0;
    const std::vector<PortCurve> curves =
        PortCurves(rounds.results(), s.perLimit, SegmentRates(station));
    // Curves, measurements and lines each gain one entry per target, in the order of the targets.
    for (size_t t = 0; t < targets.size(); ++t) {
        const PortCurve fitted = FittedCurve(curves, targets[t], outcomes[t]);
        content.curves.push_back(fitted);
        content.measurements.push_back(MeasurementOf(fitted, outcomes[t], options));
        content.lines.push_back(OutcomeText(targets[t], outcomes[t], settings));
    }
    content.lines.push_back(CostText(rounds.cost()));
    return WriteRoundRecords(options, station, run, content, out, err);
}

}  // namespace bench_tool
