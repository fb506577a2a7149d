#include <cmath>
#include <vector>

#include "DIzevIzi.h"
#include "bench.h"
#include "commands/commands.h"
#include "duved.h"
#include "report/text_format.h"
#include "station/return_codes.h"
#include "tx/step_power.h"

namespace bench_tool {

namespace {

// The value as the table shows it, without a "-0.00".
double Shown(double v) {
    return std::fabs(v) < 0.005 ? 0.0 : v;
}

int Fail(std::ostream& err, const char* call, int rc) {
    ReportFailure(err, call, rc);
    return kExitFailure;
}

}  // namespace

int RunTx(const Options& options, std::ostream& out, std::ostream& err) {
    const TxOptions& t = options.tx;
    Station station;
    int status = OpenStation(options.station, 0, station, err);
    if (status != kExitOk) return status;
    station.SetFrequencyMHz(t.freqMHz);

    const int n = static_cast<int>(t.powerDbm.size());
    std::vector<int> length(t.powerDbm.size(), t.lengthUs), gain(t.powerDbm.size(), t.gainCode),
        control(t.powerDbm.size(), t.stepControl), captures(t.powerDbm.size(), t.captures);
    // DUT port 1 faces the left tester port, DUT port 2 the right one.
    const int port = t.port == 2 ? HXV_PORT_RIGHT : HXV_PORT_LEFT;
    duvedHndl& tester = station.tester();
    tester.vsaSettings->vsaPort->enabled = 1;
    tester.vsaSettings->vsaPort->rfAmplDb = t.powerDbm.front();
    int rc = HXEXT_MpsTxSequenceBuild(t.powerDbm.data(), length.data(), gain.data(), control.data(),
                                      captures.data(), n, port, t.triggerDbm);
    if (rc != 0) return Fail(err, "HXEXT_MpsTxSequenceBuild", rc);
    rc = HXEXT_MpsInitiateCapture();
    if (rc != 0) return Fail(err, "HXEXT_MpsInitiateCapture", rc);
    rc = HXEXT_MpsFinishCapture();
    if (rc != 0) return Fail(err, "HXEXT_MpsFinishCapture", rc);
    std::vector<double> offsets(t.powerDbm.size(), 0.0);
    rc = HXEXT_DBG_GetVsaSequenceStepGainError(offsets.data(), n);
    if (rc != 0) return Fail(err, "HXEXT_DBG_GetVsaSequenceStepGainError", rc);

    // The capture holds the steps one after the other, each its captures
    // times its length of samples.
    const double rate = station.bench().captureSampleRateHz;
    const size_t perStep = static_cast<size_t>(std::llround(t.captures * t.lengthUs * 1e-6 * rate));
    const std::vector<StepPower> powers =
        StepPowers(tester.captureData, perStep, t.powerDbm.size());
    // The analyser sees the DUT's power plus the switch's gain offset.
    out << TextFormat("%4s %10s %9s %8s %10s %12s %10s\n", "step", "expected", "captures", "length",
                      "measured", "gain offset", "DUT power")
        << TextFormat("%4s %10s %9s %8s %10s %12s %10s\n", "", "dBm", "", "us", "dBm", "dB", "dBm");
    const size_t captured = CaptureSamples(tester.captureData);
    if (captured == 0) err << "dizevizi tx: the capture came back empty: no step was measured\n";
    int missing = 0;
    for (int i = 0; i < n; ++i) {
        const StepPower& p = powers[static_cast<size_t>(i)];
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
    }
    if (missing > 0) {
        err << TextFormat("dizevizi tx: %d of %d steps have no measured power\n", missing, n);
        return kExitFailure;
    }
    return kExitOk;
}

}  // namespace bench_tool
