// The boundary of every exported function: nothing thrown inside may reach
// the caller. An int thrown is the function's return code (the receiver
// sweeps end a failing step that way); anything else becomes
// HXEXT_ERROR_INTERNAL.
//
//   extern "C" DIZEVIZI_API int DIZEVIZI_CALL HXEXT_Foo(int a) {
//       return dizevizi::ExceptionBarrier([&] { return DoFoo(a); });
//   }
#pragma once

#include <utility>

#include "frame/return_codes.h"

namespace dizevizi {

template <class Body>
int ExceptionBarrier(Body&& body) noexcept {
    try {
        return std::forward<Body>(body)();
    } catch (int code) {
        return code;
    } catch (...) {
        return HXEXT_ERROR_INTERNAL;
    }
}

// For exported functions that return something other than a code: `fallback`
// is returned when anything is thrown.
template <class Result, class Body>
Result ExceptionBarrierOr(Result fallback, Body&& body) noexcept {
    try {
        return std::forward<Body>(body)();
    } catch (...) {
        return fallback;
    }
}

}  // namespace dizevizi
