// PB driver waits: the end-of-capture query and TxDone answered from the
// input, through connect, both waits and the register read-modify-writes of
// arming, running and stopping a sequence.
//
// Input: one reply line per command (TxDone takes a line too, see
// fuzz_tester.h). The third line answers the device list of the connect;
// "-1" there makes it a PB.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "channel/logger_switch.h"
#include "codes/ruvor_errors.h"
#include "drivers/pb/CRuvOr_PB.h"
#include "fuzz_tester.h"
#include "os_clock.h"

using namespace RuvOr;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzTester tester(data, size);
    auto pb = std::make_unique<CRuvOr_PB>();
    PbLoggerSwitch().on = FuzzLogAllowed();
    pb->LogLevelSet(1);
    if (pb->Connect("PB0042", &tester) != RUVOR_SUCCESS) {
        PbLoggerSwitch().on = false;
        return 0;
    }

    // Bounded by the virtual clock whatever the replies say.
    const uint64_t before = OsMonotonicMs();
    const int capture = pb->VsaCaptureWait(10, 500);
    if (capture != RUVOR_SUCCESS && capture != RUVOR_ERROR_TIMEOUT) std::abort();
    const int transmit = pb->VsgTransmitWait(7, 300);
    if (transmit != RUVOR_SUCCESS && transmit != RUVOR_ERROR_TIMEOUT) std::abort();
    if (OsMonotonicMs() - before > 500 + 10 + 300 + 7) std::abort();

    PB_HwControl& hw = pb->hw;
    hw.VsaSeqArm();
    hw.VsaSeqRun(true);
    hw.VsaSeqRun(false);
    hw.VsaSeqDisarm();
    hw.seqType = PB_SEQ_RX;
    hw.stepCount = 3;
    hw.VsgSeqArm();
    hw.VsgSeqRun(true);
    hw.VsgSeqRun(false);
    hw.VsgSeqDisarm();
    hw.TestPortSelect(RUVOR_PORT_2);
    hw.SegmentPlay(5, 2);
    hw.SegmentStop();
    PbLoggerSwitch().on = false;
    return 0;
}
