/*
 * Calls the library's exported functions with arguments drawn from a fuzz input and aborts when a
 * return code or an output breaks the rules written here. Program draws an index into a list of
 * calls, Call runs the helper for it, and the helper draws its arguments from the same FuzzInput.
 * Since the draws share one input, adding, removing or reordering one changes what the remaining
 * bytes of existing corpus files mean. Library state carries over from one call to the next, so a
 * helper has to accept the codes of calls made in any order. FuzzSplit cuts the raw input into the
 * bytes for these arguments and the bytes for the tester's replies.
 */
#include "procedure_calls.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "DIzevIzi.h"
#include "frame/library_state.h"
#include "fuzz_values.h"

namespace {

// MakePlan caps its count at kEntries - 1 = 31, so a sweep can be given one entry too many while
// the arrays still back everything the count claims.
constexpr int kEntries = 32;       // room for one entry past the 30 a sweep takes
constexpr int kResultSteps = 200;  // what the readers' arrays hold
constexpr int kTxSteps = 130;      // room past the 128 steps of a TX sequence

// Aborts instead of using assert, so the checks also work in builds with NDEBUG and the fuzzer
// sees a failure as a crash.
void Check(bool ok) {
    if (!ok) std::abort();
}

bool OneOf(int rc, std::initializer_list<int> codes) {
    for (int code : codes)
        if (rc == code) return true;
    return false;
}

// A switch-layer code passed through.
bool SwitchCode(int rc) {
    // Accepts 100 and -115 to -1. Success (0) is not among them, so callers have to allow it
    // themselves.
    return rc == 100 || (rc <= -1 && rc >= -115);
}

// Codes of the sweeps: their own ones and the switch's; the PB sweep's TX
// capture (a debug switch) adds those of the capture.
bool SweepCode(int rc) {
    // Inside a run of rounds a continuous output is held back.
    if (rc == HXEXT_ERROR_ROUNDS_OPEN) return dizevizi::State().rounds.open;
    // The held-back code was dealt with above, by the library's state after the call: it passes
    // only while a run of rounds is open. It is left out of this list so that it fails anywhere
    // else.
    return OneOf(rc,
                 {0, 1, 2, 4, 5, 6, 12, 14, 16, 17, 18, 19, 20, 21, 23, 24, 25, 26, 1115, 1116}) ||
           SwitchCode(rc);
}

// Parallel arrays, where index i across them is one sweep entry. The three sweep helpers pass them
// on unchanged.
struct Plan {
    int segment[kEntries];
    double start[kEntries];
    double stop[kEntries];
    double step[kEntries];
    int packets[kEntries];
    int ports[kEntries];  // a mask for the generic sweep, a port identifier for PB and ET
    int count;
};

// Builds the entries for a sweep. The plan starts zeroed, so entries that the input does not reach
// are zeros and not stray stack values.
Plan MakePlan(FuzzInput& in, bool continuous, bool portMask) {
    Plan p{};
    const int picked = FuzzCount(in, 4);
    // Only the upper end is capped, because the library may read as many entries as the count
    // says. A draw of INT_MAX becomes 31, while 0 and -1 go through as they are to test the
    // library's own check.
    p.count = picked < kEntries ? picked : kEntries - 1;
    // Entry 0 is filled even for a zero or negative count, so such a call still carries plausible
    // values.
    const int filled = p.count > 0 ? p.count : 1;
    for (int i = 0; i < filled; ++i) {
        p.segment[i] = in.Bool() ? static_cast<int>(in.IntInRange(0, 3)) : FuzzCount(in, 31);
        p.start[i] = FuzzNumber(in, -100.0, -30.0);
        p.stop[i] = FuzzNumber(in, -100.0, -30.0);
        p.step[i] = FuzzNumber(in, 0.0, 10.0);
        p.packets[i] = FuzzCount(in, 200);
        // Masks 0 to 15 cover the combinations of four ports; 16 is the first value past them.
        p.ports[i] = portMask ? static_cast<int>(in.IntInRange(0, 16)) : FuzzPort(in);
        // The count is not reduced here, so with the input used up the library gets the promised
        // number of entries, the later ones all zero.
        if (in.Remaining() == 0) break;
    }
    // Set after the loop so that it replaces the drawn packet count: zero packets in the first
    // entry is how a continuous output is asked for.
    if (continuous) p.packets[0] = 0;
    return p;
}

// Asks for the version with buffer sizes from -1 to the full 64 bytes, then makes one drawn debug
// or timer call whose result is not checked.
void Frame(FuzzInput& in) {
    char version[64];
    const int size = static_cast<int>(in.IntInRange(-1, sizeof version));
    // The fill makes writes past the given size visible. With size 10, a terminator must lie in
    // bytes 0 to 9 and byte 10 must still be 'x'. With size 64 there is no byte behind the buffer
    // to look at, so that check is skipped.
    std::memset(version, 'x', sizeof version);
    const int rc = HXEXT_GetVersion(size < 0 ? nullptr : version, size);
    Check(OneOf(rc, {0, 1}));
    if (size > 0) Check(std::memchr(version, '\0', static_cast<size_t>(size)) != nullptr);
    if (size >= 0 && size < static_cast<int>(sizeof version)) Check(version[size] == 'x');
    Check(HXEXT_GetDUvedHndlLastErrMsg() != nullptr);
    switch (in.IntInRange(0, 5)) {
        case 0:
            HXEXT_DBG_EnableVsaSequenceInVsgSequence(static_cast<int>(in.IntInRange(0, 2)));
            break;
        case 1:
            HXEXT_DBG_EnableLoopbackTest();
            break;
        case 2:
            HXEXT_DBG_KeepVsaVsgInSequenceMode(in.Bool());
            break;
        case 3:
            HXEXT_StartDIzevIziTimer();
            break;
        case 4:
            HXEXT_StopDIzevIziTimer();
            break;
        default:
            HXEXT_ReportTimerDurations();
            break;
    }
}

// Writes straight into the tester handle's settings, so the effect shows only in later calls of
// the program that use them.
void TesterPorts(FuzzInput& in, duvedHndl& tester) {
    tester.vsgSettings->vsgPort->port = FuzzPort(in);
    tester.vsgSettings->vsgPort->enabled = in.Bool();
    tester.vsaSettings->vsaPort->port = FuzzPort(in);
    tester.vsaSettings->vsaMode = static_cast<int>(in.IntInRange(0, 2));
    // Drawn in MHz and stored in Hz: 2412.0 becomes 2.412e9. A NaN or an infinity from FuzzNumber
    // survives the multiplication.
    tester.vsgSettings->rfFreqHz = FuzzNumber(in, 2400.0, 6000.0) * 1e6;
    tester.vsaSettings->rfFreqHz = FuzzNumber(in, 2400.0, 6000.0) * 1e6;
}

void PortOffsets(FuzzInput& in) {
    double o[4];
    for (double& v : o) v = FuzzNumber(in, -7.0, 7.0);
    Check(OneOf(HXEXT_MpsSetDutPortPowerLevelOffset(o[0], o[1], o[2], o[3]), {0, 22}));
}

void RxPer(FuzzInput& in, bool continuous) {
    Plan p = MakePlan(in, continuous, true);
    Check(
        SweepCode(HXEXT_MpsRxPer(p.segment, p.start, p.stop, p.step, p.packets, p.ports, p.count)));
}

void PbSweep(FuzzInput& in) {
    Plan p = MakePlan(in, in.IntInRange(0, 7) == 0, false);
    // Drawn into a variable before the call because C++ leaves the evaluation order of arguments
    // open. With two draws in one argument list, the same input could mean different things under
    // different compilers. The calls in this file keep to one draw per list.
    const double trigger = FuzzNumber(in, -60.0, 0.0);
    Check(SweepCode(HXEXT_MpsRxPer_PB(p.segment, p.start, p.stop, p.step, p.packets, p.ports,
                                      p.count, trigger, in.Bool())));
}

void EtSweep(FuzzInput& in, bool continuous, bool freeRunning) {
    Plan p = MakePlan(in, continuous, false);
    const double trigger = FuzzNumber(in, -60.0, 0.0);
    double levelMin = 12345.0;
    // The minimum level is an optional output, so the sweep is run both with a place for it and
    // with a null pointer.
    const bool askMin = in.Bool();
    Check(
        SweepCode(HXEXT_MpsRxPer_ET(p.segment, p.start, p.stop, p.step, p.packets, p.ports, p.count,
                                    trigger, askMin ? &levelMin : nullptr, freeRunning)));
}

// The program can pick this with no ET sweep started before it, so a stop with nothing running
// must also end in 0 or a switch code.
void EtStop() {
    const int rc = HXEXT_MpsRxPer_Stop_ET();
    Check(rc == 0 || SwitchCode(rc));
}

void Results(FuzzInput& in) {
    double levels[kResultSteps][4];
    int sent[kResultSteps], received[kResultSteps];
    double power1[kResultSteps], power2[kResultSteps], per[kResultSteps];
    const int index = static_cast<int>(in.IntInRange(-1, 31));
    // An impossible count, so a getter that returns 0 without writing the count fails the range
    // check below.
    int count = -7;
    int rc = 0;
    switch (in.IntInRange(0, 4)) {
        case 0:
            rc = HXEXT_MpsGetRxPerResults(index, levels, sent, received, per, &count);
            break;
        case 1:
            rc = HXEXT_MpsGetRxPerResults_PB(index, levels, sent, received, power1, power2, per,
                                             &count);
            break;
        case 2:
            rc = HXEXT_MpsGetRxPerResults_ET(index, levels, sent, received, power1, power2, per,
                                             &count);
            break;
        case 3:
            // A missing levels array must never give success: either the null pointer (1) or the
            // lack of results (15) is reported.
            rc = HXEXT_MpsGetRxPerResults(index, nullptr, sent, received, per, &count);
            Check(OneOf(rc, {1, 15}));
            return;
        default:
            Check(HXEXT_MpsResetRxPerResults() == 0);
            return;
    }
    Check(OneOf(rc, {0, 15}));
    if (rc != 0) return;
    // Has to come before the loop, which trusts the count as an index limit. The arrays are not
    // initialised, so only the entries the getter claims to have filled may be read.
    Check(count >= 0 && count <= kResultSteps);
    // Counters a tester cannot have produced never read as a measurement:
    // no more packets received than sent, a PER within 0..100 %.
    for (int k = 0; k < count; ++k) {
        Check(sent[k] >= 0 && received[k] >= 0 && received[k] <= sent[k]);
        // A NaN fails as well, since both comparisons are false for it.
        Check(per[k] >= 0.0 && per[k] <= 100.0);
    }
}

void SetAttn(FuzzInput& in) {
    double gain = FuzzNumber(in, -40.0, 10.0);
    const double freq = FuzzNumber(in, 0.0, 6000.0);
    const int port = FuzzPort(in);
    // The gain is both input and output. One draw in sixteen passes null, and then the local keeps
    // its drawn value, so the NaN check below expects codes other than 21 and 25 for a null
    // pointer.
    const int rc = HXEXT_MpsSetAttn(freq, port, in.IntInRange(0, 15) == 0 ? nullptr : &gain);
    Check(OneOf(rc, {0, 1, 2, 4, 21, 25}));
    // A refused or unread setting leaves no number that looks measured.
    if (OneOf(rc, {21, 25})) Check(std::isnan(gain));
}

void Cw(FuzzInput& in) {
    Check(OneOf(HXEXT_MpsSetVsgCW(0, 0, FuzzNumber(in, -100.0, 20.0)), {0, 4, 21}));
}

void TxBuild(FuzzInput& in) {
    double levels[kTxSteps] = {};
    int captureUs[kTxSteps] = {}, gainCode[kTxSteps] = {}, control[kTxSteps] = {},
        captures[kTxSteps] = {};
    int steps = FuzzCount(in, 6);
    // The cap of 130 still lies past the 128 steps of a sequence, so the library's limit is
    // reached without reading beyond the arrays. Negative counts go through and fill nothing.
    if (steps > kTxSteps) steps = kTxSteps;
    for (int i = 0; i < steps && in.Remaining() > 0; ++i) {
        levels[i] = FuzzNumber(in, -40.0, 30.0);
        captureUs[i] = FuzzCount(in, 1000);
        gainCode[i] = static_cast<int>(in.IntInRange(-3, 8));
        control[i] = static_cast<int>(in.IntInRange(0, 3));
        captures[i] = FuzzCount(in, 4);
    }
    const int port = FuzzPort(in);
    const bool nullArray = in.IntInRange(0, 15) == 0;
    const int rc =
        HXEXT_MpsTxSequenceBuild(levels, nullArray ? nullptr : captureUs, gainCode, control,
                                 captures, steps, port, FuzzNumber(in, -60.0, 0.0));
    Check(OneOf(rc, {0, 1, 25}));
}

// Nothing guarantees that a sequence was built first, so the codes cover a start without one.
void TxInitiate() {
    const int rc = HXEXT_MpsInitiateCapture();
    Check(OneOf(rc, {0, 2, 5, 6, 14, 23, 26}) || SwitchCode(rc));
}

void TxFinish(FuzzInput& in) {
    const int rc = HXEXT_MpsFinishCapture();
    Check(OneOf(rc, {0, 2, 5, 6, 24}) || SwitchCode(rc));
    double gainErrors[kTxSteps + 1] = {};
    const int maxCount = static_cast<int>(in.IntInRange(-1, kTxSteps));
    // Marks the first element the getter must not touch. With maxCount 5 it may write elements 0
    // to 4 and element 5 has to stay 777. With -1 or 0 the mark is on element 0, and with 130 it
    // is on the extra last one.
    gainErrors[maxCount > 0 ? maxCount : 0] = 777.0;
    Check(OneOf(HXEXT_DBG_GetVsaSequenceStepGainError(gainErrors, maxCount), {0, 1}));
    Check(gainErrors[maxCount > 0 ? maxCount : 0] == 777.0);
}

// A single capture: a failure or a model without a box correction leaves
// the samples as the instrument gave them.
void SingleCapture(FuzzInput& in, FuzzCapture* capture, int modelType) {
    const double level = FuzzNumber(in, -60.0, 20.0);
    const double seconds = FuzzNumber(in, 0.0, 0.01);
    const int trigger = static_cast<int>(in.IntInRange(0, 14));
    const double param = FuzzNumber(in, 0.0, 4.0);
    const int type = static_cast<int>(in.IntInRange(0, 2));
    // Must come before the capture call, as AllUnchanged compares against the latest snapshot.
    // Without capture data only the return code is checked.
    if (capture != nullptr) capture->Snapshot();
    const int rc = HXEXT_VsaSingleCapture(level, seconds, trigger, param, type);
    Check(OneOf(rc, {0, 2, 5, 6}) || SwitchCode(rc));
    // Only a successful capture on model type 2 may alter samples. A return of 0 on type 1, or a
    // failure on type 2, must leave them all alone.
    if (capture != nullptr && (rc != 0 || modelType != 2)) Check(capture->AllUnchanged());
}

void WaveLoad(FuzzInput& in, const std::string& commandFile) {
    char wave[] = "multi_segment.wave";
    char missing[] = "no such folder/commands.txt";
    char folder[] = ".";
    // A writable, terminated copy, because the name is passed as a plain char pointer and
    // commandFile is const.
    std::vector<char> commands(commandFile.begin(), commandFile.end());
    commands.push_back('\0');
    char* commandName = nullptr;
    switch (in.IntInRange(0, 4)) {
        case 0:
            commandName = missing;
            break;
        case 1:
            commandName = nullptr;
            break;
        case 2:
            commandName = folder;
            break;
        default:
            // Draws 3 and 4 both land here, so the real file gets two of the five choices. An
            // empty path means the file could not be written, and the missing one stands in.
            commandName = commandFile.empty() ? missing : commands.data();
            break;
    }
    const bool noWave = in.IntInRange(0, 7) == 0;
    Check(OneOf(HXEXT_LoadMultiSegmentWaveFile(noWave ? nullptr : wave, commandName),
                {0, 1, 4, 12, 13}));
}

void SegmentPlay(FuzzInput& in) {
    // Segments 32 and 33 lie just past the usual 0 to 31. In the other branch a negative count
    // wraps in the cast, so -1 arrives as the largest unsigned value.
    const unsigned segment = in.Bool() ? static_cast<unsigned>(in.IntInRange(0, 33))
                                       : static_cast<unsigned>(FuzzCount(in, 31));
    Check(OneOf(HXEXT_VsgSingleSegmentPlay(segment, FuzzCount(in, 8)), {0, 4, 12, 13}));
}

// The switch capture corrects only the first four port segments of the first
// VSA, and a failure corrects nothing.
void ZelbCapture(FuzzInput& in, FuzzCapture* capture) {
    int ports[300];
    int count = FuzzCount(in, 6);
    if (count > 257) count = 257;
    // Unlike the other fill loops, this one goes on when the input is used up: the array is not
    // zeroed, and the library may read every entry up to the count.
    for (int i = 0; i < 300 && i < (count > 0 ? count : 0); ++i) ports[i] = FuzzPort(in);
    const bool nullList = in.IntInRange(0, 15) == 0;
    const int testParam = static_cast<int>(in.IntInRange(-1, 8));
    const double seconds = FuzzNumber(in, 0.0, 0.01);
    if (capture != nullptr) capture->Snapshot();
    const int rc =
        HXEXT_ZelbSetupSwitchCapture(testParam, seconds, nullList ? nullptr : ports, count);
    Check(OneOf(rc, {0, 1, 4, 5, 6, 8, 9, 10, 11}));
    if (capture == nullptr) return;
    for (int j = 1; j < 4; ++j) Check(capture->Unchanged(j));
    if (rc != 0) {
        Check(capture->Unchanged(0));
        return;
    }
    const int n = capture->data.length[0];
    const long long segments = count > 0 ? count : 0;
    // k * segments / n is the port segment of sample k. With 6 ports and 600 samples, sample 399
    // gives 3 and may change, while sample 400 gives 4 and must not. The product is long long so
    // that it cannot overflow an int. Looping to Samples(0) keeps to samples that exist and skips
    // the division when there are none.
    for (int k = 0; k < capture->Samples(0); ++k)
        if (k * segments / n >= 4) Check(capture->Unchanged(0, k, k + 1));
}

void ZelbAdapter(FuzzInput& in) {
    switch (in.IntInRange(0, 2)) {
        case 0: {
            char serial[48];
            std::memset(serial, 'x', sizeof serial);
            const int size = static_cast<int>(in.IntInRange(-1, sizeof serial));
            // Drawn apart from the size, so a negative size also meets a real buffer and a null
            // buffer meets a valid size.
            const bool noBuffer = in.IntInRange(0, 15) == 0;
            const int rc = HXEXT_ZelbGetSerialNumber(noBuffer ? nullptr : serial, size);
            Check(OneOf(rc, {0, 1, 2, 4, 10}));
            // A serial written is terminated within the buffer, and nothing
            // lies past it.
            if (!noBuffer && size > 0 && OneOf(rc, {0, 1}))
                Check(std::memchr(serial, '\0', static_cast<size_t>(size)) != nullptr);
            if (size >= 0 && size < static_cast<int>(sizeof serial)) Check(serial[size] == 'x');
            break;
        }
        case 1: {
            double gainError = 0.0;
            const int port = FuzzPort(in);
            const double attenuation = FuzzNumber(in, 0.0, 40.0);
            const int rc = HXEXT_ZelbSetAtta(port, attenuation,
                                             in.IntInRange(0, 15) == 0 ? nullptr : &gainError);
            Check(OneOf(rc, {0, 1, 2, 4, 10, 25}));
            // With a null pointer gainError stays 0.0, so code 25 is accepted only when there was
            // a place to write the NaN.
            if (rc == 25) Check(std::isnan(gainError));
            break;
        }
        default:
            Check(OneOf(HXEXT_ZelbPrintDebug(in.Bool()), {0, 4}));
            break;
    }
}

// A run of receiver rounds: up to three sweeps played as rounds, each with
// its sweep's codes, an instrument call the run holds back (27), perhaps a
// stop of the ET sweep, and the end; a run is never left open for the next
// family.
void Rounds(FuzzInput& in) {
    // When the run is refused, the sweeps below still go out, as ordinary ones outside a run.
    const int begun = HXEXT_MpsRxRoundsBegin(static_cast<int>(in.IntInRange(-1, 52)));
    Check(OneOf(begun, {0, 4, 25}));
    const int rounds = static_cast<int>(in.IntInRange(0, 3));
    for (int r = 0; r < rounds && in.Remaining() > 0; ++r) {
        switch (in.IntInRange(0, 2)) {
            case 0:
                RxPer(in, false);
                break;
            case 1:
                PbSweep(in);
                break;
            default:
                EtSweep(in, false, false);
                break;
        }
    }
    if (begun == 0) {
        double gain = -10.0;
        // Fixed, ordinary arguments, so that the open run is the reason for the refusal and not a
        // bad value.
        Check(HXEXT_MpsSetAttn(2412.0, 2, &gain) == HXEXT_ERROR_ROUNDS_OPEN);
        if (in.Bool()) {
            const int stopped = HXEXT_MpsRxPer_Stop_ET();
            Check(stopped == 0 || SwitchCode(stopped));
        }
    }
    const int ended = HXEXT_MpsRxRoundsEnd();
    // The end is called even if the run never began, and must cope with that.
    Check(ended == 0 || SwitchCode(ended));
    // A second end finds nothing open and must return 0, even when the first one reported a switch
    // code.
    Check(HXEXT_MpsRxRoundsEnd() == 0);
}

}  // namespace

