// One whole sequence through a driver's operations, for the sequence
// harnesses: create, step adds, load, enter, trigger level, start, the wait
// of the sequence side, stop, every result getter (steps 0 to one past the
// last, so the refusals run too), exit, delete and reset.
#pragma once

#include <cstdint>

#include "driver_base/CRuvOr.h"

// `choice` (the first input byte of a sequence harness): bit 0 transmit or
// receive, bits 1-3 the number of steps less one, bit 4 the instrument port
// (RUVOR_PORT_2 when set, else RUVOR_PORT_1).
void FuzzSequenceRun(RuvOr::CRuvOr& drv, uint8_t choice);
