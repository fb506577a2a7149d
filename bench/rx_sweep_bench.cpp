// Receiver PER sweeps through the exported functions, each filling the
// model's step table: the generic sweep on the four-port MIMO hardware (four
// entries of 64 steps: 256 records), the ET sweep (one entry of 127 steps per
// port, each behind its lead-in step: 256 records) and the PB sweep (127
// steps behind the lead-in: 128 records). Every iteration plans, builds,
// loads, plays and reads back the whole sweep.
#include <vector>

#include "bench_station.h"

namespace bench {
namespace {

constexpr int kSegment = 0;  // 6 Mb/s, sensitivity near -91 dBm
constexpr int kPackets = 50;
constexpr double kStart = -85.0;
constexpr double kStepDb = 0.1;

// Parallel arrays of a sweep with `entries` entries of `steps` steps each.
struct SweepArrays {
    SweepArrays(int entries, int steps, std::vector<int> ports)
        : segment(entries, kSegment),
          packets(entries, kPackets),
          start(entries, kStart),
          stop(entries, kStart - kStepDb * (steps - 1)),
          step(entries, kStepDb),
          ports(std::move(ports)) {}
    int count() const { return static_cast<int>(segment.size()); }

    std::vector<int> segment, packets;
    std::vector<double> start, stop, step;
    std::vector<int> ports;  // port identifiers (PB, ET) or port masks (generic)
};

using Reader = int (*)(int, double (*)[4], int*, int*, double*, int*);

int ReadGeneric(int test, double (*level)[4], int* sent, int* received, double* per, int* steps) {
    return HXEXT_MpsGetRxPerResults(test, level, sent, received, per, steps);
}
int ReadPb(int test, double (*level)[4], int* sent, int* received, double* per, int* steps) {
    double power1[200], power2[200];
    return HXEXT_MpsGetRxPerResults_PB(test, level, sent, received, power1, power2, per, steps);
}
int ReadEt(int test, double (*level)[4], int* sent, int* received, double* per, int* steps) {
    double power1[200], power2[200];
    return HXEXT_MpsGetRxPerResults_ET(test, level, sent, received, power1, power2, per, steps);
}

// Reads every entry back; the total of steps read, or -1 when a read fails.
int ReadAll(Reader read, int entries) {
    double level[200][4];
    int sent[200], received[200], steps = 0, total = 0;
    double per[200];
    for (int i = 0; i < entries; ++i) {
        if (read(i, level, sent, received, per, &steps) != 0) return -1;
        total += steps;
        benchmark::DoNotOptimize(per[0]);
    }
    return total;
}

template <typename Sweep>
void RunSweeps(benchmark::State& state, const sim::Bench& preset, SweepArrays& a, Reader read,
               Sweep sweep) {
    Station station(state, preset);
    if (!station.ok()) return;
    for (auto _ : state) {
        if (!Expect(state, "sweep", sweep(a))) break;
        const int steps = ReadAll(read, a.count());
        if (!Expect(state, "steps read back", steps, static_cast<int>(state.range(0)))) break;
    }
    state.counters["steps"] = static_cast<double>(state.range(0));
}

void BM_EtSweepFullTable(benchmark::State& state) {
    SweepArrays a(2, 127, {kPort1, kPort2});
    RunSweeps(state, sim::Bench::et(), a, ReadEt, [](SweepArrays& s) {
        return HXEXT_MpsRxPer_ET(s.segment.data(), s.start.data(), s.stop.data(), s.step.data(),
                                 s.packets.data(), s.ports.data(), s.count(), -25.0, nullptr,
                                 false);
    });
}
BENCHMARK(BM_EtSweepFullTable)->Arg(254)->Unit(benchmark::kMillisecond);

void BM_MimoGenericSweepFullTable(benchmark::State& state) {
    SweepArrays a(4, 64, {0x1, 0x2, 0x4, 0x8});
    RunSweeps(state, sim::Bench::mimo(), a, ReadGeneric, [](SweepArrays& s) {
        return HXEXT_MpsRxPer(s.segment.data(), s.start.data(), s.stop.data(), s.step.data(),
                              s.packets.data(), s.ports.data(), s.count());
    });
}
BENCHMARK(BM_MimoGenericSweepFullTable)->Arg(256)->Unit(benchmark::kMillisecond);

void BM_PbSweepFullTable(benchmark::State& state) {
    SweepArrays a(1, 127, {kPort1});
    RunSweeps(state, sim::Bench::pb(), a, ReadPb, [](SweepArrays& s) {
        return HXEXT_MpsRxPer_PB(s.segment.data(), s.start.data(), s.stop.data(), s.step.data(),
                                 s.packets.data(), s.ports.data(), s.count(), -40.0, false);
    });
}
BENCHMARK(BM_PbSweepFullTable)->Arg(127)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bench
