// The Z21 attenuator box: four channels, each with a frequency and an
// attenuator set in 0.5 dB steps (index 0 = 0 dB ... 255 = -127.5 dB). Every
// channel deviates from its nominal gain by a small, deterministic error that
// depends on the channel, the frequency and the attenuator index.
#pragma once

#include <array>
#include <cstdint>

namespace sim {

class AttenuatorBox {
public:
    static constexpr double kStepDb = 0.5;
    static constexpr double kMinGainDb = -127.5;
    static constexpr double kOffGainDb = -999.0;  // a channel that takes no part
    static constexpr double kMinFreqMHz = 100.0;
    static constexpr double kMaxFreqMHz = 7000.0;

    explicit AttenuatorBox(double errorScale) : errorScale_(errorScale) {}

    struct Channel {
        double freqMHz = 2412.0;
        double requestedGainDb = -32.0;  // as last set (kOffGainDb = off)
        uint8_t index = 0x40;
    };

    // Accepted gains: kMinGainDb..0 and kOffGainDb.
    static bool GainInRange(double gainDb);
    static bool FreqInRange(double freqMHz);
    static uint8_t IndexForGain(double gainDb);
    // Real gain of `ch` with attenuator `index` at `freqMHz`.
    double ActualGainDb(unsigned ch, double freqMHz, uint8_t index) const;

    // Single-channel settings wait for the run-setup command.
    void StageFrequency(unsigned ch, double freqMHz) { pending_[ch].freqMHz = freqMHz; }
    void StageGain(unsigned ch, double gainDb);
    void RunSetup() { channels_ = pending_; }
    // Four-channel setup: applied at once.
    void Apply(unsigned ch, double freqMHz, double gainDb);

    const Channel& channel(unsigned ch) const { return channels_[ch]; }
    // Real gain of a channel as it is set now.
    double ActualGainDb(unsigned ch) const;
    // Real gain minus the requested one (0 for a channel that is off).
    double GainErrorDb(unsigned ch) const;

private:
    double errorScale_;
    std::array<Channel, 4> channels_{};
    std::array<Channel, 4> pending_{};
};

}  // namespace sim
