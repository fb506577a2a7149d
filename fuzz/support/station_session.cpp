// The station session the whole-station harnesses run: detection, receiver
// PER sweeps of every kind and their results, the attenuation and CW
// settings and a TX capture sequence, through the exported functions.
#include "station_session.h"

#include "DIzevIzi.h"

void FuzzStationSession(duvedHndl& tester) {
    HXEXT_Init(&tester);
    int model = 0;
    char serial[16];
    // Only detection is checked; after it each call runs even when an earlier one failed.
    if (HXEXT_MpsInitialize(&model, serial, sizeof serial) == 0) {
        const int segment[] = {0, 1};
        const double start[] = {-60.0, -75.0};
        // Entry 0 sweeps down and entry 1 up, both with a positive step because the step is a
        // magnitude.
        const double stop[] = {-70.0, -65.0};
        double step[] = {5.0, 5.0};
        const int packets[] = {100, 50};
        const int mask[] = {0x3, 0xF};
        HXEXT_MpsRxPer(segment, start, stop, step, packets, mask, 2);
        // 200 rows match the most steps one test may have, so the result readers cannot overrun
        // these arrays.
        double levels[200][4];
        int sent[200], received[200], count = 0;
        double per[200];
        HXEXT_MpsGetRxPerResults(0, levels, sent, received, per, &count);
        HXEXT_MpsGetRxPerResults(1, levels, sent, received, per, &count);
        // These are port identifiers (RUVOR_PORT_1 and RUVOR_PORT_2), not bits as in mask.
        const int ports[] = {2, 3};
        double first[200], second[200];
        if (model == 1) {
            HXEXT_MpsRxPer_PB(segment, start, stop, step, packets, ports, 2, -20.0, false);
            HXEXT_MpsGetRxPerResults_PB(0, levels, sent, received, first, second, per, &count);
        } else if (model == 2) {
            double triggerLevelMin = 0.0;
            // Not free-running, so the sweep has ended before its results are read.
            HXEXT_MpsRxPer_ET(segment, start, stop, step, packets, ports, 2, -20.0,
                              &triggerLevelMin, false);
            HXEXT_MpsGetRxPerResults_ET(1, levels, sent, received, first, second, per, &count);
        }

        double gain = 10.0;
        // gain carries the request in and is overwritten on return.
        HXEXT_MpsSetAttn(2412.0, 3, &gain);
        HXEXT_MpsSetVsgCW(0, 0, -40.0);

        const double txLevels[] = {10.0, 5.0, 0.0};
        const int captureUs[] = {100, 200, 50};
        const int gainCode[] = {0, 1, 2};
        const int control[] = {0, 0, 0};
        const int captures[] = {1, 2, 1};
        // The build must come first: it describes the steps that the initiate loads. If the
        // initiate fails, the finish reports that no capture was initiated.
        HXEXT_MpsTxSequenceBuild(txLevels, captureUs, gainCode, control, captures, 3, 2, -20.0);
        HXEXT_MpsInitiateCapture();
        HXEXT_MpsFinishCapture();
        // One value for each of the three steps built above.
        double gainErrors[3];
        HXEXT_DBG_GetVsaSequenceStepGainError(gainErrors, 3);
    }
}