// There is no default case, so compilers that check enum switches can point out a missing
// enumerator. A new call needs a case here and an entry in FuzzAllCalls to be drawn by programs
// that use the full list.
void FuzzCalls::Call(FuzzCall call) {
    switch (call) {
        case FuzzCall::Frame:
            return Frame(in);
        case FuzzCall::TesterPorts:
            return TesterPorts(in, tester);
        case FuzzCall::PortOffsets:
            return PortOffsets(in);
        case FuzzCall::RxPerContinuous:
            return RxPer(in, true);
        case FuzzCall::RxPerSequence:
            return RxPer(in, false);
        case FuzzCall::PbSweep:
            return PbSweep(in);
        case FuzzCall::EtContinuous:
            return EtSweep(in, true, false);
        case FuzzCall::EtSweep:
            return EtSweep(in, false, false);
        case FuzzCall::EtFreeRunning:
            return EtSweep(in, false, true);
        case FuzzCall::EtStop:
            return EtStop();
        case FuzzCall::Results:
            return Results(in);
        case FuzzCall::SetAttn:
            return SetAttn(in);
        case FuzzCall::Cw:
            return Cw(in);
        case FuzzCall::TxBuild:
            return TxBuild(in);
        case FuzzCall::TxInitiate:
            return TxInitiate();
        case FuzzCall::TxFinish:
            return TxFinish(in);
        case FuzzCall::SingleCapture:
            // The model type is read before the capture runs, so the check uses the model that was
            // connected at that time.
            return SingleCapture(in, capture, dizevizi::State().modelType);
        case FuzzCall::WaveLoad:
            return WaveLoad(in, commandFile);
        case FuzzCall::SegmentPlay:
            return SegmentPlay(in);
        case FuzzCall::SegmentStop:
            Check(OneOf(HXEXT_VsgSingleSegmentStop(), {0, 4, 13}));
            return;
        case FuzzCall::ZelbCapture:
            return ZelbCapture(in, capture);
        case FuzzCall::ZelbAdapter:
            return ZelbAdapter(in);
        case FuzzCall::Rounds:
            return Rounds(in);
    }
}

