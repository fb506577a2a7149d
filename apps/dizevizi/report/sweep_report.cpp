#include "report/sweep_report.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "report/text_format.h"

namespace bench_tool {

namespace {

bool TakesPart(const StepResult& r, int port) {
    return r.port == port;
}

std::string LevelCell(const StepResult& r, int port) {
    if (!TakesPart(r, port)) return TextFormat("%9s", "-");
    return TextFormat("%9.1f", r.portLevelDbm[static_cast<size_t>(port - 1)]);
}

}  // namespace

void WriteTable(std::ostream& out, const std::vector<StepResult>& results,
                const ReportContext& ctx) {
    std::string head = TextFormat("%5s %5s %10s", "entry", "step", "target");
    std::string units = TextFormat("%5s %5s %10s", "", "", "dBm");
    for (int p = 1; p <= ctx.portCount; ++p) {
        head += TextFormat(" %9s", TextFormat("port %d", p).c_str());
        units += TextFormat(" %9s", "dBm");
    }
    head += TextFormat(" %8s %8s %8s", "sent", "received", "PER");
    units += TextFormat(" %8s %8s %8s", "", "", "%");
    out << head << "\n" << units << "\n";
    for (const StepResult& r : results) {
        std::string row = TextFormat("%5zu %5zu %10.1f", r.entry + 1, r.step + 1, r.targetDbm);
        for (int p = 1; p <= ctx.portCount; ++p) row += " " + LevelCell(r, p);
        row += TextFormat(" %8lld %8lld %8.2f", static_cast<long long>(r.sent),
                          static_cast<long long>(r.received), r.perPercent);
        out << row << "\n";
    }
}

void WriteSummary(std::ostream& out, const std::vector<PortCurve>& curves,
                  const ReportContext& ctx) {
    for (const PortCurve& c : curves) {
        const Sensitivity& s = c.sensitivity;
        switch (s.kind) {
            case Sensitivity::Kind::Found:
                out << TextFormat("port %d: sensitivity %.1f dBm at %g %% PER\n", c.port,
                                  s.levelDbm, ctx.limitPercent);
                break;
            case Sensitivity::Kind::NotReached:
                out << TextFormat(
                    "port %d: sensitivity not reached (PER above %g %% at every "
                    "level)\n",
                    c.port, ctx.limitPercent);
                break;
            case Sensitivity::Kind::BelowRange:
                out << TextFormat(
                    "port %d: sensitivity below range (PER within %g %% at every "
                    "level)\n",
                    c.port, ctx.limitPercent);
                break;
            case Sensitivity::Kind::NoData:
                out << TextFormat("port %d: sensitivity no data\n", c.port);
                break;
        }
    }
}

void WriteCsv(std::ostream& out, const std::vector<StepResult>& results) {
    out << "entry,step,port,segment,target_dbm,level_dbm,sent,received,per_percent\n";
    for (const StepResult& r : results)
        out << TextFormat("%zu,%zu,%d,%d,%.3f,%.3f,%lld,%lld,%.4f\n", r.entry + 1, r.step + 1,
                          r.port, r.segment, r.targetDbm, r.LevelDbm(),
                          static_cast<long long>(r.sent), static_cast<long long>(r.received),
                          r.perPercent);
}

void WriteJson(std::ostream& out, const std::vector<StepResult>& results,
               const std::vector<PortCurve>& curves, const ReportContext& ctx) {
    using nlohmann::json;
    json doc;
    doc["station"] = {{"model", ctx.model},
                      {"modelType", ctx.modelType},
                      {"modelName", ctx.modelName},
                      {"serial", ctx.serial}};
    doc["perLimitPercent"] = ctx.limitPercent;
    json steps = json::array();
    json measurements = json::array();
    for (const StepResult& r : results) {
        steps.push_back({{"entry", r.entry + 1},
                         {"step", r.step + 1},
                         {"port", r.port},
                         {"segment", r.segment},
                         {"targetDbm", r.targetDbm},
                         {"levelDbm", r.LevelDbm()},
                         {"sent", r.sent},
                         {"received", r.received},
                         {"perPercent", r.perPercent}});
        measurements.push_back({{"name", "per"},
                                {"port", r.port},
                                {"value", r.perPercent},
                                {"unit", "%"},
                                {"levelDbm", r.LevelDbm()},
                                {"limit", ctx.limitPercent},
                                {"pass", r.perPercent <= ctx.limitPercent}});
    }
    for (const PortCurve& c : curves) {
        json m = {{"name", "sensitivity"}, {"port", c.port},
                  {"unit", "dBm"},         {"limit", ctx.limitPercent},
                  {"limitUnit", "% PER"},  {"status", SensitivityKindText(c.sensitivity.kind)}};
        m["value"] = c.sensitivity.kind == Sensitivity::Kind::Found ? json(c.sensitivity.levelDbm)
                                                                    : json(nullptr);
        measurements.push_back(m);
    }
    doc["steps"] = steps;
    doc["measurements"] = measurements;
    out << doc.dump(2) << "\n";
}

}  // namespace bench_tool
