// Return codes of the exported HXEXT_* functions: named once in the public
// header. Negative values other than HXEXT_ERROR_INTERNAL are switch-layer
// codes (codes/ruvor_errors.h) passed through unchanged.
#pragma once

#include "DIzevIzi.h"
