#include <cmath>
#include <vector>

#include "DIzevIzi.h"
#include "bench.h"
#include "commands/commands.h"
#include "duved.h"
#include "report/text_format.h"
#include "station/return_codes.h"

namespace bench_tool {

namespace {

// Mean power of samples [first, first + count) of the first analyser, dBm
// (mean |x|^2 is in mW); NaN when the capture holds none of them.
double StretchPowerDbm(const DuvedCaptureData* data, size_t first, size_t count) {
    if (data == nullptr || data->real[0] == nullptr || data->imag[0] == nullptr || count == 0)
        return NAN;
    const size_t length = data->length[0] > 0 ? static_cast<size_t>(data->length[0]) : 0;
    if (first >= length) return NAN;
    const size_t end = std::min(length, first + count);
    double sum = 0.0;
    for (size_t i = first; i < end; ++i)
        sum += data->real[0][i] * data->real[0][i] + data->imag[0][i] * data->imag[0][i];
    double mean = sum / static_cast<double>(end - first);
    return mean > 0.0 ? 10.0 * std::log10(mean) : -INFINITY;
}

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
    HXEXT_DBG_GetVsaSequenceStepGainError(offsets.data(), n);

    // The capture holds the steps one after the other, each its captures
    // times its length of samples.
    const double rate = station.bench().captureSampleRateHz;
    const size_t perStep = static_cast<size_t>(std::llround(t.captures * t.lengthUs * 1e-6 * rate));
    // The analyser sees the DUT's power plus the switch's gain offset.
    out << TextFormat("%4s %10s %9s %8s %10s %12s %10s\n", "step", "expected", "captures", "length",
                      "measured", "gain offset", "DUT power")
        << TextFormat("%4s %10s %9s %8s %10s %12s %10s\n", "", "dBm", "", "us", "dBm", "dB", "dBm");
    for (int i = 0; i < n; ++i) {
        double measured = StretchPowerDbm(tester.captureData, perStep * i, perStep);
        out << TextFormat("%4d %10.1f %9d %8d %10.2f %12.2f %10.2f\n", i + 1, t.powerDbm[i],
                          t.captures, t.lengthUs, Shown(measured), Shown(offsets[i]),
                          Shown(measured - offsets[i]));
    }
    return kExitOk;
}

}  // namespace bench_tool
