#include <algorithm>
#include <functional>
#include <iostream>

#include "adaptive/station_rounds.h"
#include "adaptive/verify_rounds.h"
#include "commands/adaptive_settings.h"
#include "commands/commands.h"
#include "commands/sweep_records.h"
#include "report/text_format.h"
#include "station/return_codes.h"

namespace bench_tool {

namespace {

std::string OutcomeText(const RoundTarget& target, const VerifyOutcome& o, double levelDbm,
                        double limitPercent, double riskPercent) {
    const double per =
        o.sent > 0 ? 100.0 * static_cast<double>(o.errors) / static_cast<double>(o.sent) : 100.0;
    const std::string how =
        o.decision == Decision::Undecided ? std::string("the test ended before a decision")
        : o.atMaximum                     ? std::string("decided at the maximum count")
                      : TextFormat("decided at the %g %% risk bound", riskPercent);
    return TextFormat(
        "port %d segment %d: %s at %.1f dBm, PER %.2f %% (limit %g %%), %lld packets in %d "
        "round%s, %s\n",
        target.port, target.segment, DecisionText(o.decision), levelDbm, per, limitPercent,
        static_cast<long long>(o.sent), o.rounds, o.rounds == 1 ? "" : "s", how.c_str());
}

}  // namespace

int RunVerify(const Options& options, std::ostream& out, std::ostream& err) {
    const SweepOptions& s = options.sweep;
    const VerifyOptions& v = options.verify;
    if (CheckOutputs(s, "verify", err) != kExitOk) return kExitUsage;
    const double good = s.perLimit / 100.0;
    const double bad = v.badFactor * good;
    if (bad >= 1.0) {
        err << TextFormat(
            "dizevizi verify: a bad DUT at %g times the %g %% limit would lose every packet; "
            "give a smaller --bad-factor or --per-limit\n",
            v.badFactor, s.perLimit);
        return kExitUsage;
    }
    Station station;
    int status = OpenStation(options.station, s.single.segment, station, err);
    if (status != kExitOk) return status;
    SweepRequest probe = s.single;
    probe.start = probe.stop = v.limitDbm;
    probe.step = 0.0;
    std::vector<RoundTarget> targets;
    const std::string why = TargetsOf(probe, station.portCount(), targets);
    if (!why.empty()) {
        err << "dizevizi verify: " << why << "\n";
        return kExitUsage;
    }
    status = PrepareStation(options, station, err);
    if (status != kExitOk) return status;

    const SequentialTest test = SequentialTestOf(options);
    SweepRun run;
    run.triggerDbm = s.triggerDbm;
    run.progress = s.progress;
    StationRounds rounds(station, TimingOf(station, s), run, targets, err);
    std::vector<VerifyOutcome> outcomes;
    const int rc = RunVerify(targets.size(), v.limitDbm, test, std::ref(rounds), outcomes);
    if (rc == kNothingCounted) err << "dizevizi verify: a round counted no packets\n";
    if (rounds.results().empty()) return rc == kExitUsage ? kExitUsage : kExitFailure;

    const std::vector<PortCurve> curves = PortCurves(rounds.results(), s.perLimit);
    SweepEntry first;
    first.segment = s.single.segment;
    first.packets = static_cast<int>(std::min<int64_t>(outcomes.front().sent, 65535));
    status = WriteRecords(s, "verify", rounds.results(), curves, ContextOf(options, station),
                          PlotOf(station, first, s, curves), out, err);
    out << "\n";
    for (size_t t = 0; t < targets.size(); ++t)
        out << OutcomeText(targets[t], outcomes[t], v.limitDbm, s.perLimit, v.riskPercent);
    out << CostText(rounds.cost());
    if (rc != 0) return kExitFailure;
    if (status != kExitOk) return status;
    for (const VerifyOutcome& o : outcomes)
        if (o.decision != Decision::Pass) return kExitMeasuredFail;
    return kExitOk;
}

}  // namespace bench_tool
