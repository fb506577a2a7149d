// The C API's last-error text and its exception barrier: every exported
// function clears the text on entry, a failure sets code and text, and
// nothing thrown leaves the library.
#pragma once

#include <new>

#include "DIzevIziSim.h"

namespace simapi {

void ClearLastError();
// Records why the call failed and returns code. `format` is always one of
// ours; values go through the bounded formatter.
int Fail(int code, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;
const char* LastError();

template <class Body>
int Guarded(Body&& body) noexcept {
    try {
        ClearLastError();
        return body();
    } catch (const std::bad_alloc&) {
        return Fail(DZSIM_ERR_INTERNAL, "out of memory");
    } catch (...) {
        return Fail(DZSIM_ERR_INTERNAL, "internal failure");
    }
}

}  // namespace simapi
