// The one table of the library's return codes: the codes of the HXEXT_*
// functions, then the switch-layer codes they pass through, each with its
// name in the public header and what it means.
#include "DIzevIzi.h"

namespace dizevizi {
namespace {

// One return code with its texts. Both pointers refer to string literals, so they can be handed to
// callers without copying and must not be freed.
struct CodeRow {
    int code;
    const char* name;
    const char* meaning;
};

// The name, the meaning and the listing of a code all come from here, so a new code needs just one
// row. Each value may appear only once, also between the two groups: the search stops at the first
// match, so a second row would be listed but its texts never found. The row order is the order in
// which HXEXT_CodeList reports the codes. Limits quoted in the meanings, such as 30 tests or 256
// steps, are plain text and do not follow a change of the limits themselves.
constexpr CodeRow kCodes[] = {
    {HXEXT_SUCCESS, "HXEXT_SUCCESS", "success"},
    {HXEXT_ERROR_NO_BUFFER, "HXEXT_ERROR_NO_BUFFER", "no output buffer, or it is too small"},
    {HXEXT_ERROR_NO_TESTER, "HXEXT_ERROR_NO_TESTER", "no tester handle"},
    {HXEXT_ERROR_HW_NOT_IDENTIFIED, "HXEXT_ERROR_HW_NOT_IDENTIFIED",
     "the switch hardware was not identified"},
    {HXEXT_ERROR_NOT_INITIALISED, "HXEXT_ERROR_NOT_INITIALISED",
     "the library is not initialised (HXEXT_Init)"},
    {HXEXT_ERROR_TESTER_SETTINGS, "HXEXT_ERROR_TESTER_SETTINGS",
     "applying the tester settings failed, or the tester refused a mode command"},
    {HXEXT_ERROR_CAPTURE, "HXEXT_ERROR_CAPTURE", "a capture failed or produced no data"},
    {HXEXT_ERROR_ZELB_ENABLE, "HXEXT_ERROR_ZELB_ENABLE", "the Zelb adapter could not be enabled"},
    {HXEXT_ERROR_ZELB_SETUP, "HXEXT_ERROR_ZELB_SETUP",
     "the Zelb switch capture could not be set up"},
    {HXEXT_ERROR_NOT_ZELB, "HXEXT_ERROR_NOT_ZELB",
     "the hardware is not a Zelb adapter, or it refused the attenuation"},
    {HXEXT_ERROR_CONNECT, "HXEXT_ERROR_CONNECT",
     "the switch driver could not connect to the hardware"},
    {HXEXT_ERROR_VSG_PORT_OFF, "HXEXT_ERROR_VSG_PORT_OFF",
     "the VSG port of the tester is switched off"},
    {HXEXT_ERROR_VSG_WAVE, "HXEXT_ERROR_VSG_WAVE",
     "the switch refused the VSG wave or segment operation"},
    {HXEXT_ERROR_STEP_ADD, "HXEXT_ERROR_STEP_ADD",
     "a sequence step could not be added, or got no identifier"},
    {HXEXT_ERROR_TEST_INDEX, "HXEXT_ERROR_TEST_INDEX",
     "the PER test index is beyond the tests of the last run"},
    {HXEXT_ERROR_TEST_COUNT, "HXEXT_ERROR_TEST_COUNT",
     "the number of PER tests is 0 or more than 30"},
    {HXEXT_ERROR_STEPS_PER_TEST, "HXEXT_ERROR_STEPS_PER_TEST",
     "a PER test has more than 200 power steps"},
    {HXEXT_ERROR_STEPS_TOTAL, "HXEXT_ERROR_STEPS_TOTAL",
     "all PER tests together have more than 256 power steps"},
    {HXEXT_ERROR_LEVEL_TOO_HIGH, "HXEXT_ERROR_LEVEL_TOO_HIGH",
     "the highest power level is above what the attached model can produce"},
    {HXEXT_ERROR_RANGE_TOO_WIDE, "HXEXT_ERROR_RANGE_TOO_WIDE",
     "the power range plus the spread of the port offsets is too wide"},
    {HXEXT_ERROR_PORT_ATTENUATION, "HXEXT_ERROR_PORT_ATTENUATION",
     "a port attenuation could not be set, or its gain error not read"},
    {HXEXT_ERROR_PORT_OFFSET, "HXEXT_ERROR_PORT_OFFSET",
     "a DUT port power-level offset is out of range (magnitude above 6 dB)"},
    {HXEXT_ERROR_CAPTURE_ACTIVE, "HXEXT_ERROR_CAPTURE_ACTIVE", "a TX capture is already initiated"},
    {HXEXT_ERROR_NO_CAPTURE, "HXEXT_ERROR_NO_CAPTURE", "no TX capture was initiated"},
    {HXEXT_ERROR_UNPLAYABLE, "HXEXT_ERROR_UNPLAYABLE",
     "an argument nobody can play (packet count, segment, port, level or time); nothing was "
     "sent"},
    {HXEXT_ERROR_NOT_BUILT, "HXEXT_ERROR_NOT_BUILT",
     "no TX sequence is built: the last HXEXT_MpsTxSequenceBuild was refused"},
    {HXEXT_ERROR_ROUNDS_OPEN, "HXEXT_ERROR_ROUNDS_OPEN",
     "a run of receiver rounds is open (HXEXT_MpsRxRoundsBegin): only its rounds drive the "
     "instrument; nothing was sent"},
    {HXEXT_ERROR_RX_SEQ_TIMEOUT, "HXEXT_ERROR_RX_SEQ_TIMEOUT",
     "the receive sequence did not play the plan: it did not finish in its wait (30000 ms; "
     "on the PB sweep 30 ms per packet planned), or a step sent another packet count than "
     "planned (such steps are stored as not measured)"},
    {HXEXT_ERROR_STEPS_UNREGULATED, "HXEXT_ERROR_STEPS_UNREGULATED",
     "the switch could not regulate some steps to their levels: they are stored as not "
     "measured, the others were measured"},
    {HXEXT_ERROR_INTERNAL, "HXEXT_ERROR_INTERNAL",
     "an exception was caught at the library boundary (the library's or the tester's)"},
    {RUVOR_NOT_SUPPORTED, "RUVOR_NOT_SUPPORTED",
     "switch layer: the operation is not supported by this model"},
    {RUVOR_ERROR_STEP_TABLE_FULL, "RUVOR_ERROR_STEP_TABLE_FULL",
     "switch layer: the sequence is full, no step was added"},
    {RUVOR_ERROR_INVALID_ARGUMENT, "RUVOR_ERROR_INVALID_ARGUMENT",
     "switch layer: an argument is out of range, or a number for a command is not finite"},
    {RUVOR_ERROR_NULL_POINTER, "RUVOR_ERROR_NULL_POINTER",
     "switch layer: a buffer is null, or there is no tester handle"},
    {RUVOR_ERROR_NOT_CONNECTED, "RUVOR_ERROR_NOT_CONNECTED",
     "switch layer: not connected, or connecting failed"},
    {RUVOR_ERROR_NO_DRIVER, "RUVOR_ERROR_NO_DRIVER", "switch layer: no switch driver exists"},
    {RUVOR_ERROR_CREATE_FAILED, "RUVOR_ERROR_CREATE_FAILED",
     "switch layer: the driver or its sequence could not be created, or the instrument rejected "
     "a downloaded step table"},
    {RUVOR_ERROR_BUFFER_TOO_SMALL, "RUVOR_ERROR_BUFFER_TOO_SMALL",
     "switch layer: a text buffer is shorter than the stored text"},
    {RUVOR_ERROR_VSG_PORT, "RUVOR_ERROR_VSG_PORT",
     "switch layer: the VSG port of the tester is neither left nor right"},
    {RUVOR_ERROR_TIMEOUT, "RUVOR_ERROR_TIMEOUT", "switch layer: a wait of the switch timed out"},
    {RUVOR_ERROR_STEP_TYPE, "RUVOR_ERROR_STEP_TYPE",
     "switch layer: the step does not fit the sequence type"},
    {RUVOR_ERROR_SEQ_FREQUENCY, "RUVOR_ERROR_SEQ_FREQUENCY",
     "switch layer: the sequence frequency is missing or not set"},
    {RUVOR_ERROR_STEP_LEVEL, "RUVOR_ERROR_STEP_LEVEL", "switch layer: setting a step level failed"},
    {RUVOR_ERROR_STEP_TRIGGER, "RUVOR_ERROR_STEP_TRIGGER",
     "switch layer: setting a step trigger level failed"},
    {RUVOR_ERROR_MW_TABLE, "RUVOR_ERROR_MW_TABLE",
     "switch layer: reading a middleware (power regulation) table failed"},
    {RUVOR_ERROR_WAVE_LOAD, "RUVOR_ERROR_WAVE_LOAD",
     "switch layer: loading the waveform or the command file failed"},
    {RUVOR_ERROR_INSTRUMENT, "RUVOR_ERROR_INSTRUMENT",
     "switch layer: the instrument refused a command or operation, or answered a read-back "
     "badly: nothing it reports is a measurement"},
};
// Worked out by the compiler from the array, so it follows when a row is added or removed. The
// cast matches the int in which HXEXT_CodeList counts.
constexpr int kCodeCount = static_cast<int>(sizeof kCodes / sizeof kCodes[0]);

// Stands in for codes without a row. It is kept outside kCodes, so HXEXT_CodeList does not report
// it and the search never compares with its code. That 0 reaches no caller, since the functions
// below take only the two texts from the row they get; a caller recognises an unknown code by the
// name.
constexpr CodeRow kUnknownCode = {0, "HXEXT_UNKNOWN_CODE", "a code the library does not return"};

// Always returns a row, so callers need no null check. The reference is to a constant with static
// storage and stays valid after the call.
const CodeRow& RowOf(int code) {
    // A plain search from the top, which puts no demand on the order or spacing of the code
    // values.
    for (const CodeRow& row : kCodes)
        if (row.code == code) return row;
    return kUnknownCode;
}

}  // namespace
}  // namespace dizevizi

