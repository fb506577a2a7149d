// Exported readers of the PER results store, its reset and the DUT port
// power-level offsets.
#include <cmath>

#include "DIzevIzi.h"
#include "frame/exception_barrier.h"
#include "procedures/rx/per_reader_form.h"
#include "procedures/rx/per_results_store.h"

namespace dizevizi {
namespace {

// The caller's arrays, bundled so that the three readers can share ReadEntry. No array size comes
// with them: each array needs room for the steps of the entry read, at most kPerMaxSteps (200).
struct ReaderOutput {
    double (*portPowerLevel)[4];
    int* packetsSent;
    int* packetsReceived;
    double* resultPower1;  // null for the generic reader
    double* resultPower2;
    double* perPercent;
    int* stepCount;
};

// The port offset is added on reading and is not part of the measurement, so changing an offset
// also changes what an earlier sweep reports. Level -50, gain error 0.3 and offset 1.5 read as
// -48.2 with kAtDutPort and as -49.7 with kPlusGainError.
double PortLevel(const PerResultsStore& s, int t, int k, int p, LevelReport report) {
    const double error = s.perPortGainError[t][k][p];
    if (report == LevelReport::kPlusGainError) return s.perPowerLevel[t][k] + error;
    // The mark has to leave unchanged: added to a level of -50 it would give -1049, which
    // IsPortOffMark no longer recognises.
    if (IsPortOffMark(error)) return error;
    return s.perPowerLevel[t][k] + error + s.dutPortPowerLevelOffset[p];
}

// Checks the index and the pointers before writing anything, so a refused call leaves the caller's
// arrays and step count as they were. The index comes first: a bad index together with null arrays
// returns HXEXT_ERROR_TEST_INDEX.
int ReadEntry(int t, const ReaderOutput& out, const PerReaderForm& form) {
    const bool withPowers = form.withPowers;
    const PerResultsStore& s = PerStore();
    // With perTestCount at 0, as after a reset, even index 0 is refused. The last bound keeps t
    // inside the tables whatever count is stored.
    if (t < 0 || t >= s.perTestCount || t >= kPerMaxTests) return HXEXT_ERROR_TEST_INDEX;
    // Null result-power arrays are refused only when the form reports them; the generic reader
    // passes null for both.
    if (out.portPowerLevel == nullptr || out.packetsSent == nullptr ||
        out.packetsReceived == nullptr || out.perPercent == nullptr || out.stepCount == nullptr ||
        (withPowers && (out.resultPower1 == nullptr || out.resultPower2 == nullptr))) {
        return HXEXT_ERROR_NO_BUFFER;
    }
    const int steps = s.perStepCount[t];
    *out.stepCount = steps;
    // The second bound keeps k inside the 200-step table rows whatever step count is stored.
    for (int k = 0; k < steps && k < kPerMaxSteps; ++k) {
        for (int p = 0; p < kPerPorts; ++p)
            out.portPowerLevel[k][p] = PortLevel(s, t, k, p, form.report);
        out.packetsSent[k] = s.perPacketsSent[t][k];
        out.packetsReceived[k] = s.perPacketsReceived[t][k];
        if (withPowers) {
            out.resultPower1[k] = s.perResultPower1[t][k];
            out.resultPower2[k] = s.perResultPower2[t][k];
        }
        out.perPercent[k] = s.perRate[t][k];
    }
    return HXEXT_SUCCESS;
}

// The readers that report the result powers too, behind the barrier.
int ReadWithPowers(const PerReaderForm& form, int testIndex, double (*portPowerLevel)[4],
                   int* packetsSent, int* packetsReceived, double* resultPower1,
                   double* resultPower2, double* perPercent, int* stepCount) {
    return ExceptionBarrier([&] {
        const ReaderOutput out{portPowerLevel, packetsSent, packetsReceived, resultPower1,
                               resultPower2,   perPercent,  stepCount};
        return ReadEntry(testIndex, out, form);
    });
}

}  // namespace
}  // namespace dizevizi

using dizevizi::ExceptionBarrier;
using dizevizi::ReadWithPowers;

extern "C" DIZEVIZI_API int DIZEVIZI_CALL
HXEXT_MpsGetRxPerResults(int testIndex, double (*portPowerLevel)[4], int* packetsSent,
                         int* packetsReceived, double* perPercent, int* stepCount) {
    return ExceptionBarrier([&] {
        const dizevizi::ReaderOutput out{portPowerLevel, packetsSent, packetsReceived, nullptr,
                                         nullptr,        perPercent,  stepCount};
        return dizevizi::ReadEntry(testIndex, out, dizevizi::kRxPerReader);
    });
}

extern "C" DIZEVIZI_API int DIZEVIZI_CALL HXEXT_MpsGetRxPerResults_PB(
    int testIndex, double (*portPowerLevel)[4], int* packetsSent, int* packetsReceived,
    double* resultPower1, double* resultPower2, double* perPercent, int* stepCount) {
    return ReadWithPowers(dizevizi::kRxPerPbReader, testIndex, portPowerLevel, packetsSent,
                          packetsReceived, resultPower1, resultPower2, perPercent, stepCount);
}

extern "C" DIZEVIZI_API int DIZEVIZI_CALL HXEXT_MpsGetRxPerResults_ET(
    int testIndex, double (*portPowerLevel)[4], int* packetsSent, int* packetsReceived,
    double* resultPower1, double* resultPower2, double* perPercent, int* stepCount) {
    // Takes the same arguments as the PB reader, but its form adds the port offsets to the levels
    // and keeps the port-off mark.
    return ReadWithPowers(dizevizi::kRxPerEtReader, testIndex, portPowerLevel, packetsSent,
                          packetsReceived, resultPower1, resultPower2, perPercent, stepCount);
}

extern "C" DIZEVIZI_API int DIZEVIZI_CALL HXEXT_MpsResetRxPerResults(void) {
    return ExceptionBarrier([] {
        // Dropping the plan makes the readers return HXEXT_ERROR_TEST_INDEX until a plan is stored
        // again.
        dizevizi::PerStoreClear();
        return HXEXT_SUCCESS;
    });
}

extern "C" DIZEVIZI_API int DIZEVIZI_CALL HXEXT_MpsSetDutPortPowerLevelOffset(double offset1,
                                                                              double offset2,
                                                                              double offset3,
                                                                              double offset4) {
    return ExceptionBarrier([&] {
        const double offsets[dizevizi::kPerPorts] = {offset1, offset2, offset3, offset4};
        // Written as "not within" so that a NaN offset is refused too.
        for (double offset : offsets) {
            // The limit itself passes: 6.0 and -6.0 are accepted, 6.1 is refused.
            if (!(std::fabs(offset) <= dizevizi::kPerMaxPortOffset)) {
                return HXEXT_ERROR_PORT_OFFSET;
            }
        }
        // Stored only after all four have passed, so a refused call leaves the previous set whole
        // and not a mix of old and new offsets.
        double* stored = dizevizi::PerStore().dutPortPowerLevelOffset;
        for (int p = 0; p < dizevizi::kPerPorts; ++p) stored[p] = offsets[p];
        return HXEXT_SUCCESS;
    });
}
