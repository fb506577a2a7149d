#include "station/return_codes.h"

#include <cstring>
#include <string>

#include "DIzevIzi.h"
#include "report/text_format.h"

namespace bench_tool {

namespace {

struct CodeMeaning {
    int code;
    const char* meaning;
};

// The library's table, then the codes of the switch layer.
constexpr CodeMeaning kMeanings[] = {
    {0, "success"},
    {1, "no output buffer, or it is too small"},
    {2, "no tester handle"},
    {3, "the switch hardware was not identified"},
    {4, "the library is not initialised"},
    {5, "applying the tester settings failed"},
    {6, "a capture failed or produced no data"},
    {8, "the Zelb adapter could not be enabled"},
    {9, "the Zelb switch capture could not be set up"},
    {10, "the hardware is not a Zelb adapter, or it refused the attenuation"},
    {11, "the switch driver could not connect to the hardware"},
    {12, "the VSG port of the tester is switched off"},
    {13, "the switch refused the VSG wave or segment operation"},
    {14, "a sequence step could not be added"},
    {15, "the PER test index is beyond the tests of the last run"},
    {16, "the number of PER tests is 0 or more than 30"},
    {17, "a PER test has more than 200 power steps"},
    {18, "all PER tests together have more than 256 power steps"},
    {19, "the highest power level is above what the attached model can produce"},
    {20, "the power range plus the spread of the port offsets is too wide"},
    {21, "a port attenuation could not be set"},
    {22, "a DUT port power-level offset is out of range (magnitude above 6 dB)"},
    {23, "a TX capture is already initiated"},
    {24, "no TX capture was initiated"},
    {25, "an argument nobody can play (packet count, segment, port, level or time)"},
    {1115, "the receive sequence did not play the whole plan in its time"},
    {-200, "an exception was caught at the library boundary (the library's or the tester's)"},
    {100, "switch layer: the operation is not supported by this model"},
    {-1, "switch layer: the sequence is full, no step was added"},
    {-100, "switch layer: an argument is out of range"},
    {-101, "switch layer: a buffer is null, or there is no tester handle"},
    {-102, "switch layer: not connected, or connecting failed"},
    {-103, "switch layer: no switch driver exists"},
    {-104, "switch layer: creating failed, or the instrument rejected a step table"},
    {-105, "switch layer: a text buffer is too small"},
    {-106, "switch layer: the VSG port of the tester is neither left nor right"},
    {-107, "switch layer: a wait timed out"},
    {-109, "switch layer: the step does not fit the sequence type"},
    {-110, "switch layer: the sequence frequency is missing"},
    {-111, "switch layer: setting a step level failed"},
    {-112, "switch layer: setting a step trigger level failed"},
    {-113, "switch layer: reading a middleware table failed"},
    {-114, "switch layer: loading the waveform failed"},
    {-115, "switch layer: the instrument refused a command or answered a read-back badly"},
};

}  // namespace

const char* ReturnCodeMeaning(int code) {
    for (const CodeMeaning& m : kMeanings)
        if (m.code == code) return m.meaning;
    if (code < 0) return "switch layer error";
    return "an error of the tester library";
}

void ReportFailure(std::ostream& err, const char* call, int code) {
    err << TextFormat("dizevizi: %s returned %d: %s\n", call, code, ReturnCodeMeaning(code));
    const char* last = HXEXT_GetDUvedHndlLastErrMsg();
    if (last == nullptr) return;
    // The handle's text buffer holds 1024 characters; never read past it.
    std::string text(last, strnlen(last, 1024));
    if (!text.empty()) err << "dizevizi: tester: " << text << "\n";
}

}  // namespace bench_tool
