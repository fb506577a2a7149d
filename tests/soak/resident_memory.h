// Resident memory of this process.
#pragma once

namespace soak {

// Resident set size in kB (from /proc/self/statm); 0 where it cannot be read.
long ResidentMemoryKb();

}  // namespace soak
