#include "DIzevIzi.h"
#include "commands/commands.h"
#include "duved.h"
#include "report/text_format.h"
#include "station/return_codes.h"

namespace bench_tool {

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
            out << TextFormat("port %d: %.2f dBm\n", p + 1, levels[0][p]);
    if (rc != 0) {
        ReportFailure(err, "HXEXT_MpsSetVsgCW", rc);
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
