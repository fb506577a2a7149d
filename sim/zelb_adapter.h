// The Zelb multi-port adapter: switches the analyser through a list of DUT
// ports (numbered 1 to 4) during one capture, with a programmable attenuator
// of nominally 17 dB whose real value differs a little per port.
#pragma once

#include <array>
#include <vector>

#include "bench.h"

namespace sim {

class ZelbAdapter {
public:
    static constexpr double kNominalDb = 17.0;
    static constexpr double kMaxDb = 60.0;

    explicit ZelbAdapter(const Bench& bench) : bench_(bench) {}

    bool present() const { return bench_.model == Model::Zelb; }
    bool Enable();
    bool enabled() const { return enabled_; }
    // Sets the attenuation; `actualDb[j]` receives the real value of the
    // j-th port of the last switch capture's list (ports beyond the list in
    // their own order), so entry j belongs to the j-th stretch of the capture.
    bool SetAttenuation(double db, double actualDb[4]);
    // Remembers the port list of a switch capture (ports 0..3).
    void SetSwitchPorts(const std::vector<int>& ports) { switchPorts_ = ports; }
    double ActualDb(int port) const {
        return nominalDb_ + bench_.zelbAttnDeviationDb[static_cast<size_t>(port & 3)];
    }
    void PrintDebug(bool on);

    // A port list terminated by -1; false when it names a port outside 1..4.
    static bool ReadPortList(const int* list, std::vector<int>& ports);

private:
    const Bench& bench_;
    bool enabled_ = false;
    bool debug_ = false;
    double nominalDb_ = kNominalDb;
    std::vector<int> switchPorts_;
};

}  // namespace sim
