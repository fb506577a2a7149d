/*
 * Takes the resident page count, the second field of statm, and scales it by the page size: 2500
 * pages of 4096 bytes give 10000.
 */
#include "resident_memory.h"

#include <unistd.h>

#include <cstdio>

namespace soak {

long ResidentMemoryKb() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (f == nullptr) return 0;
    long size = 0, resident = 0;
    const int read = std::fscanf(f, "%ld %ld", &size, &resident);
    std::fclose(f);
    if (read != 2) return 0;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

}  // namespace soak
