#include "station/return_codes.h"

#include <cstring>
#include <string>

#include "DIzevIzi.h"
#include "record/run_record.h"
#include "report/text_format.h"

namespace bench_tool {

void ReportFailure(std::ostream& err, const char* call, int code) {
    // Names and meanings come from the library's one code table.
    const char* meaning = HXEXT_CodeMeaning(code);
    err << TextFormat("dizevizi: %s returned %d: %s\n", call, code, meaning);
    const char* last = HXEXT_GetDUvedHndlLastErrMsg();
    // The handle's text buffer holds 1024 characters; never read past it.
    const std::string text = last != nullptr ? std::string(last, strnlen(last, 1024)) : "";
    RecordFailure(call, code, HXEXT_CodeName(code), meaning, text);
    if (!text.empty()) err << "dizevizi: tester: " << text << "\n";
}

}  // namespace bench_tool
