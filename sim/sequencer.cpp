/*
 * Plays a planned step table against a clock passed in by the caller. Nothing runs in the
 * background: Start sets the origin, and each Advance, Busy or Stop sends the packets that have
 * fallen due since the last call. Transmit sequences only have a duration and no counts.
 */
#include "sequencer.h"

#include <cmath>

namespace sim {

void Sequencer::Start(Kind kind, std::vector<PlannedStep> steps, uint64_t nowMs, bool neverEnds) {
    // The kind must be set before the durations are summed, because StepDurationUs depends on it.
    kind_ = kind;
    steps_ = std::move(steps);
    counts_.assign(steps_.size(), StepCounts{});
    startMs_ = nowMs;
    neverEnds_ = neverEnds;
    playing_ = true;
    ++starts_;
    double us = 0.0;
    for (const PlannedStep& s : steps_) us += StepDurationUs(s);
    endMs_ = static_cast<double>(startMs_) + us / 1000.0;
    playStep_ = 0;
    playStartUs_ = 0.0;
}

void Sequencer::Stop(uint64_t nowMs) {
    // Advance does nothing once playing_ is false, so the counts must be brought up to date first.
    // Steps and counts stay readable afterwards.
    Advance(nowMs);
    playing_ = false;
}

double Sequencer::StepDurationUs(const PlannedStep& s) const {
    return kind_ == Kind::Receive ? s.packets * s.packetUs : s.captureUs;
}

double Sequencer::EndMs() const {
    return endMs_;
}

void Sequencer::PlayPacket(size_t step) {
    const PlannedStep& s = steps_[step];
    StepCounts& c = counts_[step];
    ++c.sent;
    bool all = true;
    bool any = false;
    for (size_t p = 0; p < 4; ++p) {
        if (s.answerChance[p] < 0.0) continue;
        any = true;
        // One number is drawn for each taking-part port even after another has failed, so the
        // random sequence does not shift with the outcome.
        if (random_.Uniform() < s.answerChance[p])
            ++c.portReceived[p];
        else
            all = false;
    }
    if (any && all) ++c.received;
}

void Sequencer::Advance(uint64_t nowMs) {
    if (!playing_ || kind_ != Kind::Receive) return;
    double elapsedUs = (static_cast<double>(nowMs) - static_cast<double>(startMs_)) * 1000.0;
    double stepStartUs = playStartUs_;
    bool allSentSoFar = true;
    for (size_t i = playStep_; i < steps_.size(); ++i) {
        const PlannedStep& s = steps_[i];
        if (elapsedUs < stepStartUs) break;
        uint32_t due = s.packets;
        if (s.packetUs > 0.0) {
            // The small addend keeps a packet that ends exactly now from being lost to rounding.
            // With 250 us packets, 10 ms into the step gives 40 due.
            double done = std::floor((elapsedUs - stepStartUs) / s.packetUs + 1e-9);
            if (done < static_cast<double>(due)) due = static_cast<uint32_t>(done);
        }
        // Holding back the last packet keeps the final step incomplete however late the poll
        // comes.
        if (neverEnds_ && i + 1 == steps_.size() && due == s.packets && due > 0) --due;
        while (counts_[i].sent < due) PlayPacket(i);
        stepStartUs += StepDurationUs(s);
        allSentSoFar = allSentSoFar && counts_[i].sent == s.packets;
        if (allSentSoFar) {
            playStep_ = i + 1;
            playStartUs_ = stepStartUs;
        }
    }
}

bool Sequencer::Busy(uint64_t nowMs) {
    if (!playing_) return false;
    Advance(nowMs);
    if (neverEnds_) return true;
    // Reaching the end does not clear playing_; only Stop does.
    return static_cast<double>(nowMs) < EndMs();
}

}  // namespace sim
