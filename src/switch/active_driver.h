// The single driver object of the process, shared by the factory and the
// flat functions. Null when none exists; owned by the flat layer.
#pragma once

#include "driver_base/CRuvOr.h"

namespace RuvOr {

extern CRuvOr* activeDriver;

}  // namespace RuvOr
