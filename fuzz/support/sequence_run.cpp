/*
 * Plays one short sequence from start to clean-up and looks at no return code, so a call that
 * fails does not keep the later ones from running on whatever state it left.
 */
#include "sequence_run.h"

#include "codes/ruvor_errors.h"

void FuzzSequenceRun(RuvOr::CRuvOr& drv, uint8_t choice) {
    const bool transmit = (choice & 1) != 0;
    // Between 1 and 8, so at least one step is added: 0x15 gives 3 transmit steps on RUVOR_PORT_2.
    const unsigned steps = ((choice >> 1) & 7u) + 1;
    const int port = (choice & 0x10) != 0 ? RuvOr::RUVOR_PORT_2 : RuvOr::RUVOR_PORT_1;
    unsigned seq = 0;
    drv.SeqCreate(&seq, transmit ? RuvOr::RUVOR_SEQ_TX : RuvOr::RUVOR_SEQ_RX);
    for (unsigned i = 0; i < steps; ++i) {
        unsigned step = 0;
        // Gives each step its own level, from -70.0 up to -17.5 at the eighth.
        const double level = -70.0 + 7.5 * i;
        if (transmit)
            drv.SeqStepAddTx(seq, &step, port, 1, 2, 100, 0, 2412, 4, -20.0, level);
        else
            drv.SeqStepAddRx(seq, &step, port, 1, 100, 0, 0, 3, 2412, 4, -20.0, level);
    }
    drv.SeqLoad(seq);
    drv.SeqEnter(seq);
    drv.SeqDualHeadTestPortSet(seq, port);
    drv.SeqTriggerLevelSet(seq, port, -30.0);
    drv.SeqStart(seq);
    if (transmit)
        drv.VsaCaptureWait(10, 100);
    else
        drv.VsgTransmitWait(10, 100);
    drv.SeqStop(seq);
    // With 3 steps this asks for 0 to 4; the values read are dropped.
    for (unsigned step = 0; step <= steps + 1; ++step) {
        unsigned count = 0;
        double first = 0.0, second = 0.0;
        drv.SeqResultSentGet(seq, step, &count);
        drv.SeqResultReceivedGet(seq, step, &count);
        drv.SeqResultPowerGet(seq, step, &first, &second);
        drv.SeqResultPortGet(seq, step, port, &count);
        drv.SeqStepGainOffsetGet(seq, step, port, &first);
    }
    drv.SeqExit(seq);
    drv.SeqDelete(seq);
    drv.SeqReset();
}