// Gives the same text pointer for the same code each time and never null, whatever number comes
// in. The functions from here on read only compile-time constants, so they need neither HXEXT_Init
// nor a tester and can still explain a code after initialisation has failed. They are defined
// outside the namespace with C linkage, hence the qualified names in their bodies.
extern "C" DIZEVIZI_API const char* DIZEVIZI_CALL HXEXT_CodeName(int code) {
    return dizevizi::RowOf(code).name;
}

extern "C" DIZEVIZI_API const char* DIZEVIZI_CALL HXEXT_CodeMeaning(int code) {
    // Uses the same lookup as HXEXT_CodeName, so the two texts for a code come from the same row,
    // and for an unknown code both come from kUnknownCode.
    return dizevizi::RowOf(code).meaning;
}

// Meant to be usable in two steps: a call with a null buffer returns the number of codes, and a
// second call with a buffer of that size fetches them. The caller owns the buffer, which must have
// room for maxCount values.
extern "C" DIZEVIZI_API int DIZEVIZI_CALL HXEXT_CodeList(int* codes, int maxCount) {
    // Stops at the smaller of maxCount and the table size. With a maxCount of 10 the first ten
    // codes are written; 0 or a negative number writes nothing, and entries of a larger buffer
    // beyond the last code stay as they were.
    if (codes != nullptr)
        for (int i = 0; i < maxCount && i < dizevizi::kCodeCount; ++i)
            codes[i] = dizevizi::kCodes[i].code;
    // This is the size of the whole table, not the number of codes written, so a result above
    // maxCount tells the caller that the list was cut short.
    return dizevizi::kCodeCount;
}
