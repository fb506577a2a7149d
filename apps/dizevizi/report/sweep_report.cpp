/*
 * Turns step results and sensitivity measurements into a text table, summary lines, CSV rows and
 * JSON. The report context passed to each writer supplies the PER limit, the repeat count and the
 * rate of each segment. Entries and steps are counted from 0 in the results and from 1 in all
 * outputs, while segments keep their numbers.
 */
#include "report/sweep_report.h"

#include "report/text_format.h"

namespace bench_tool {

namespace {

// Only the port the step belongs to shows a level; port 1 is at index 0 of the level array. Both
// forms are nine characters wide to keep the columns aligned.
std::string LevelCell(const StepResult& r, int port) {
    if (r.port != port) return TextFormat("%9s", "-");
    return TextFormat("%9.1f", r.portLevelDbm[static_cast<size_t>(port - 1)]);
}

// A segment outside the context's list gives 0, which then appears as the rate in the text, CSV
// and JSON.
double RateOf(const ReportContext& ctx, int segment) {
    return segment >= 0 && static_cast<size_t>(segment) < ctx.rateMbps.size()
               ? ctx.rateMbps[static_cast<size_t>(segment)]
               : 0.0;
}

std::string CurveName(int port, int segment, const ReportContext& ctx) {
    return TextFormat("port %d, segment %d (%g Mb/s)", port, segment, RateOf(ctx, segment));
}

}  // namespace

void WriteTable(std::ostream& out, const std::vector<StepResult>& results,
                const ReportContext& ctx) {
    // The field widths here must match those of the rows below, or the headings drift away from
    // their columns.
    std::string head = TextFormat("%5s %5s %10s", "entry", "step", "target");
    std::string units = TextFormat("%5s %5s %10s", "", "", "dBm");
    for (int p = 1; p <= ctx.portCount; ++p) {
        head += TextFormat(" %9s", TextFormat("port %d", p).c_str());
        units += TextFormat(" %9s", "dBm");
    }
    head += TextFormat(" %8s %8s %8s", "sent", "received", "PER");
    units += TextFormat(" %8s %8s %8s", "", "", "%");
    out << head << "\n" << units << "\n";
    int repeat = 0;
    for (const StepResult& r : results) {
        // A heading is written whenever the repeat number changes, so the results have to be
        // grouped by repeat. Starting from 0 makes repeat 1 get its heading too.
        if (ctx.repeats > 1 && r.repeat != repeat) {
            repeat = r.repeat;
            out << TextFormat("repeat %d of %d\n", repeat, ctx.repeats);
        }
        std::string row = TextFormat("%5zu %5zu %10.1f", r.entry + 1, r.step + 1, r.targetDbm);
        for (int p = 1; p <= ctx.portCount; ++p) row += " " + LevelCell(r, p);
        row += TextFormat(" %8lld %8lld %8.2f", static_cast<long long>(r.sent),
                          static_cast<long long>(r.received), r.perPercent);
        out << row << "\n";
    }
}

// The line takes one of three forms: not measured, which ends early with the note; a value at the
// PER limit; or the status from the extras where the search gave no value.
std::string SensitivityLine(const Measurement& m, const ReportContext& ctx) {
    std::string line = CurveName(m.port, m.segment, ctx);
    if (ctx.repeats > 1) line += TextFormat(", repeat %d", m.repeat);
    if (m.outcome == Outcome::NotMeasured)
        return line + ": sensitivity not measured (" + m.note + ")";
    if (m.value)
        line += TextFormat(": sensitivity %.1f dBm at %g %% PER", *m.value, ctx.limitPercent);
    else
        line += ": sensitivity " + m.extra.value("status", std::string("no data")) + " (" + m.note +
                ")";
    if (m.limits.high) line += TextFormat(", limit %.1f dBm", *m.limits.high);
    line += std::string(": ") + OutcomeText(m.outcome);
    // Without a value the note has already been written after the status, so it is added here only
    // when there is a value.
    if (m.value && !m.note.empty()) line += " (" + m.note + ")";
    return line;
}

void WriteSummary(std::ostream& out, const std::vector<Measurement>& sensitivities,
                  const std::vector<SensitivityStatistics>& statistics, bool callFailed,
                  const ReportContext& ctx) {
    int failing = 0;
    for (const Measurement& m : sensitivities) {
        out << SensitivityLine(m, ctx) << "\n";
        failing += m.outcome == Outcome::Fail ? 1 : 0;
    }
    if (ctx.repeats > 1)
        for (const SensitivityStatistics& s : statistics) {
            out << CurveName(s.port, s.segment, ctx);
            // With no sensitivity found there is nothing to average, so the mean and the spread
            // are left out.
            if (s.found == 0)
                out << TextFormat(": no sensitivity in %d repeats\n", s.runs);
            else
                out << TextFormat(
                    ": mean %.2f dBm, standard deviation %.2f dB, range %.2f to %.2f dBm "
                    "(%d of %d repeats)\n",
                    s.meanDbm, s.stddevDb, s.minDbm, s.maxDbm, s.found, s.runs);
        }
    // A failed call outranks failing sensitivities, since the results may then be incomplete. The
    // total in the fail line counts all sensitivities, the ones not measured included.
    if (callFailed)
        out << "outcome: error (a library call failed; see stderr)\n";
    else if (failing > 0)
        out << TextFormat("outcome: fail (%d of %zu sensitivities fail)\n", failing,
                          sensitivities.size());
    else
        out << "outcome: " << OutcomeText(RunOutcome(sensitivities)) << "\n";
}

CsvTable StepTable(const std::vector<StepResult>& results, const ReportContext& ctx) {
    CsvTable t;
    t.columns = {"repeat",     "entry",     "step", "port",     "segment",     "rate_mbps",
                 "target_dbm", "level_dbm", "sent", "received", "per_percent", "per_within_limit"};
    for (const StepResult& r : results)
        t.rows.push_back(
            {std::to_string(r.repeat), std::to_string(r.entry + 1), std::to_string(r.step + 1),
             std::to_string(r.port), std::to_string(r.segment),
             TextFormat("%g", RateOf(ctx, r.segment)), CsvNumber(r.targetDbm, 3),
             CsvNumber(r.LevelDbm(), 3), std::to_string(r.sent), std::to_string(r.received),
             CsvNumber(r.perPercent, 4), r.perPercent <= ctx.limitPercent ? "true" : "false"});
    return t;
}

// Takes the same fields as StepTable under JSON names, but passes levels and PER on as numbers
// instead of through CsvNumber.
nlohmann::json StepsJson(const std::vector<StepResult>& results, const ReportContext& ctx) {
    nlohmann::json steps = nlohmann::json::array();
    for (const StepResult& r : results)
        steps.push_back({{"repeat", r.repeat},
                         {"entry", r.entry + 1},
                         {"step", r.step + 1},
                         {"port", r.port},
                         {"segment", r.segment},
                         {"rateMbps", RateOf(ctx, r.segment)},
                         {"targetDbm", r.targetDbm},
                         {"levelDbm", r.LevelDbm()},
                         {"sent", r.sent},
                         {"received", r.received},
                         {"perPercent", r.perPercent},
                         {"perWithinLimit", r.perPercent <= ctx.limitPercent}});
    return steps;
}

}  // namespace bench_tool
