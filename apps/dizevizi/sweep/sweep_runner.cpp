#include "sweep/sweep_runner.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "DIzevIzi.h"
#include "cli/stop_signals.h"
#include "duved.h"
#include "report/text_format.h"
#include "station/return_codes.h"
#include "sweep/progress_ticker.h"

namespace bench_tool {

namespace {

// The code of an ET plan above the model's maximum level, which still runs.
constexpr int kLevelTooHigh = HXEXT_ERROR_LEVEL_TOO_HIGH;
// The code of a plan whose levels and port offsets span too wide a range.
constexpr int kRangeTooWide = HXEXT_ERROR_RANGE_TOO_WIDE;
// Our own: the reader reports another number of steps than the entry planned.
constexpr int kStepCountMismatch = 1000;

struct ProcedureArgs {
    std::vector<int> segment, packets, port;
    std::vector<double> start, stop, step;
};

// The generic sweep takes a mask of DUT ports per entry, the others the
// port identifier of the entry's DUT port.
ProcedureArgs ArgsFor(const SweepPart& part, SweepKind kind, const Station& station) {
    ProcedureArgs a;
    for (const PlanChunk& c : part.chunks) {
        a.segment.push_back(c.sub.segment);
        a.start.push_back(c.sub.start);
        a.stop.push_back(c.sub.stop);
        a.step.push_back(c.sub.step);
        a.packets.push_back(c.sub.packets);
        const int index = (c.sub.port - 1) & 3;
        a.port.push_back(kind == SweepKind::Generic ? 1 << index : station.portId(c.sub.port));
    }
    return a;
}

int RunProcedure(SweepKind kind, ProcedureArgs& a, double trigger, const char*& call) {
    const int n = static_cast<int>(a.segment.size());
    switch (kind) {
        case SweepKind::PB:
            call = "HXEXT_MpsRxPer_PB";
            return HXEXT_MpsRxPer_PB(a.segment.data(), a.start.data(), a.stop.data(), a.step.data(),
                                     a.packets.data(), a.port.data(), n, trigger, false);
        case SweepKind::ET:
            call = "HXEXT_MpsRxPer_ET";
            return HXEXT_MpsRxPer_ET(a.segment.data(), a.start.data(), a.stop.data(), a.step.data(),
                                     a.packets.data(), a.port.data(), n, trigger, nullptr, false);
        case SweepKind::Generic:
            break;
    }
    call = "HXEXT_MpsRxPer";
    return HXEXT_MpsRxPer(a.segment.data(), a.start.data(), a.stop.data(), a.step.data(),
                          a.packets.data(), a.port.data(), n);
}

// Reads entry `index` of the last sweep into `results`.
int ReadEntry(const Station& station, SweepKind kind, int index, const PlanChunk& chunk,
              std::vector<StepResult>& results, const char*& call) {
    double levels[200][4];
    int sent[200], received[200], count = 0;
    double power1[200], power2[200], per[200];
    int rc;
    if (kind == SweepKind::PB) {
        call = "HXEXT_MpsGetRxPerResults_PB";
        rc =
            HXEXT_MpsGetRxPerResults_PB(index, levels, sent, received, power1, power2, per, &count);
    } else if (kind == SweepKind::ET) {
        call = "HXEXT_MpsGetRxPerResults_ET";
        rc =
            HXEXT_MpsGetRxPerResults_ET(index, levels, sent, received, power1, power2, per, &count);
    } else {
        call = "HXEXT_MpsGetRxPerResults";
        rc = HXEXT_MpsGetRxPerResults(index, levels, sent, received, per, &count);
    }
    if (rc != 0) return rc;
    if (count != static_cast<int>(chunk.levels.size())) return kStepCountMismatch;
    for (size_t k = 0; k < chunk.levels.size(); ++k) {
        StepResult r;
        r.entry = chunk.entry;
        r.step = chunk.firstStep + k;
        r.port = chunk.sub.port;
        r.segment = chunk.sub.segment;
        r.targetDbm = chunk.levels[k];
        for (size_t p = 0; p < 4; ++p) {
            // A port that took no part keeps its mark; the others are the
            // levels the DUT got, the station's calibration taken off.
            const bool off = std::fabs(levels[k][p] - kPortOffDbm) < 0.001;
            r.portLevelDbm[p] =
                off ? levels[k][p] : levels[k][p] - station.PortCalibrationDb(static_cast<int>(p));
        }
        // The counters are unsigned on the instrument.
        r.sent = static_cast<uint32_t>(sent[k]);
        r.received = static_cast<uint32_t>(received[k]);
        r.perPercent = per[k];
        results.push_back(r);
    }
    return 0;
}

// "the sweep's levels run from A to B dBm", the levels as planned.
std::string LevelSpan(const SweepPart& part) {
    double high = -HUGE_VAL, low = HUGE_VAL;
    for (const PlanChunk& c : part.chunks)
        for (double level : c.levels) {
            high = std::max(high, level);
            low = std::min(low, level);
        }
    return TextFormat("dizevizi: the sweep's levels run from %.1f to %.1f dBm\n", high, low);
}

// A stop asked for between two sweeps: the sequence the switch may still
// hold is ended through the library, and the plan goes no further.
int StopSweeps(SweepKind kind, bool keep, std::ostream& err) {
    if (keep) HXEXT_DBG_KeepVsaVsgInSequenceMode(0);
    // Resets the ET switch's sequence; the other models' sweeps end their
    // sequence before they return.
    if (kind == SweepKind::ET) {
        const int rc = HXEXT_MpsRxPer_Stop_ET();
        if (rc != 0) ReportFailure(err, "HXEXT_MpsRxPer_Stop_ET", rc);
    }
    err << "dizevizi: stopped by " << StopSignalName() << "; the steps measured are kept\n";
    return kSweepsStopped;
}

}  // namespace

int RunSweeps(Station& station, const std::vector<SweepPart>& parts, const SweepRun& run,
              std::vector<StepResult>& results, std::ostream& progress, std::ostream& err) {
    const SweepKind kind = station.sweepKind();
    const bool keep = run.keepSequenceMode && KeepsSequenceMode(kind) && parts.size() > 1;
    int final = 0;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (StopRequested()) return StopSweeps(kind, keep && i > 0, err);
        const SweepPart& part = parts[i];
        if (run.progress)
            progress << TextFormat(
                            "sweep %zu/%zu: %zu entries, %zu steps, playback %.1f s of "
                            "%.1f s wait\n",
                            i + 1, parts.size(), part.chunks.size(), part.steps,
                            part.playbackMs / 1000.0, part.waitMs / 1000.0)
                     << std::flush;
        // Every sweep starts with the generator on its port (the generic
        // sweep switches it off at its end) and an empty results store.
        duvedHndl& tester = station.tester();
        tester.vsgSettings->vsgPort->port = HXV_PORT_LEFT;
        tester.vsgSettings->vsgPort->enabled = 1;
        HXEXT_MpsResetRxPerResults();
        ProcedureArgs args = ArgsFor(part, kind, station);
        const char* call = "";
        // The debug switch only stores the flag and returns 0; a sweep that
        // fails turns it off again below.
        if (keep) HXEXT_DBG_KeepVsaVsgInSequenceMode(i + 1 < parts.size() ? 1 : 0);
        int rc = 0;
        {
            // A long sweep is one call: a line every few seconds while it plays.
            std::unique_ptr<ProgressTicker> ticker;
            if (run.progress)
                ticker = std::make_unique<ProgressTicker>(
                    progress,
                    TextFormat("sweep %zu/%zu playing %zu steps", i + 1, parts.size(), part.steps),
                    part.playbackMs / 1000.0);
            rc = RunProcedure(kind, args, run.triggerDbm, call);
        }
        if (rc != 0 && keep) HXEXT_DBG_KeepVsaVsgInSequenceMode(0);
        if (rc != 0) {
            ReportFailure(err, call, rc);
            // The last level of an entry may lie beyond its stop.
            if (rc == kLevelTooHigh || rc == kRangeTooWide) err << LevelSpan(part);
            if (!(kind == SweepKind::ET && rc == kLevelTooHigh)) return rc;
            err << "dizevizi: the ET sweep runs on; its steps above the model's highest level "
                   "may not reach their target\n";
            final = rc;
        }
        for (size_t t = 0; t < part.chunks.size(); ++t) {
            rc = ReadEntry(station, kind, static_cast<int>(t), part.chunks[t], results, call);
            if (rc == kStepCountMismatch) {
                err << TextFormat(
                    "dizevizi: %s: entry %zu has another number of steps than "
                    "planned (%zu)\n",
                    call, t + 1, part.chunks[t].levels.size());
                return rc;
            }
            if (rc != 0) {
                ReportFailure(err, call, rc);
                return rc;
            }
        }
    }
    if (StopRequested()) return StopSweeps(kind, false, err);
    return final;
}

}  // namespace bench_tool
