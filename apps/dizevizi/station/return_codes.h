// What the library's return codes mean, for the messages of the tool.
#pragma once

#include <ostream>

namespace bench_tool {

// The meaning of a code of the library's return-code table, or of a switch
// layer code passed through; a neutral text for codes no table has.
const char* ReturnCodeMeaning(int code);

// The code's name ("HXEXT_ERROR_CAPTURE"); empty for codes no table has.
const char* ReturnCodeName(int code);

// Prints "dizevizi: <call> returned <code>: <meaning>" and, when the tester
// handle has one, its last error text on the next line; notes the failure
// in the run under way.
void ReportFailure(std::ostream& err, const char* call, int code);

}  // namespace bench_tool