// Runs up to `limit` calls and stops early once the input is used up. The limit is needed because
// some calls draw nothing. The list must not be empty: `last` would be -1 and the drawn index
// would fall outside it.
void FuzzCalls::Program(std::initializer_list<FuzzCall> calls, int limit) {
    const int last = static_cast<int>(calls.size()) - 1;
    for (int n = 0; n < limit && in.Remaining() > 0; ++n)
        Call(calls.begin()[in.IntInRange(0, last)]);
}

std::initializer_list<FuzzCall> FuzzAllCalls() {
    // Static because an initializer_list only refers to its elements; those of a local list would
    // be gone after the return. The order matters too: with 23 entries a drawn byte of 25 selects
    // index 25 % 23 = 2, PortOffsets, so inserting or moving entries changes what existing inputs
    // run.
    static const std::initializer_list<FuzzCall> all = {FuzzCall::Frame,
                                                        FuzzCall::TesterPorts,
                                                        FuzzCall::PortOffsets,
                                                        FuzzCall::RxPerContinuous,
                                                        FuzzCall::RxPerSequence,
                                                        FuzzCall::PbSweep,
                                                        FuzzCall::EtContinuous,
                                                        FuzzCall::EtSweep,
                                                        FuzzCall::EtFreeRunning,
                                                        FuzzCall::EtStop,
                                                        FuzzCall::Results,
                                                        FuzzCall::SetAttn,
                                                        FuzzCall::Cw,
                                                        FuzzCall::TxBuild,
                                                        FuzzCall::TxInitiate,
                                                        FuzzCall::TxFinish,
                                                        FuzzCall::SingleCapture,
                                                        FuzzCall::WaveLoad,
                                                        FuzzCall::SegmentPlay,
                                                        FuzzCall::SegmentStop,
                                                        FuzzCall::ZelbCapture,
                                                        FuzzCall::ZelbAdapter,
                                                        FuzzCall::Rounds};
    return all;
}

// Splits without copying: both parts point into `data`, which has to outlive this object.
FuzzSplit::FuzzSplit(const uint8_t* data, size_t size) {
    // The length is stored low byte first, so the bytes 0x05 0x01 mean 5 + 256 = 261.
    size_t length =
        size >= 2 ? static_cast<size_t>(data[0]) | static_cast<size_t>(data[1]) << 8 : 0;
    // An input of one byte has no full length field; the byte is skipped and both parts are empty.
    const size_t head = size >= 2 ? 2 : size;
    // A length beyond the input is cut to what is there. With 100 bytes in total, 261 becomes 98
    // and no reply bytes remain.
    if (length > size - head) length = size - head;
    arguments = data + head;
    argumentSize = length;
    replies = arguments + length;
    replySize = size - head - length;
}
