#include "dut_model.h"

#include <cmath>

namespace sim {

double DutModel::PacketErrorRate(int port, unsigned segment, double levelDbm) const {
    // An unknown segment or port loses every packet.
    if (segment >= bench_.segments.size() || port < 0 || port > 3) return 1.0;
    const DutPort& p = bench_.dut[static_cast<size_t>(port)];
    // Logistic curve in dB: logit(PER) falls linearly with the level.
    const double logitSpan = std::log(9.0) + std::log(99.0);  // 90 % .. 1 %
    // A zero width becomes a near step, avoiding division by zero.
    const double width = p.waterfallDb > 0.0 ? p.waterfallDb / logitSpan : 1e-6;
    // At the sensitivity z = -ln 9, hence 1 / (1 + 9) = 10 %.
    const double z =
        std::log(1.0 / 9.0) - (levelDbm - bench_.SensitivityDbm(port, segment)) / width;
    return 1.0 / (1.0 + std::exp(-z));
}

double DutModel::TransmitPowerDbm(int port) const {
    const DutPort& p = bench_.dut[static_cast<size_t>(port & 3)];
    return p.txPowerDbm + p.txErrorDb;
}

double DutModel::TransmitPowerDbm(int port, size_t step) const {
    const DutPort& p = bench_.dut[static_cast<size_t>(port & 3)];
    if (step >= p.txStepPowerDbm.size()) return TransmitPowerDbm(port);
    return p.txStepPowerDbm[step] + p.txErrorDb;
}

}  // namespace sim
