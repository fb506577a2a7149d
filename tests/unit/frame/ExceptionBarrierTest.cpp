/*
 * Checks that the exception barrier turns whatever a body throws into a return value. A
 * ProcedureFailure passes its code on, other throws become the internal error code, and the second
 * variant returns a fallback chosen by the caller.
 */
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "frame/exception_barrier.h"

using dizevizi::ExceptionBarrier;
using dizevizi::ExceptionBarrierOr;
using dizevizi::ProcedureFailure;

TEST(ExceptionBarrier, ReturnsTheBodysCodeOrTheFailuresCode) {
    EXPECT_EQ(ExceptionBarrier([] { return 17; }), 17);
    EXPECT_EQ(ExceptionBarrier([]() -> int { throw ProcedureFailure{-107}; }), -107);
    EXPECT_EQ(ExceptionBarrier([]() -> int { throw ProcedureFailure{1115}; }), 1115);
}

// An int may come from the tester library and look like one of our codes.
TEST(ExceptionBarrier, AnythingElseThrownIsTheInternalCode) {
    EXPECT_EQ(ExceptionBarrier([]() -> int { throw 14; }), HXEXT_ERROR_INTERNAL);
    // The same -107 passes through when a ProcedureFailure carries it; the thrown type decides,
    // not the number.
    EXPECT_EQ(ExceptionBarrier([]() -> int { throw -107; }), HXEXT_ERROR_INTERNAL);
    EXPECT_EQ(ExceptionBarrier([]() -> int { throw std::bad_alloc(); }), HXEXT_ERROR_INTERNAL);
    EXPECT_EQ(ExceptionBarrier([]() -> int { throw std::runtime_error("x"); }),
              HXEXT_ERROR_INTERNAL);
    EXPECT_EQ(ExceptionBarrier([]() -> int { throw 2.5; }), HXEXT_ERROR_INTERNAL);
}

TEST(ExceptionBarrier, ValueVariantReturnsTheFallbackOnAnyThrow) {
    // Comparing char pointers with EXPECT_EQ checks the address, so the very same buffer must come
    // back.
    static char fallback[] = "";
    static char text[] = "value";
    EXPECT_EQ(ExceptionBarrierOr<char*>(fallback, [] { return text; }), text);
    EXPECT_EQ(ExceptionBarrierOr<char*>(fallback, []() -> char* { throw 3; }), fallback);
}
