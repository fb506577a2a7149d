// The tool's report of a failing call, with what the library's code table
// says the code means.
#pragma once

#include <ostream>

namespace bench_tool {

// Prints "dizevizi: <call> returned <code>: <meaning>" and, when the tester
// handle has one, its last error text on the next line; notes the failure
// in the run under way.
void ReportFailure(std::ostream& err, const char* call, int code);

}  // namespace bench_tool
