#pragma once
// Export macro of the tester-library stand-in.
#if defined(_WIN32)
#if defined(DUVED_BUILD)
#define DUVED_API __declspec(dllexport)
#else
#define DUVED_API __declspec(dllimport)
#endif
#else
#define DUVED_API __attribute__((visibility("default")))
#endif
