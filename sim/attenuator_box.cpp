/*
 * Turns requested gains into attenuator steps and computes the repeatable error each channel adds
 * to its nominal gain. Single-channel settings collect in pending_ until RunSetup copies them to
 * channels_, while Apply writes both at once; the one-argument queries read channels_ only.
 */
#include "attenuator_box.h"

#include <cmath>

namespace sim {

namespace {
constexpr double kChannelOffsetDb[4] = {0.12, -0.18, 0.22, -0.07};

bool IsOff(double gainDb) {
    return std::fabs(gainDb - AttenuatorBox::kOffGainDb) < 1e-6;
}
}  // namespace

bool AttenuatorBox::GainInRange(double gainDb) {
    return IsOff(gainDb) || (gainDb >= kMinGainDb && gainDb <= 0.0);
}

bool AttenuatorBox::FreqInRange(double freqMHz) {
    return freqMHz >= kMinFreqMHz && freqMHz <= kMaxFreqMHz;
}

uint8_t AttenuatorBox::IndexForGain(double gainDb) {
    // Off shares index 255 with -127.5 dB, so only requestedGainDb tells the two apart.
    if (IsOff(gainDb)) return 0xFF;
    // Rounds to the nearest step: -32.3 dB gives 64.6, so index 65, which is nominally -32.5 dB.
    long index = std::lround(-gainDb / kStepDb);
    if (index < 0) index = 0;
    if (index > 255) index = 255;
    return static_cast<uint8_t>(index);
}

double AttenuatorBox::ActualGainDb(unsigned ch, double freqMHz, uint8_t index) const {
    double error = kChannelOffsetDb[ch & 3] + 0.08 * std::sin(0.7 * index + ch) +
                   0.05 * std::cos(freqMHz / 97.0 + ch);
    return -kStepDb * index + errorScale_ * error;
}

void AttenuatorBox::StageGain(unsigned ch, double gainDb) {
    pending_[ch].requestedGainDb = gainDb;
    pending_[ch].index = IndexForGain(gainDb);
}

void AttenuatorBox::Apply(unsigned ch, double freqMHz, double gainDb) {
    Channel c;
    c.freqMHz = freqMHz;
    c.requestedGainDb = gainDb;
    c.index = IndexForGain(gainDb);
    // pending_ is written too, otherwise the next RunSetup would bring back older staged values.
    channels_[ch] = pending_[ch] = c;
}

double AttenuatorBox::ActualGainDb(unsigned ch) const {
    const Channel& c = channels_[ch];
    return ActualGainDb(ch, c.freqMHz, c.index);
}

double AttenuatorBox::GainErrorDb(unsigned ch) const {
    const Channel& c = channels_[ch];
    if (IsOff(c.requestedGainDb)) return 0.0;
    return ActualGainDb(ch) - c.requestedGainDb;
}

}  // namespace sim
