#include <functional>
#include <iostream>

#include "adaptive/sensitivity_search.h"
#include "adaptive/station_rounds.h"
#include "commands/adaptive_settings.h"
#include "commands/commands.h"
#include "commands/sweep_records.h"
#include "report/text_format.h"

namespace bench_tool {

namespace {

// The line of one port: the estimate with its interval, or why there is none.
std::string OutcomeText(const RoundTarget& target, const TargetOutcome& o,
                        const SearchSettings& settings) {
    std::string head = TextFormat("port %d segment %d: ", target.port, target.segment);
    const std::string used =
        TextFormat("%lld packets in %d round%s", static_cast<long long>(o.packets), o.rounds,
                   o.rounds == 1 ? "" : "s");
    if (o.kind != Sensitivity::Kind::Found)
        return head + TextFormat("%s, %s\n", SensitivityKindText(o.kind), used.c_str());
    if (!o.fit.ok) return head + TextFormat("no waterfall fits the counts, %s\n", used.c_str());
    return head +
           TextFormat(
               "%.2f dBm at %g %% PER, %g %% interval %.2f to %.2f dBm (%s), waterfall %.2f dB "
               "(90 %% to 1 %% PER)%s, %s\n",
               o.fit.sensitivityDbm, 100.0 * settings.model.limit,
               100.0 * settings.model.confidence, o.fit.lowDbm, o.fit.highDbm,
               o.precise ? "precision reached" : "precision NOT reached",
               WaterfallWidthDb(o.fit.scaleDb),
               settings.model.fixedScaleDb > 0.0 ? " as given" : "", used.c_str());
}

}  // namespace

int RunSensitivity(const Options& options, std::ostream& out, std::ostream& err) {
    const SweepOptions& s = options.sweep;
    if (CheckOutputs(s, "sensitivity", err) != kExitOk) return kExitUsage;
    Station station;
    int status = OpenStation(options.station, s.single.segment, station, err);
    if (status != kExitOk) return status;
    const SearchSettings settings = SearchSettingsOf(options);
    SweepRequest probe = s.single;
    probe.step = settings.searchStepDb;
    probe.packets = settings.searchPackets;
    std::vector<RoundTarget> targets;
    const std::string why = TargetsOf(probe, station.portCount(), targets);
    if (!why.empty()) {
        err << "dizevizi sensitivity: " << why << "\n";
        return kExitUsage;
    }
    status = PrepareStation(options, station, err);
    if (status != kExitOk) return status;

    SweepRun run;
    run.triggerDbm = s.triggerDbm;
    run.progress = s.progress;
    StationRounds rounds(station, TimingOf(station, s), run, targets, err);
    std::vector<TargetOutcome> outcomes;
    const int rc = SearchSensitivity(targets.size(), settings, std::ref(rounds), outcomes);
    if (rounds.results().empty()) return rc == kExitUsage ? kExitUsage : kExitFailure;

    // The records carry the fitted sensitivity, not an interpolation.
    std::vector<PortCurve> curves = PortCurves(rounds.results(), s.perLimit);
    for (size_t t = 0; t < targets.size(); ++t)
        for (PortCurve& c : curves) {
            if (c.port != targets[t].port) continue;
            const TargetOutcome& o = outcomes[t];
            c.sensitivity.kind =
                o.fit.ok || o.kind != Sensitivity::Kind::Found ? o.kind : Sensitivity::Kind::NoData;
            c.sensitivity.levelDbm = o.fit.sensitivityDbm;
        }
    const ReportContext ctx = ContextOf(options, station);
    SweepEntry first;
    first.segment = s.single.segment;
    first.packets = settings.searchPackets;
    status = WriteRecords(s, "sensitivity", rounds.results(), curves, ctx,
                          PlotOf(station, first, s, curves), out, err);
    out << "\n";
    WriteSummary(out, curves, ctx);
    for (size_t t = 0; t < targets.size(); ++t)
        out << OutcomeText(targets[t], outcomes[t], settings);
    out << CostText(rounds.cost());
    if (rc != 0) return kExitFailure;
    return status;
}

}  // namespace bench_tool
