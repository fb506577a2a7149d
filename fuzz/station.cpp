// A whole station session through the exported functions on replies from
// the input: detection from the version text and the serial number, the
// driver's connect, a receiver PER sweep and its results, the attenuation
// and CW settings and a TX capture sequence.
//
// Input: reply lines (fuzz_tester.h) in the order the library asks: the
// version text first, then (unless it shows a PB) the serial number, then
// one per command.
#include <cstdint>

#include "frame/library_state.h"
#include "fuzz_tester.h"
#include "procedures/library_reset.h"
#include "station_session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    dizevizi::LibraryResetForTests();
    FuzzTester tester(data, size);
    FuzzStationSession(tester);
    dizevizi::LibraryResetForTests();
    return 0;
}
