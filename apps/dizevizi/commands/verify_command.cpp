/*
 * Judges each port and segment of a station against a PER limit at one power level and records the
 * decisions. RunVerify rejects bad options before it opens the station, then plans the rounds,
 * plays them, and finishes the sequence before it reads any result. Targets and outcomes share one
 * index, and the helpers turn each pair into a measurement for the record and a line of text.
 */
#include <cmath>
#include <functional>
#include <iostream>

#include "adaptive/station_rounds.h"
#include "adaptive/verify_rounds.h"
#include "commands/adaptive_settings.h"
#include "commands/commands.h"
#include "commands/record_outputs.h"
#include "commands/sweep_records.h"
#include "report/text_format.h"

namespace bench_tool {

namespace {

double PerPercent(const VerifyOutcome& o) {
    // With no packet sent the PER counts as 100 %, which avoids dividing by zero and keeps an
    // empty test from looking like a good one. 3 errors in 200 packets give 1.5.
    return o.sent > 0 ? 100.0 * static_cast<double>(o.errors) / static_cast<double>(o.sent) : 100.0;
}

std::string HowDecided(const VerifyOutcome& o, double riskPercent) {
    // Undecided comes first, so a test that stopped without a decision is told as such even when
    // atMaximum is set.
    if (o.decision == Decision::Undecided) return "the test ended before a decision";
    if (o.atMaximum) return "decided at the maximum count";
    return TextFormat("decided at the %g %% risk bound", riskPercent);
}

// Levels closer than this are one level in the text.
constexpr double kSameLevelDb = 0.005;

std::string OutcomeText(const RoundTarget& target, const VerifyOutcome& o, const Options& options) {
    const VerifyOptions& v = options.verify;
    std::string where =
        TextFormat("PER %.2f %% (limit %g %%)", PerPercent(o), options.sweep.perLimit);
    // The longer text appears only when the received level is known and at least 0.005 dB off the
    // limit level. goodPer is a fraction, so 0.08 prints as 8.00 %.
    if (o.levelKnown && std::fabs(o.receivedDbm - v.limitDbm) >= kSameLevelDb)
        where = TextFormat(
            "PER %.2f %% at the %.2f dBm the port received (limit %g %% at %.2f dBm is %.2f %% "
            "there)",
            PerPercent(o), o.receivedDbm, options.sweep.perLimit, v.limitDbm, 100.0 * o.goodPer);
    return TextFormat("port %d, segment %d: %s at %.2f dBm, %s, %lld packets in %d round%s, %s\n",
                      target.port, target.segment, DecisionText(o.decision), v.limitDbm,
                      where.c_str(), static_cast<long long>(o.sent), o.rounds,
                      o.rounds == 1 ? "" : "s", HowDecided(o, v.riskPercent).c_str());
}

// The decision as a measurement: the PER seen at the level the port
// received, judged by the sequential test (not by the PER alone: a PER a
// little above the limit may still pass within the test's risks). A test
// the run did not finish is not measured.
Measurement MeasurementOf(const RoundTarget& target, const VerifyOutcome& o, const Options& options,
                          const std::vector<double>& rates) {
    const VerifyOptions& v = options.verify;
    Measurement m;
    m.name = "per_at_limit";
    m.port = target.port;
    m.segment = target.segment;
    m.unit = "%";
    // The limit is the one that holds at the received level, when that is known; otherwise the PER
    // limit of the options stands, which is already in percent.
    m.limits.high = o.levelKnown ? 100.0 * o.goodPer : options.sweep.perLimit;
    // Without packets the value stays unset, since the 100 that PerPercent returns then would pass
    // for a measured PER. The note below depends on this.
    if (o.sent > 0) m.value = PerPercent(o);
    switch (o.decision) {
        case Decision::Pass:
            m.outcome = Outcome::Pass;
            break;
        case Decision::Fail:
            m.outcome = Outcome::Fail;
            break;
        case Decision::Undecided:
            m.outcome = Outcome::NotMeasured;
            break;
    }
    m.note = HowDecided(o, v.riskPercent);
    if (!m.value) m.note = "no packet counted at the level the test judges: " + m.note;
    // A negative segment turns into a huge index here, so the size check below gives it the rate
    // 0.0, as it does a segment without a known rate.
    const size_t segment = static_cast<size_t>(target.segment);
    m.extra = {{"decision", DecisionText(o.decision)},
               {"levelDbm", v.limitDbm},
               {"packets", o.sent},
               {"errors", o.errors},
               {"rounds", o.rounds},
               {"riskPercent", v.riskPercent},
               {"badFactor", v.badFactor},
               {"widthDb", v.widthDb},
               {"rateMbps", segment < rates.size() ? rates[segment] : 0.0},
               {"perLimitPercent", options.sweep.perLimit}};
    // Both levels: the one played and the one the port received, where the
    // PER limit and the bad PER are those of DUTs that have them at the
    // limit level.
    if (o.levelKnown) {
        m.extra["playedDbm"] = o.playedDbm;
        m.extra["receivedDbm"] = o.receivedDbm;
        m.extra["perLimitAtReceivedPercent"] = 100.0 * o.goodPer;
        m.extra["badPerAtReceivedPercent"] = 100.0 * o.badPer;
    }
    return m;
}

}  // namespace

int RunVerify(const Options& options, std::ostream& out, std::ostream& err) {
    const SweepOptions& s = options.sweep;
    const VerifyOptions& v = options.verify;
    RunRecord& run = StartRun("verify", options.commandLine);
    if (CheckOutputs(OutputPaths(s.files, {s.plotFile}), "verify", err) != kExitOk)
        return kExitUsage;
    // The PER of a bad DUT is the factor times the limit and has to stay below 100 %. With a limit
    // of 10 %, a factor of 9 gives 90 and passes, while 10 gives 100 and is refused.
    if (v.badFactor * s.perLimit >= 100.0) {
        err << TextFormat(
            "dizevizi verify: a bad DUT at %g times the %g %% limit would lose every packet; "
            "give a smaller --bad-factor or --per-limit\n",
            v.badFactor, s.perLimit);
        return kExitUsage;
    }
    SweepRequest probe = s.single;
    // Equal ends and a zero step make the sweep request a single level, the limit level.
    probe.start = probe.stop = v.limitDbm;
    probe.step = 0.0;
    Station station;
    std::vector<RoundTarget> targets;
    const int status = OpenRoundStation(options, "verify", probe, station, targets, run, err);
    if (status != kExitOk) return status;
    VerifySettings settings = VerifySettingsOf(options);
    const SweepTiming timing = TimingOf(station, s);
    PlanVerifyRounds(timing, targets, settings);
    run.plan = {
        {"levelDbm", v.limitDbm},       {"segments", options.roundSegments},
        {"ports", s.single.ports},      {"perLimitPercent", s.perLimit},
        {"riskPercent", v.riskPercent}, {"badFactor", v.badFactor},
        {"widthDb", v.widthDb},         {"maxPackets", settings.TestAt(v.limitDbm).maxPackets()}};
    StationRounds rounds(station, timing, RoundSweepRun(s), targets, err);
    std::vector<VerifyOutcome> outcomes;
    // std::ref hands over this very object and not a copy, so the results and the cost gathered
    // while playing can be read from `rounds` afterwards.
    const int played = RunVerify(targets.size(), settings, std::ref(rounds), outcomes);
    // The switch leaves its sequence mode whatever the rounds gave.
    const int ended = rounds.Finish();
    // The first failure wins: an error from Finish shows only when the rounds themselves returned
    // 0.
    const int rc = played != 0 ? played : ended;
    FinishRun(run);
    if (rc == kNothingCounted) err << "dizevizi verify: a round counted no packets\n";
    if (rc == kLimitNotReached)
        err << TextFormat(
            "dizevizi verify: a port received a level more than %g dB from the limit %g dBm "
            "even with the level played corrected by what the reader reported\n",
            kMaxMoveDb, v.limitDbm);
    // With no step played there is nothing to record, and codes other than a usage error become a
    // plain failure. With some steps, a failed run still writes what it has, marked by callFailed.
    if (rounds.results().empty()) return rc == kExitUsage ? kExitUsage : kExitFailure;

    RoundRecordContent content;
    content.command = "verify";
    content.steps = rounds.results();
    content.callFailed = rc != 0;
    const std::vector<double> rates = SegmentRates(station);
    content.curves = PortCurves(rounds.results(), s.perLimit, rates);
    // outcomes is indexed by target, so RunVerify has to leave one outcome for each target, in the
    // same order.
    for (size_t t = 0; t < targets.size(); ++t) {
        content.measurements.push_back(MeasurementOf(targets[t], outcomes[t], options, rates));
        content.lines.push_back(OutcomeText(targets[t], outcomes[t], options));
    }
    content.lines.push_back(CostText(rounds.cost()));
    return WriteRoundRecords(options, station, run, content, out, err);
}

}  // namespace bench_tool
