#pragma once
// Export macro of the timer and logger stand-ins.
#if defined(_WIN32)
#if defined(VANTOR_BUILD)
#define VANTOR_API __declspec(dllexport)
#else
#define VANTOR_API __declspec(dllimport)
#endif
#else
#define VANTOR_API __attribute__((visibility("default")))
#endif
