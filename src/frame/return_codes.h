// Return codes of the exported HXEXT_* functions. Negative values other than
// HXEXT_ERROR_INTERNAL are switch-layer codes (ruvor/ruvor_errors.h) passed
// through unchanged.
#pragma once

namespace dizevizi {

enum : int {
    HXEXT_SUCCESS = 0,
    HXEXT_ERROR_NO_BUFFER = 1,          // output buffer null or too small (GetVersion)
    HXEXT_ERROR_NO_TESTER = 2,          // no tester handle
    HXEXT_ERROR_HW_NOT_IDENTIFIED = 3,  // switch hardware not identified
    HXEXT_ERROR_NOT_INITIALISED = 4,    // HXEXT_Init has not succeeded
    HXEXT_ERROR_TESTER_SETTINGS = 5,    // applying the tester settings failed
    HXEXT_ERROR_CAPTURE = 6,            // a capture failed or produced no data
    HXEXT_ERROR_ZELB_ENABLE = 8,        // the Zelb adapter could not be enabled
    HXEXT_ERROR_ZELB_SETUP = 9,         // the Zelb switch capture could not be set up
    HXEXT_ERROR_NOT_ZELB = 10,          // not a Zelb adapter, or it refused the attenuation
    HXEXT_ERROR_CONNECT = 11,           // the switch driver could not connect
    HXEXT_ERROR_VSG_PORT_OFF = 12,      // the VSG port of the tester is switched off
    HXEXT_ERROR_VSG_WAVE = 13,          // the switch refused the VSG wave or segment operation
    HXEXT_ERROR_STEP_ADD = 14,          // a sequence step could not be added
    HXEXT_ERROR_TEST_INDEX = 15,        // PER test index beyond the tests of the last run
    HXEXT_ERROR_TEST_COUNT = 16,        // number of PER tests 0 or more than 30
    HXEXT_ERROR_STEPS_PER_TEST = 17,    // a PER test has more than 200 power steps
    HXEXT_ERROR_STEPS_TOTAL = 18,       // all PER tests together have more than 256 steps
    HXEXT_ERROR_LEVEL_TOO_HIGH = 19,    // highest level above what the model can produce
    HXEXT_ERROR_RANGE_TOO_WIDE = 20,    // level range plus port offset spread too wide
    HXEXT_ERROR_PORT_ATTENUATION = 21,  // a port attenuation could not be set
    HXEXT_ERROR_PORT_OFFSET = 22,       // a DUT port power-level offset out of range
    HXEXT_ERROR_CAPTURE_ACTIVE = 23,    // a TX capture is already initiated
    HXEXT_ERROR_NO_CAPTURE = 24,        // no TX capture was initiated
    // An argument nobody can play: a negative packet count, a segment outside
    // 0..31, a DUT port mask without a port or with bits above port 4, a
    // level, trigger level, frequency or attenuation that is not a finite
    // number, a TX step whose level, capture time or count cannot be played.
    // Nothing is sent and nothing changes.
    HXEXT_ERROR_UNPLAYABLE = 25,
    // The receive sequence did not play the whole plan: it did not finish
    // within its time, or a step sent fewer packets than planned. The
    // counters read back are stored all the same.
    HXEXT_ERROR_RX_SEQ_TIMEOUT = 1115,
    // An exception reached the boundary of an exported function: the
    // library's own (std::bad_alloc, ...) or anything the tester library threw
    // from one of its operations, an int included. Outside the switch-layer
    // range so that it is never mistaken for a passed-through switch code.
    HXEXT_ERROR_INTERNAL = -200,
};

}  // namespace dizevizi
