// How long the receiver sweeps wait for their playback, and the lead step
// they may play: the timing HXEXT_RxSweepFact publishes for callers that
// split plans into sweeps.
#pragma once

#include <cstdint>

namespace dizevizi {

// The fixed wait: this many TxDone polls, each followed by a sleep.
constexpr int kTxDonePolls = 600;
constexpr unsigned long kTxDonePollMs = 50;
// The whole fixed wait, which a run of rounds polls at its own period.
constexpr unsigned long kTxDoneWaitMs = kTxDonePolls * kTxDonePollMs;
constexpr int kRoundPollMsMin = 1;
constexpr int kRoundPollMsMax = 50;
// The packet budget: ms per packet of every measured step; each poll
// counts kBudgetMsPerPoll plus the start phase's duration, then sleeps.
constexpr int64_t kBudgetMsPerPacket = 30;
constexpr int64_t kBudgetMsPerPoll = 50;
constexpr unsigned long kBudgetSleepMs = 10;
// Packets of the lead step played before the first step of an entry.
constexpr unsigned kLeadStepPackets = 1;

}  // namespace dizevizi
