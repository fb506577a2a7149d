// The station the tool works on: a simulated tester configured from the
// command line, handed to the library, with the switch hardware detected.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "plan/sweep_split.h"

class duvedHndl;
namespace sim {
struct Bench;
class SimulatedTester;
}  // namespace sim

namespace bench_tool {

struct StationOptions {
    std::string model = "et";  // none, pb, et, mimo, zelb
    uint64_t seed = 1;
    unsigned latencyMs = 1;
    // Sensitivity of the DUT ports at the segment used, dBm: one value sets
    // every port, a list sets ports 1, 2, ... one by one; empty: the preset's.
    std::vector<double> dutSensitivity;
    bool realtime = false;
};

// The model names --model takes.
const std::vector<std::string>& StationModelNames();

// "ET switch", "PB switch", ... for a model type of the library.
const char* ModelTypeName(int modelType);

class Station {
public:
    Station();
    ~Station();
    Station(const Station&) = delete;
    Station& operator=(const Station&) = delete;

    // Builds the simulated tester (the DUT sensitivity given for `segment`)
    // and hands it to the library. 0, or the failing code (reported on err).
    // `make` builds a tester of another kind from the bench (benchmarks
    // count the commands that way); empty: a plain simulated tester.
    using TesterMaker = std::function<std::unique_ptr<sim::SimulatedTester>(const sim::Bench&)>;
    int Create(const StationOptions& options, int segment, std::ostream& err,
               const TesterMaker& make = {});
    // Lets the library identify the switch hardware and create its driver.
    // 0, or the failing code (reported on err).
    int Detect(std::ostream& err);

    duvedHndl& tester();
    const sim::Bench& bench() const;
    int modelType() const { return modelType_; }
    const std::string& serial() const { return serial_; }
    // DUT ports the detected hardware serves: 2 (PB, ET) or 4.
    int portCount() const;
    SweepKind sweepKind() const;
    // Airtime plus gap of one packet per waveform segment, us.
    std::vector<double> PacketUs() const;
    unsigned latencyMs() const { return latencyMs_; }
    // Sets the generator and analyser frequency, MHz.
    void SetFrequencyMHz(double freqMHz);

private:
    std::unique_ptr<sim::SimulatedTester> tester_;
    int modelType_ = 0;
    std::string serial_;
    unsigned latencyMs_ = 1;
};

}  // namespace bench_tool
