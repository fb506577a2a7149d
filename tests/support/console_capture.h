// Console output of a piece of test code.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

// Console output written while `action` runs.
inline std::string Console(const std::function<void()>& action) {
    ::testing::internal::CaptureStdout();
    action();
    return ::testing::internal::GetCapturedStdout();
}
