// The boundary of every exported function: nothing thrown inside may reach
// the caller. A ProcedureFailure carries the function's return code (the
// receiver sweeps end a failing step that way); anything else, whether the
// library or the tester library threw it (an int included, which could pass
// for one of our codes), becomes HXEXT_ERROR_INTERNAL.
//
//   extern "C" DIZEVIZI_API int DIZEVIZI_CALL HXEXT_Foo(int a) {
//       return dizevizi::ExceptionBarrier([&] { return DoFoo(a); });
//   }
#pragma once

#include <utility>

#include "codes/return_codes.h"

namespace dizevizi {

// Thrown by a procedure to end with `code`.
struct ProcedureFailure {
    int code;
};

template <class Body>
int ExceptionBarrier(Body&& body) noexcept {
    try {
        return std::forward<Body>(body)();
    } catch (const ProcedureFailure& failure) {
        return failure.code;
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
