// Memory soak: a station runs its cycle (detection, receiver sweep, read-back,
// TX capture sequence, single capture) on one simulated tester for N cycles
// on the virtual clock, as a production station does for months. Fails when
// the resident memory at the end exceeds that after the first tenth of the
// run by more than 5 %, or when a cycle does not succeed.
//
//   station_soak [cycles]      (default 5000)
#include <cstdio>
#include <cstdlib>
#include <string>

#include "DIzevIzi.h"
#include "os_clock.h"
#include "resident_memory.h"
#include "simulated_tester.h"

namespace {

constexpr double kAllowedGrowth = 0.05;

// One station cycle; the first failing call's name, or null.
const char* Cycle(sim::SimulatedTester& tester) {
    if (HXEXT_Init(&tester) != 0) return "HXEXT_Init";
    int model = 0;
    char serial[64];
    if (HXEXT_MpsInitialize(&model, serial, sizeof serial) != 0) return "HXEXT_MpsInitialize";

    const int segment = 0, packets = 200, dutPort = 2;  // RUVOR_PORT_1
    const double start = -86.0, stop = -95.0;
    double step = 1.0;
    if (HXEXT_MpsRxPer_ET(&segment, &start, &stop, &step, &packets, &dutPort, 1, -25.0, nullptr,
                          false) != 0)
        return "HXEXT_MpsRxPer_ET";
    double level[200][4], power1[200], power2[200], per[200];
    int sent[200], received[200], steps = 0;
    if (HXEXT_MpsGetRxPerResults_ET(0, level, sent, received, power1, power2, per, &steps) != 0 ||
        steps != 10)
        return "HXEXT_MpsGetRxPerResults_ET";

    const double expected[] = {15.0, 12.0};
    const int captureUs[] = {300, 200}, zero[] = {0, 0}, count[] = {1, 2};
    tester.vsaSettings->vsaPort->enabled = 1;
    if (HXEXT_MpsTxSequenceBuild(expected, captureUs, zero, zero, count, 2, dutPort, -20.0) != 0)
        return "HXEXT_MpsTxSequenceBuild";
    if (HXEXT_MpsInitiateCapture() != 0) return "HXEXT_MpsInitiateCapture";
    if (HXEXT_MpsFinishCapture() != 0) return "HXEXT_MpsFinishCapture";
    if (HXEXT_VsaSingleCapture(15.0, 0.001, 6, 0.0, 0) != 0) return "HXEXT_VsaSingleCapture";
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    const long cycles = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 5000;
    if (cycles < 10) {
        std::fprintf(stderr, "usage: station_soak [cycles >= 10]\n");
        return 2;
    }
    // The first line printed and the first read of the memory figure page in
    // the C library's formatting code, which counts as resident too: done
    // before the loop, so the figures compare the station's own memory.
    std::printf("station soak: %ld cycles\n", cycles);
    soak::ResidentMemoryKb();
    OsUseVirtualClock(1000000);
    sim::SimulatedTester tester(sim::Bench::et());
    long afterTenthKb = 0;
    for (long c = 1; c <= cycles; ++c) {
        if (const char* failed = Cycle(tester)) {
            std::fprintf(stderr, "cycle %ld: %s failed\n", c, failed);
            return 1;
        }
        if (c == cycles / 10) afterTenthKb = soak::ResidentMemoryKb();
    }
    const long endKb = soak::ResidentMemoryKb();
    if (afterTenthKb <= 0 || endKb <= 0) {
        std::fprintf(stderr, "resident memory cannot be read on this system\n");
        return 1;
    }
    const double growth = static_cast<double>(endKb - afterTenthKb) / afterTenthKb;
    std::printf("%ld cycles: resident %ld kB after %ld cycles, %ld kB at the end (%+.1f %%)\n",
                cycles, afterTenthKb, cycles / 10, endKb, 100.0 * growth);
    std::fflush(stdout);
    if (growth > kAllowedGrowth) {
        std::fprintf(stderr, "resident memory grew by more than %.0f %%\n", 100.0 * kAllowedGrowth);
        return 1;
    }
    return 0;
}
