// ET sequences end to end on replies from the input: step adds, the power
// regulation's four-channel setups at load, the download check, trigger
// levels, the waits, the result read-back at stop and every result getter
// (sequence_run.h).
//
// Input: the first byte chooses the sequence (sequence_run.h); the rest are
// reply lines, one per command. The connect is answered by fixed replies.
#include <cstdint>
#include <memory>

#include "channel/logger_switch.h"
#include "codes/ruvor_errors.h"
#include "drivers/et/CRuvOr_ET.h"
#include "fuzz_tester.h"
#include "sequence_run.h"

using namespace RuvOr;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    FuzzTester tester(data + 1, size - 1);
    // Box 7 and detector 5 under HXEX0001; a calibration version above 2.
    tester.Prepend({"1", "1,9,7,HXEX0001,1,2,3,4,5,6,7", "1,4,5,HXEX0001,0,PD", "....\x03\x01"});

    auto et = std::make_unique<CRuvOr_ET>();
    EtLoggerSwitch().on = FuzzLogAllowed();
    et->LogLevelSet(2);
    if (et->Connect("HXEX0001", &tester) != RUVOR_SUCCESS) __builtin_trap();

    FuzzSequenceRun(*et, data[0]);
    EtLoggerSwitch().on = false;
    return 0;
}
