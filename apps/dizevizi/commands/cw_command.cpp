#include "DIzevIzi.h"
#include "commands/commands.h"
#include "commands/record_outputs.h"
#include "duved.h"
#include "record/run_record.h"
#include "report/text_format.h"
#include "station/return_codes.h"

namespace bench_tool {

namespace {

// The code of a port gain the switch refused.
constexpr int kGainRefused = HXEXT_ERROR_PORT_ATTENUATION;

// Why a switch without port gains, or with fewer than four DUT ports,
// always answers the CW setting with a refused gain: the library sets the
// gains of four DUT ports. Empty where neither holds.
std::string RefusalOfPortGains(int modelType) {
    const char* model = HXEXT_ModelDescription(modelType);
    if (!HXEXT_ModelHasPortGains(modelType))
        return TextFormat(
            "the %s has no port gains and refuses each of them; its DUT ports get the VSG level "
            "without a correction",
            model);
    const int ports = HXEXT_ModelPortCount(modelType);
    if (ports == 2)
        return TextFormat(
            "the %s has DUT ports 1 and 2 only; their gains are set, those of ports 3 and 4 are "
            "refused",
            model);
    if (ports < 4)
        return TextFormat(
            "the %s has DUT ports 1 to %d only; their gains are set, those of the others are "
            "refused",
            model, ports);
    return std::string();
}

// The level the reader reports at one DUT port, judged against the band.
Measurement PortLevel(const CwOptions& cw, int port, double levelDbm) {
    Measurement m;
    m.name = "cw_level";
    m.port = port;
    m.unit = "dBm";
    m.limits = Band(cw.limitDbm);
    m.value = levelDbm;
    // CwTable reads targetDbm back from here, so the key must be present on each measurement it
    // gets.
    m.extra = {{"targetDbm", cw.levelDbm}};
    return Judged(m, "");
}

CsvTable CwTable(const std::vector<Measurement>& levels) {
    CsvTable t;
    t.columns = {"port", "target_dbm", "level_dbm", "low_limit", "high_limit", "outcome"};
    for (const Measurement& m : levels)
        t.rows.push_back({std::to_string(m.port), CsvNumber(m.extra["targetDbm"].get<double>(), 3),
                          m.value ? CsvNumber(*m.value, 3) : std::string(),
                          m.limits.low ? CsvNumber(*m.limits.low, 3) : std::string(),
                          m.limits.high ? CsvNumber(*m.limits.high, 3) : std::string(),
                          OutcomeText(m.outcome)});
    return t;
}

// Turns the output on: 0, or the failing code (reported on err).
int ApplyOutput(duvedHndl& tester, std::ostream& err) {
    // The level takes effect when the generator settings are applied.
    tester.vsgSettings->vsgMode = 0;
    tester.vsgSettings->vsgPort->enabled = 1;
    // A port that is already selected is kept; only the off setting is replaced, since enabling a
    // port that is off would leave nothing to play on.
    if (tester.vsgSettings->vsgPort->port == HXV_PORT_OFF)
        tester.vsgSettings->vsgPort->port = HXV_PORT_LEFT;
    const int applied = tester.SetTx();
    if (applied != 0) ReportFailure(err, "SetTx", applied);
    return applied;
}

}  // namespace

int RunCw(const Options& options, std::ostream& out, std::ostream& err) {
    const CwOptions& cw = options.cw;
    RunRecord& run = StartRun("cw", options.commandLine);
    if (CheckOutputs(OutputPaths(cw.files), "cw", err) != kExitOk) return kExitUsage;
    Station station;
    int status = OpenStation(options.station, 0, station, err);
    if (status != kExitOk) return status;
    station.SetFrequencyMHz(cw.freqMHz);
    RecordStation(run, station, options.station);
    run.frequencyMHz = cw.freqMHz;
    run.plan = {{"levelDbm", cw.levelDbm}, {"limitDbm", cw.limitDbm}};

    const int rc = HXEXT_MpsSetVsgCW(0, 0, cw.levelDbm);
    double levels[200][4];
    int sent[200], received[200], count = 0;
    double per[200];
    int read = HXEXT_MpsGetRxPerResults(0, levels, sent, received, per, &count);

    duvedHndl& tester = station.tester();
    out << TextFormat("target %.1f dBm, VSG %.1f dBm, %g MHz\n", cw.levelDbm,
                      tester.vsgSettings->vsgPort->rfGainDb, cw.freqMHz);
    std::vector<Measurement> measurements;
    if (read == 0 && count >= 1)
        for (int p = 0; p < station.portCount(); ++p) {
            measurements.push_back(PortLevel(cw, p + 1, levels[0][p]));
            const Measurement& m = measurements.back();
            std::string judged;
            // A refused setting leaves the output off: the levels are shown
            // as prepared, not judged.
            if (!m.limits.Empty() && rc == 0)
                judged = TextFormat(", limit %.1f to %.1f dBm: %s", *m.limits.low, *m.limits.high,
                                    OutcomeText(m.outcome));
            out << TextFormat(
                "port %d: %.2f dBm%s%s\n", p + 1, levels[0][p],
                HXEXT_ModelHasPortGains(station.modelType()) ? "" : " (VSG level, no port gain)",
                judged.c_str());
        }
    bool failed = true;
    if (rc != 0) {
        ReportFailure(err, "HXEXT_MpsSetVsgCW", rc);
        const std::string why =
            rc == kGainRefused ? RefusalOfPortGains(station.modelType()) : std::string();
        if (!why.empty()) err << "dizevizi: " << why << "\n";
        err << "dizevizi: output left off\n";
    } else if (read != 0) {
        ReportFailure(err, "HXEXT_MpsGetRxPerResults", read);
    } else {
        failed = ApplyOutput(tester, err) != 0;
        if (!failed) out << "output on\n";
    }
    // With the output off no port got its level: nothing was measured.
    if (failed)
        for (Measurement& m : measurements) m = NotMeasured(m, "the output was left off");
    FinishRun(run);
    const Outcome outcome = RunOutcome(measurements);
    out << "outcome: " << (failed ? "error" : OutcomeText(outcome)) << "\n";
    nlohmann::json record = RecordDocument(run, measurements);
    if (failed) record["outcome"] = "error";
    status =
        WriteRecordOutputs(RecordOutputs(cw.files, run, record, CwTable(measurements)), "cw", err);
    return ExitStatus(failed, status, outcome);
}

}  // namespace bench_tool
