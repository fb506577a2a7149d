// Arguments for the exported functions out of a fuzz input: mostly values a
// test program passes, sometimes one of those that callers and instruments
// get wrong (NaN, infinities, huge, negative, just past a limit).
#pragma once

#include <cstdint>

#include "fuzz_input.h"

// A level, gain, offset or time: a 0.25 grid in [low, high], or now and then
// -999.0, 0.0, -0.0, NaN, an infinity, a huge value or the smallest one.
double FuzzNumber(FuzzInput& in, double low, double high);

// A count in [0, typicalMax], or now and then -1, typicalMax + 1, the int
// limits or a value far above.
int FuzzCount(FuzzInput& in, int typicalMax);

// A port identifier: the four switch ports mostly, sometimes off (1), the
// aux port (4), 0, a negative one or one far out.
int FuzzPort(FuzzInput& in);
