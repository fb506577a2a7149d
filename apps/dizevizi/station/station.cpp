#include "station/station.h"

#include <cstring>

#include "DIzevIzi.h"
#include "simulated_tester.h"
#include "station/return_codes.h"

namespace bench_tool {

const std::vector<std::string>& StationModelNames() {
    static const std::vector<std::string> names = {"none", "pb", "et", "mimo", "zelb"};
    return names;
}

const char* ModelTypeName(int modelType) {
    switch (modelType) {
        case HXEXT_MODEL_PB:
            return "PB switch";
        case HXEXT_MODEL_ET:
            return "ET switch";
        case HXEXT_MODEL_ZELB:
            return "Zelb adapter";
        case HXEXT_MODEL_MIMO:
            return "four-port MIMO hardware";
        default:
            return "none";
    }
}

Station::Station() = default;
Station::~Station() = default;

int Station::Create(const StationOptions& options, int segment, std::ostream& err,
                    const TesterMaker& make) {
    sim::Bench bench = sim::Bench::et();  // also for a name no preset has
    sim::Bench::Preset(options.model, bench);
    bench.seed = options.seed;
    bench.latencyMs = options.latencyMs;
    bench.realTime = options.realtime;
    // One value sets every port, a list the ports one by one; each becomes the
    // port's offset from the reference receiver of the segment.
    const std::vector<double>& wanted = options.dutSensitivity;
    for (size_t p = 0; p < bench.dut.size(); ++p) {
        if (wanted.empty() || (wanted.size() > 1 && p >= wanted.size())) break;
        bench.dut[p].sensitivityOffsetDb = 0.0;
        bench.dut[p].sensitivityOffsetDb =
            wanted[wanted.size() == 1 ? 0 : p] -
            bench.SensitivityDbm(static_cast<int>(p), static_cast<unsigned>(segment));
    }
    latencyMs_ = options.latencyMs;
    tester_ = make ? make(bench) : std::make_unique<sim::SimulatedTester>(bench);
    int rc = HXEXT_Init(tester_.get());
    if (rc != 0) ReportFailure(err, "HXEXT_Init", rc);
    return rc;
}

int Station::Detect(std::ostream& err) {
    char serial[1024] = {0};
    int model = 0;
    int rc = HXEXT_MpsInitialize(&model, serial, static_cast<int>(sizeof serial));
    serial[sizeof serial - 1] = '\0';
    modelType_ = model;
    serial_ = serial;
    if (rc != 0) ReportFailure(err, "HXEXT_MpsInitialize", rc);
    return rc;
}

duvedHndl& Station::tester() {
    return *tester_;
}

const sim::Bench& Station::bench() const {
    return tester_->bench();
}

int Station::portCount() const {
    return modelType_ == HXEXT_MODEL_PB || modelType_ == HXEXT_MODEL_ET ? 2 : 4;
}

SweepKind Station::sweepKind() const {
    if (modelType_ == HXEXT_MODEL_PB) return SweepKind::PB;
    if (modelType_ == HXEXT_MODEL_ET) return SweepKind::ET;
    return SweepKind::Generic;
}

std::vector<double> Station::PacketUs() const {
    std::vector<double> us;
    for (const sim::WaveSegment& s : bench().segments) us.push_back(s.airtimeUs + s.gapUs);
    return us;
}

void Station::SetFrequencyMHz(double freqMHz) {
    tester_->vsgSettings->rfFreqHz = freqMHz * 1e6;
    tester_->vsaSettings->rfFreqHz = freqMHz * 1e6;
}

}  // namespace bench_tool
