/*
 * Runs one fixed piece of station work through the library and collects the return codes and the
 * numbers it reads back, in call order, so equal runs give equal outcomes. RunStation drives the
 * path: it hands the tester to the library, detects, sweeps, then captures, and the model decides
 * which library calls are made. Codes are stored rather than checked, so a failing step does not
 * stop the run. FreshLibrary belongs before each run whose outcome is compared, because library
 * state and the clock outlast a run.
 */
#include "station_run.h"

#include <cstring>

#include "DIzevIzi.h"
#include "os_clock.h"
#include "procedures/library_reset.h"

namespace recording_test {

namespace {

// The library's number for a port is one above the station's: port 1 is passed as 2.
constexpr int kPort1 = 2, kPort2 = 3;

// Stores the bits instead of the value, so 0.0 and -0.0 count as different and a NaN equals a NaN
// with the same bits, which comparing doubles would not give.
void Add(StationOutcome& o, const double* v, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        uint64_t bits;
        std::memcpy(&bits, &v[i], sizeof bits);
        o.values.push_back(bits);
    }
}

// A negative number wraps around to a large one, -1 to 2^64 - 1, so different ints stay different.
void AddInts(StationOutcome& o, const int* v, size_t n) {
    for (size_t i = 0; i < n; ++i) o.values.push_back(static_cast<uint64_t>(v[i]));
}

void Sweep(StationOutcome& o, sim::Model model, const SweepPlan& p) {
    const int segment = 0;
    // Everything starts at zero, so a results call that fills nothing in still leaves defined
    // values to record. Models without power readings record zeros for them.
    double level[200][4] = {}, power1[200] = {}, power2[200] = {}, per[200] = {};
    int sent[200] = {}, received[200] = {}, steps = 0;
    // The plan is const, so the step is passed as a copy and the caller's plan cannot be changed
    // through the pointer.
    double step = p.step;
    if (model == sim::Model::PB) {
        const int port = kPort1;
        o.codes.push_back(HXEXT_MpsRxPer_PB(&segment, &p.start, &p.stop, &step, &p.packets, &port,
                                            1, -40.0, false));
        o.codes.push_back(
            HXEXT_MpsGetRxPerResults_PB(0, level, sent, received, power1, power2, per, &steps));
    } else if (model == sim::Model::ET) {
        const int port = kPort2;
        double triggerMin = 0.0;
        o.codes.push_back(HXEXT_MpsRxPer_ET(&segment, &p.start, &p.stop, &step, &p.packets, &port,
                                            1, -25.0, &triggerMin, false));
        Add(o, &triggerMin, 1);
        o.codes.push_back(
            HXEXT_MpsGetRxPerResults_ET(0, level, sent, received, power1, power2, per, &steps));
    } else {
        const int mask = 0xF;
        o.codes.push_back(HXEXT_MpsRxPer(&segment, &p.start, &p.stop, &step, &p.packets, &mask, 1));
        o.codes.push_back(HXEXT_MpsGetRxPerResults(0, level, sent, received, per, &steps));
    }
    // The arrays hold 200 rows; a count outside 1 to 200 is taken as no rows, so nothing is read
    // past them. The count itself is still recorded. With 5 steps, 20 levels follow, four per
    // step.
    const size_t n = steps > 0 && steps <= 200 ? static_cast<size_t>(steps) : 0;
    AddInts(o, &steps, 1);
    Add(o, &level[0][0], 4 * n);
    AddInts(o, sent, n);
    AddInts(o, received, n);
    Add(o, power1, n);
    Add(o, power2, n);
    Add(o, per, n);
}

void AddCapture(StationOutcome& o, const duvedHndl& tester) {
    if (tester.captureData == nullptr) return;
    const DuvedCaptureData& c = *tester.captureData;
    // The four lengths go in even when they are zero, so an empty capture still differs from no
    // capture at all, which adds nothing.
    AddInts(o, c.length, 4);
    for (int j = 0; j < 4; ++j)
        if (c.length[j] > 0) {
            Add(o, c.real[j], static_cast<size_t>(c.length[j]));
            Add(o, c.imag[j], static_cast<size_t>(c.length[j]));
        }
}

void TxCapture(StationOutcome& o, duvedHndl& tester, sim::Model model) {
    if (model == sim::Model::Zelb) {
        const int ports[] = {1, 3, 4};
        o.codes.push_back(HXEXT_ZelbSetupSwitchCapture(1, 300e-6, ports, 3));
        AddCapture(o, tester);
        double gainError = 0.0;
        o.codes.push_back(HXEXT_ZelbSetAtta(kPort2, 20.0, &gainError));
        Add(o, &gainError, 1);
        return;
    }
    // The PB regulates its transmit steps from the analyser's table.
    if (model == sim::Model::PB) tester.vsaSettings->vsaPort->enabled = 1;
    const bool box = model == sim::Model::MIMO;
    const double expected[] = {box ? -10.0 : 15.0, box ? -13.5 : 12.0};
    const int captureUs[] = {300, 200}, zero[] = {0, 0}, count[] = {2, 1};
    o.codes.push_back(
        HXEXT_MpsTxSequenceBuild(expected, captureUs, zero, zero, count, 2, kPort1, -20.0));
    // The sequence has to be built before the capture is started and finished; gain errors and
    // samples are read only after that.
    o.codes.push_back(HXEXT_MpsInitiateCapture());
    o.codes.push_back(HXEXT_MpsFinishCapture());
    double gainError[2] = {};
    o.codes.push_back(HXEXT_DBG_GetVsaSequenceStepGainError(gainError, 2));
    Add(o, gainError, 2);
    AddCapture(o, tester);
}

}  // namespace

void FreshLibrary() {
    dizevizi::LibraryResetForTests();
    // A fixed starting value makes the end times of two runs comparable.
    OsUseVirtualClock(1000000);
}

StationOutcome RunStation(duvedHndl& tester, sim::Model model, const SweepPlan& plan,
                          const std::function<void()>& afterDetection) {
    StationOutcome o;
    o.codes.push_back(HXEXT_Init(&tester));
    char serial[64] = {};
    o.codes.push_back(HXEXT_MpsInitialize(&o.modelType, serial, sizeof serial));
    o.serial = serial;
    // The branch follows the model the caller names, not the detected o.modelType. With None the
    // run ends after detection and the hook is not called.
    if (model != sim::Model::None) {
        if (afterDetection) afterDetection();
        Sweep(o, model, plan);
        TxCapture(o, tester, model);
    }
    o.endMs = OsMonotonicMs();
    return o;
}

}  // namespace recording_test
