#include "station/return_codes.h"

#include <cstring>
#include <string>

#include "DIzevIzi.h"
#include "report/text_format.h"

namespace bench_tool {

void ReportFailure(std::ostream& err, const char* call, int code) {
    err << TextFormat("dizevizi: %s returned %d: %s\n", call, code, HXEXT_CodeMeaning(code));
    const char* last = HXEXT_GetDUvedHndlLastErrMsg();
    if (last == nullptr) return;
    // The handle's text buffer holds 1024 characters; never read past it.
    std::string text(last, strnlen(last, 1024));
    if (!text.empty()) err << "dizevizi: tester: " << text << "\n";
}

}  // namespace bench_tool
