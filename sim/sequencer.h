// The instrument's sequencer playing a step table in (virtual) time. A
// receive sequence sends each step's packets one after the other and counts
// the DUTs' answers, drawn packet by packet from the seeded random source; a
// transmit sequence captures each step's bursts for its capture time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "random_source.h"

namespace sim {

// One step as the RF path planned it.
struct PlannedStep {
    uint32_t packets = 0;   // receive: packets to send
    double packetUs = 0.0;  // receive: airtime plus gap of one packet
    // Receive: chance that DUT port p answers a packet; negative = the port
    // takes no part in the step.
    std::array<double, 4> answerChance{{-1.0, -1.0, -1.0, -1.0}};
    std::array<double, 4> portLevelDbm{{-999.0, -999.0, -999.0, -999.0}};
    double generatorLevelDbm = -999.0;
    // Transmit: capture time of the step and the power the analyser sees.
    double captureUs = 0.0;
    double analyserPowerDbm = -999.0;
    // Transmit: the step's bursts reach the trigger threshold; a step that
    // never triggers never completes.
    bool triggers = true;
};

struct StepCounts {
    uint32_t sent = 0;
    uint32_t received = 0;  // packets every taking-part port answered
    std::array<uint32_t, 4> portReceived{{0, 0, 0, 0}};
};

class Sequencer {
public:
    enum class Kind { None, Receive, Transmit };

    explicit Sequencer(uint64_t seed) : random_(seed) {}

    // Starts playing `steps` at `nowMs`. With `neverEnds` the last step's last
    // packet (or capture) never completes.
    void Start(Kind kind, std::vector<PlannedStep> steps, uint64_t nowMs, bool neverEnds);
    // Brings the counts up to `nowMs` and stops playing.
    void Stop(uint64_t nowMs);
    // Brings the counts up to `nowMs`.
    void Advance(uint64_t nowMs);
    // Playing and not yet at the end.
    bool Busy(uint64_t nowMs);

    bool playing() const { return playing_; }
    // Time the playback ends (only meaningful when it can end).
    double EndMs() const;
    bool neverEnds() const { return neverEnds_; }
    // Number of sequences started so far.
    unsigned starts() const { return starts_; }
    const std::vector<PlannedStep>& steps() const { return steps_; }
    const std::vector<StepCounts>& counts() const { return counts_; }

private:
    double StepDurationUs(const PlannedStep& s) const;
    void PlayPacket(size_t step);

    RandomSource random_;
    Kind kind_ = Kind::None;
    bool playing_ = false;
    bool neverEnds_ = false;
    uint64_t startMs_ = 0;
    unsigned starts_ = 0;
    std::vector<PlannedStep> steps_;
    std::vector<StepCounts> counts_;
    // Polls come often during a long table: the end time is summed once per
    // start, and Advance resumes at the first step with packets still due
    // (every step before it has sent all of them), starting at playStartUs_.
    double endMs_ = 0.0;
    size_t playStep_ = 0;
    double playStartUs_ = 0.0;
};

}  // namespace sim
