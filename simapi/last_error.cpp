#include "last_error.h"

#include <cstdarg>
#include <cstdio>

#include "locale_free_format.h"

namespace simapi {

namespace {
char lastError[512] = "";
}

void ClearLastError() {
    lastError[0] = '\0';
}

int Fail(int code, const char* format, ...) {
    va_list args;
    va_start(args, format);
    locale_free::Vsnprintf(lastError, sizeof lastError, format, args);
    va_end(args);
    return code;
}

const char* LastError() {
    return lastError;
}

}  // namespace simapi
