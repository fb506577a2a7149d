/*
 * Cuts a plan into parts that one sweep of the given kind can play before its wait runs out.
 * SplitPlan takes the levels of each entry in turn and packs them greedily: it builds the longest
 * chunk left, tests it together with the chunks already in the part, and shortens it until it
 * fits. The test weighs PlaybackMs against WaitMs and counts steps and entries against limits
 * asked of the library through SweepFact. Chunks keep plan order and remember their entry and
 * first step, so results can be put back in place.
 */
#include "plan/sweep_split.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "report/text_format.h"

namespace bench_tool {

namespace {

// Exchanges the start of a sequence takes on the simulated station: its
// timed duration, which each poll of a packet-budget wait counts too.
constexpr double kStartExchanges = 4.0;

// A negative fact becomes 0, which admits nothing; cast directly to size_t it would become an
// enormous limit.
size_t Limit(SweepKind kind, int fact) {
    return static_cast<size_t>(std::max(0, SweepFact(kind, fact)));
}

double LeadPackets(SweepKind kind) {
    return std::max(0, SweepFact(kind, HXEXT_RX_FACT_LEAD_PACKETS));
}

// A segment outside the table gives 0, which SplitPlan refuses at the start; otherwise its packets
// would count as taking no time.
double PacketUs(const SweepTiming& t, int segment) {
    return segment >= 0 && static_cast<size_t>(segment) < t.packetUs.size() ? t.packetUs[segment]
                                                                            : 0.0;
}

// Needs count of at least 1 and first + count within levels, since the front and back of the slice
// are read.
PlanChunk MakeChunk(size_t entryIndex, const SweepEntry& e, const std::vector<double>& levels,
                    size_t first, size_t count) {
    PlanChunk c;
    c.entry = entryIndex;
    c.firstStep = first;
    c.levels.assign(levels.begin() + first, levels.begin() + first + count);
    c.sub = e;
    c.sub.start = c.levels.front();
    if (count == 1) {
        c.sub.stop = c.sub.start;
        c.sub.step = 0.0;
    } else {
        // Half a step beyond the last level: the procedure ends the chunk
        // there whatever the rounding of its own level arithmetic.
        const bool descending = e.start >= e.stop;
        // For -84, -84.5 and -85 the stop becomes -84.75: -84.5 has not reached it and -85 is the
        // first level past it, so the chunk ends at its third level even if the arithmetic is
        // slightly off.
        c.sub.stop = c.levels.back() + (descending ? 0.5 : -0.5) * e.step;
    }
    return c;
}

// The lead step is counted per chunk, not per part: chunks of 10 and 5 levels take 17 steps where
// the kind has one. Splitting an entry therefore costs steps.
size_t StepsOf(const std::vector<PlanChunk>& chunks, SweepKind kind) {
    size_t steps = 0;
    for (const PlanChunk& c : chunks) steps += c.levels.size() + (HasLeadStep(kind) ? 1 : 0);
    return steps;
}

bool Fits(const std::vector<PlanChunk>& chunks, const SweepTiming& t) {
    if (chunks.size() > Limit(t.kind, HXEXT_RX_FACT_MAX_ENTRIES)) return false;
    size_t levels = 0;
    for (const PlanChunk& c : chunks) levels += c.levels.size();
    if (levels > Limit(t.kind, HXEXT_RX_FACT_MAX_STEPS)) return false;
    if (StepsOf(chunks, t.kind) > Limit(t.kind, HXEXT_RX_FACT_SEQUENCE_STEPS)) return false;
    // Playback may use just the share t.fill of the wait: with 0.9 and a wait of 1000 ms, up to
    // 900 ms.
    return PlaybackMs(chunks, t) <= t.fill * WaitMs(chunks, t);
}

// Why a single step of the entry cannot be played by one sweep, with what
// would help: the generic and ET sweeps wait a fixed time, the PB's wait
// grows with the packets and shrinks with the exchange latency.
std::string StepTooLong(const SweepEntry& e, const SweepTiming& t) {
    // Any level would do, since the playback time depends on packets and segment alone.
    const std::vector<double> level{e.start};
    const PlanChunk step = MakeChunk(0, e, level, 0, 1);
    std::string help = "use fewer packets per step";
    if (SweepFact(t.kind, HXEXT_RX_FACT_BUDGET_MS_PER_PACKET) > 0) {
        SweepEntry more = e;
        // Tries ten times the packets, capped so that the product cannot overflow an int, to see
        // whether a longer budget would make the step fit before advising it.
        more.packets = e.packets > INT_MAX / 10 ? INT_MAX : e.packets * 10;
        help = Fits({MakeChunk(0, more, level, 0, 1)}, t)
                   ? "use more packets per step: the PB sweep waits longer for them"
                   : TextFormat(
                         "the PB sweep's wait counts %u ms per exchange: use a smaller "
                         "--latency-ms",
                         t.latencyMs);
    }
    return TextFormat(
        "a step of %d packets on segment %d plays %.1f ms, longer than the sweep waits "
        "(%.1f ms); %s",
        e.packets, e.segment, PlaybackMs({step}, t), WaitMs({step}, t), help.c_str());
}

}  // namespace

SweepKind SweepKindOf(int rxSweep) {
    switch (rxSweep) {
        case HXEXT_RX_SWEEP_PB:
            return SweepKind::PB;
        case HXEXT_RX_SWEEP_ET:
            return SweepKind::ET;
        default:
            return SweepKind::Generic;
    }
}

// The enum value goes to the library unchanged, so the numbers of SweepKind must equal the
// HXEXT_RX_SWEEP ones.
int SweepFact(SweepKind kind, int fact) {
    return HXEXT_RxSweepFact(static_cast<int>(kind), fact);
}

bool HasLeadStep(SweepKind kind) {
    return LeadPackets(kind) > 0;
}

bool OnePortPerSweep(SweepKind kind) {
    return SweepFact(kind, HXEXT_RX_FACT_ONE_PORT) == 1;
}

bool KeepsSequenceMode(SweepKind kind) {
    return SweepFact(kind, HXEXT_RX_FACT_KEEPS_SEQUENCE_MODE) == 1;
}

// Lead packets are added once per chunk. Ten levels of 200 packets with 50 lead packets at 100 us
// each make 2050 packets, or 205 ms.
double PlaybackMs(const std::vector<PlanChunk>& chunks, const SweepTiming& t) {
    double us = 0.0;
    for (const PlanChunk& c : chunks) {
        const double packets = static_cast<double>(c.levels.size()) * c.sub.packets;
        us += (packets + LeadPackets(t.kind)) * PacketUs(t, c.sub.segment);
    }
    return us / 1000.0;
}

double WaitMs(const std::vector<PlanChunk>& chunks, const SweepTiming& t) {
    const double sleepMs = SweepFact(t.kind, HXEXT_RX_FACT_POLL_SLEEP_MS);
    const double perPacketMs = SweepFact(t.kind, HXEXT_RX_FACT_BUDGET_MS_PER_PACKET);
    if (perPacketMs <= 0.0) return SweepFact(t.kind, HXEXT_RX_FACT_WAIT_POLLS) * sleepMs;
    // The budget covers every measured step's packets (not the lead steps);
    // each poll counts its share plus the duration of the sequence start.
    double packets = 0.0;
    for (const PlanChunk& c : chunks)
        packets += static_cast<double>(c.levels.size()) * c.sub.packets;
    const double counted =
        SweepFact(t.kind, HXEXT_RX_FACT_BUDGET_MS_PER_POLL) + kStartExchanges * t.latencyMs;
    // With 2000 packets at 1 ms each, 10 ms per poll and a latency of 5 ms, a poll counts 10 + 4 *
    // 5 = 30 ms, so the budget lasts 67 polls and the wait is 66 sleeps. A higher latency uses the
    // budget up in fewer polls and shortens the wait.
    const double polls = std::ceil(perPacketMs * packets / counted);
    // The last poll must already see the end of the playback.
    return std::max(0.0, polls - 1.0) * sleepMs;
}

// Expects entries that passed CheckEntry. On an error, parts may already hold the parts closed so
// far, so the caller must look at the text first.
std::string SplitPlan(const std::vector<SweepEntry>& entries, const SweepTiming& t,
                      std::vector<SweepPart>& parts) {
    parts.clear();
    for (const SweepEntry& e : entries)
        if (PacketUs(t, e.segment) <= 0.0)
            return TextFormat("no packet airtime is known for segment %d", e.segment);

    std::vector<PlanChunk> current;
    auto close = [&]() {
        SweepPart part;
        part.chunks = current;
        part.steps = StepsOf(current, t.kind);
        part.playbackMs = PlaybackMs(current, t);
        part.waitMs = WaitMs(current, t);
        parts.push_back(part);
        current.clear();
    };
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::vector<double> levels = PlannedLevels(entries[i]);
        // Looking at the first chunk is enough: this test keeps all chunks of a part on one port.
        if (OnePortPerSweep(t.kind) && !current.empty() &&
            current.front().sub.port != entries[i].port)
            close();
        size_t pos = 0;
        while (pos < levels.size()) {
            size_t most =
                std::min(levels.size() - pos, Limit(t.kind, HXEXT_RX_FACT_MAX_ENTRY_STEPS));
            size_t count = most;
            // Tries the longest chunk first and takes each trial off again, so current is
            // unchanged when the loop ends. If 10 levels fit a part, 25 levels become chunks of
            // 10, 10 and 5 starting at steps 0, 10 and 20.
            for (; count > 0; --count) {
                current.push_back(MakeChunk(i, entries[i], levels, pos, count));
                bool fits = Fits(current, t);
                current.pop_back();
                if (fits) break;
            }
            if (count == 0) {
                // If not even one level fits an empty part, no split can help. Otherwise the part
                // is closed and the same position is tried again with an empty one, so the loop
                // either advances or returns.
                if (current.empty()) return StepTooLong(entries[i], t);
                close();
                continue;
            }
            current.push_back(MakeChunk(i, entries[i], levels, pos, count));
            pos += count;
        }
    }
    // The last part is still open here, because parts are closed only when something more has to
    // follow.
    if (!current.empty()) close();
    return std::string();
}

}  // namespace bench_tool
