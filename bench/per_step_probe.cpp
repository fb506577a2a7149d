/*
 * Plays single receiver probes and times them on the station's clock. StartProbes turns the
 * generator on before the first probe; each Probe then sets its level, plays, waits and stops. A
 * failed call ends a probe at once and leaves `stationMs` unchanged.
 */
#include "per_step_probe.h"

#include <string>

#include "DIzevIzi.h"
#include "duved.h"
#include "os_clock.h"

namespace bench_probe {

bool SetProbeLevel(bench_tool::Station& station, double levelDbm, double generatorDbm,
                   double freqMHz) {
    duvedHndl& t = station.tester();
    switch (station.sweepKind()) {
        case bench_tool::SweepKind::PB:
            t.vsgSettings->vsgPort->rfGainDb = levelDbm;
            return t.SetTx() == 0;
        case bench_tool::SweepKind::ET: {
            // The gain makes up the difference to the held generator: -85 dBm with the generator
            // at -25 dBm needs -60 dB.
            double gain = levelDbm - generatorDbm;
            return HXEXT_MpsSetAttn(freqMHz, 2, &gain) == 0;
        }
        case bench_tool::SweepKind::Generic:
            break;
    }
    return HXEXT_MpsSetVsgCW(0, 0, levelDbm) == 0;
}

bool StartProbes(bench_tool::Station& station, double generatorDbm) {
    duvedHndl& t = station.tester();
    t.vsgSettings->vsgPort->port = HXV_PORT_LEFT;
    t.vsgSettings->vsgPort->enabled = 1;
    t.vsgSettings->vsgPort->rfGainDb = generatorDbm;
    return t.SetTx() == 0;
}

bool Probe(bench_tool::Station& station, int segment, int packets, double levelDbm,
           double generatorDbm, double freqMHz, double& stationMs) {
    duvedHndl& t = station.tester();
    const uint64_t start = OsMonotonicMs();
    if (!SetProbeLevel(station, levelDbm, generatorDbm, freqMHz)) return false;
    if (HXEXT_VsgSingleSegmentPlay(static_cast<unsigned>(segment), packets) != 0) return false;
    const double airtimeMs = packets * station.PacketUs()[static_cast<size_t>(segment)] / 1000.0;
    // Adding 0.999 before the cast rounds up to whole milliseconds: 100.2 ms sleeps 101, 100.0 ms
    // sleeps 100.
    OsSleep(static_cast<unsigned>(airtimeMs + 0.999));
    int status = 0;
    while (!t.TxDone(&status)) OsSleep(kLoopPollMs);
    if (HXEXT_VsgSingleSegmentStop() != 0) return false;
    // Stands for reading the DUT's counters, so it belongs inside the measured time.
    OsSleep(station.latencyMs());
    stationMs = static_cast<double>(OsMonotonicMs() - start);
    return true;
}

}  // namespace bench_probe
