#include "station/return_codes.h"

#include <cstring>
#include <string>

#include "DIzevIzi.h"
#include "record/run_record.h"
#include "report/text_format.h"

namespace bench_tool {

namespace {

struct CodeMeaning {
    int code;
    const char* name;
    const char* meaning;
};

// The library's table, then the codes of the switch layer.
constexpr CodeMeaning kMeanings[] = {
    {HXEXT_SUCCESS, "HXEXT_SUCCESS", "success"},
    {HXEXT_ERROR_NO_BUFFER, "HXEXT_ERROR_NO_BUFFER", "no output buffer, or it is too small"},
    {HXEXT_ERROR_NO_TESTER, "HXEXT_ERROR_NO_TESTER", "no tester handle"},
    {HXEXT_ERROR_HW_NOT_IDENTIFIED, "HXEXT_ERROR_HW_NOT_IDENTIFIED",
     "the switch hardware was not identified"},
    {HXEXT_ERROR_NOT_INITIALISED, "HXEXT_ERROR_NOT_INITIALISED", "the library is not initialised"},
    {HXEXT_ERROR_TESTER_SETTINGS, "HXEXT_ERROR_TESTER_SETTINGS",
     "applying the tester settings failed"},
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
    {HXEXT_ERROR_STEP_ADD, "HXEXT_ERROR_STEP_ADD", "a sequence step could not be added"},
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
     "a port attenuation could not be set"},
    {HXEXT_ERROR_PORT_OFFSET, "HXEXT_ERROR_PORT_OFFSET",
     "a DUT port power-level offset is out of range (magnitude above 6 dB)"},
    {HXEXT_ERROR_CAPTURE_ACTIVE, "HXEXT_ERROR_CAPTURE_ACTIVE", "a TX capture is already initiated"},
    {HXEXT_ERROR_NO_CAPTURE, "HXEXT_ERROR_NO_CAPTURE", "no TX capture was initiated"},
    {HXEXT_ERROR_UNPLAYABLE, "HXEXT_ERROR_UNPLAYABLE",
     "an argument nobody can play (packet count, segment, port, level or time)"},
    {HXEXT_ERROR_NOT_BUILT, "HXEXT_ERROR_NOT_BUILT",
     "no TX sequence is built: the last build was refused"},
    {HXEXT_ERROR_RX_SEQ_TIMEOUT, "HXEXT_ERROR_RX_SEQ_TIMEOUT",
     "the receive sequence did not play the whole plan in its time"},
    {HXEXT_ERROR_STEPS_UNREGULATED, "HXEXT_ERROR_STEPS_UNREGULATED",
     "some steps could not be regulated to their levels: stored as not measured"},
    {HXEXT_ERROR_INTERNAL, "HXEXT_ERROR_INTERNAL",
     "an exception was caught at the library boundary (the library's or the tester's)"},
    {RUVOR_NOT_SUPPORTED, "RUVOR_NOT_SUPPORTED",
     "switch layer: the operation is not supported by this model"},
    {RUVOR_ERROR_STEP_TABLE_FULL, "RUVOR_ERROR_STEP_TABLE_FULL",
     "switch layer: the sequence is full, no step was added"},
    {RUVOR_ERROR_INVALID_ARGUMENT, "RUVOR_ERROR_INVALID_ARGUMENT",
     "switch layer: an argument is out of range"},
    {RUVOR_ERROR_NULL_POINTER, "RUVOR_ERROR_NULL_POINTER",
     "switch layer: a buffer is null, or there is no tester handle"},
    {RUVOR_ERROR_NOT_CONNECTED, "RUVOR_ERROR_NOT_CONNECTED",
     "switch layer: not connected, or connecting failed"},
    {RUVOR_ERROR_NO_DRIVER, "RUVOR_ERROR_NO_DRIVER", "switch layer: no switch driver exists"},
    {RUVOR_ERROR_CREATE_FAILED, "RUVOR_ERROR_CREATE_FAILED",
     "switch layer: creating failed, or the instrument rejected a step table"},
    {RUVOR_ERROR_BUFFER_TOO_SMALL, "RUVOR_ERROR_BUFFER_TOO_SMALL",
     "switch layer: a text buffer is too small"},
    {RUVOR_ERROR_VSG_PORT, "RUVOR_ERROR_VSG_PORT",
     "switch layer: the VSG port of the tester is neither left nor right"},
    {RUVOR_ERROR_TIMEOUT, "RUVOR_ERROR_TIMEOUT", "switch layer: a wait timed out"},
    {RUVOR_ERROR_STEP_TYPE, "RUVOR_ERROR_STEP_TYPE",
     "switch layer: the step does not fit the sequence type"},
    {RUVOR_ERROR_SEQ_FREQUENCY, "RUVOR_ERROR_SEQ_FREQUENCY",
     "switch layer: the sequence frequency is missing"},
    {RUVOR_ERROR_STEP_LEVEL, "RUVOR_ERROR_STEP_LEVEL", "switch layer: setting a step level failed"},
    {RUVOR_ERROR_STEP_TRIGGER, "RUVOR_ERROR_STEP_TRIGGER",
     "switch layer: setting a step trigger level failed"},
    {RUVOR_ERROR_MW_TABLE, "RUVOR_ERROR_MW_TABLE",
     "switch layer: reading a middleware table failed"},
    {RUVOR_ERROR_WAVE_LOAD, "RUVOR_ERROR_WAVE_LOAD", "switch layer: loading the waveform failed"},
    {RUVOR_ERROR_INSTRUMENT, "RUVOR_ERROR_INSTRUMENT",
     "switch layer: the instrument refused a command or answered a read-back badly"},
};

}  // namespace

const char* ReturnCodeMeaning(int code) {
    for (const CodeMeaning& m : kMeanings)
        if (m.code == code) return m.meaning;
    if (code < 0) return "switch layer error";
    return "an error of the tester library";
}

const char* ReturnCodeName(int code) {
    for (const CodeMeaning& m : kMeanings)
        if (m.code == code) return m.name;
    return "";
}

void ReportFailure(std::ostream& err, const char* call, int code) {
    err << TextFormat("dizevizi: %s returned %d: %s\n", call, code, ReturnCodeMeaning(code));
    const char* last = HXEXT_GetDUvedHndlLastErrMsg();
    // The handle's text buffer holds 1024 characters; never read past it.
    const std::string text = last != nullptr ? std::string(last, strnlen(last, 1024)) : "";
    RecordFailure(call, code, ReturnCodeName(code), ReturnCodeMeaning(code), text);
    if (!text.empty()) err << "dizevizi: tester: " << text << "\n";
}

}  // namespace bench_tool
