#pragma once
// Export macro of the operating-system stand-in.
#if defined(_WIN32)
#if defined(OSCLOCK_BUILD)
#define OSCLOCK_API __declspec(dllexport)
#else
#define OSCLOCK_API __declspec(dllimport)
#endif
#else
#define OSCLOCK_API __attribute__((visibility("default")))
#endif
