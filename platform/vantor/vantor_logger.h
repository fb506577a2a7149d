// Stand-in for the support library's logger registry: a logger is a name with
// an identifier.
#pragma once

#include "vantor_export.h"

extern "C" {
// Registers (or finds) the logger `name`; its identifier goes to *id. 0 on success.
VANTOR_API int LOGGER_CreateLogger(const char* name, int* id, int flags);
// Number of loggers registered in this process.
VANTOR_API int LOGGER_LoggerCount(void);
}
