#include "DIzevIzi.h"
#include "commands/commands.h"
#include "duved.h"
#include "report/text_format.h"
#include "station/return_codes.h"

namespace bench_tool {

namespace {

// The code of a port gain the switch refused.
constexpr int kGainRefused = 21;

// Why the two-port switches always answer the CW setting with a refused
// gain: the library sets the gains of four DUT ports.
const char* RefusalOnTwoPortSwitch(int modelType) {
    if (modelType == 1)
        return "the PB switch has no port gains and refuses each of them; its DUT ports get "
               "the VSG level without a correction";
    if (modelType == 2)
        return "the ET switch has DUT ports 1 and 2 only; their gains are set, those of ports 3 "
               "and 4 are refused";
    return nullptr;
}

}  // namespace

int RunCw(const Options& options, std::ostream& out, std::ostream& err) {
    Station station;
    int status = OpenStation(options.station, 0, station, err);
    if (status != kExitOk) return status;
    station.SetFrequencyMHz(options.cw.freqMHz);

    const int rc = HXEXT_MpsSetVsgCW(0, 0, options.cw.levelDbm);
    double levels[200][4];
    int sent[200], received[200], count = 0;
    double per[200];
    int read = HXEXT_MpsGetRxPerResults(0, levels, sent, received, per, &count);

    duvedHndl& tester = station.tester();
    out << TextFormat("target %.1f dBm, VSG %.1f dBm, %g MHz\n", options.cw.levelDbm,
                      tester.vsgSettings->vsgPort->rfGainDb, options.cw.freqMHz);
    if (read == 0 && count >= 1)
        for (int p = 0; p < station.portCount(); ++p)
            out << TextFormat("port %d: %.2f dBm%s\n", p + 1, levels[0][p],
                              station.modelType() == 1 ? " (VSG level, no port gain)" : "");
    if (rc != 0) {
        ReportFailure(err, "HXEXT_MpsSetVsgCW", rc);
        const char* why =
            rc == kGainRefused ? RefusalOnTwoPortSwitch(station.modelType()) : nullptr;
        if (why != nullptr) err << "dizevizi: " << why << "\n";
        err << "dizevizi: output left off\n";
        return kExitFailure;
    }
    if (read != 0) {
        ReportFailure(err, "HXEXT_MpsGetRxPerResults", read);
        return kExitFailure;
    }
    // The level takes effect when the generator settings are applied.
    tester.vsgSettings->vsgMode = 0;
    tester.vsgSettings->vsgPort->enabled = 1;
    if (tester.vsgSettings->vsgPort->port == HXV_PORT_OFF)
        tester.vsgSettings->vsgPort->port = HXV_PORT_LEFT;
    int applied = tester.SetTx();
    if (applied != 0) {
        ReportFailure(err, "SetTx", applied);
        return kExitFailure;
    }
    out << "output on\n";
    return kExitOk;
}

}  // namespace bench_tool
