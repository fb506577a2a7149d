/*
 * Holds the process's one driver pointer and puts a flat function in front of each driver
 * operation. A call passes its switch handle to Forward, which checks that handle and the shared
 * pointer, then runs the matching member function and hands its result back unchanged. Destroy,
 * ReleaseTester and the unload object each free the driver and clear the pointer, so a later call
 * is refused instead of reaching freed memory. A driver must have been created before an operation
 * can do anything. Nothing here takes a lock.
 */
#include "switch/ruvor_flat.h"

#include <utility>

#include "switch/active_driver.h"

namespace RuvOr {

// Either null or the sole owning pointer to a live driver; code that deletes the driver must clear
// it as well. It is constant-initialised, so it is already null before any constructor runs at
// load time.
CRuvOr* activeDriver = nullptr;

namespace {

// Frees the driver when the library is unloaded (a station host may unload
// the DLL after every step). No Disconnect: the tester may be gone by then,
// and a driver's destructor touches no hardware.
struct DriverReleaseAtUnload {
    ~DriverReleaseAtUnload() {
        // Deleting null does nothing, so an earlier Destroy or ReleaseTester needs no check here.
        delete activeDriver;
        activeDriver = nullptr;
    }
} driverReleaseAtUnload;

// Calls the operation `op` (const or not) on the active driver, or answers
// -103 without touching anything when the caller presents no handle or there
// is no driver.
template <typename Op, typename... Args>
int Forward(int handle, Op op, Args&&... args) {
    // The handle is only tested for zero, never matched to a driver: 1 and 7 both reach the active
    // one. On refusal, output arguments stay unwritten, so callers must look at the result before
    // reading them.
    if (handle == 0 || activeDriver == nullptr) return RUVOR_ERROR_NO_DRIVER;
    // Op is deduced from the member pointer, so an operation name that gains an overload no longer
    // compiles here without a cast at the caller.
    return (activeDriver->*op)(std::forward<Args>(args)...);
}

}  // namespace

CRuvOr* RuvOr_ActiveDriver() {
    return activeDriver;
}

// The caller's handle variable is not reset. A kept handle of 1 gets -103 after this call, but
// works again, on the new driver, once another is created.
int RuvOr_Destroy(int handle) {
    // Having nothing to destroy counts as success, so a repeated call returns RUVOR_SUCCESS.
    if (handle == 0 || activeDriver == nullptr) return RUVOR_SUCCESS;
    // Taken before the delete because the object is needed for it. A failing code does not keep
    // the driver alive: it is freed anyway and the code is only reported.
    const int result = activeDriver->Disconnect();
    delete activeDriver;
    activeDriver = nullptr;
    return result;
}

// Must run before the tester handle is freed, while the driver can still be asked about it.
bool RuvOr_ReleaseTester(const duvedHndl* tester) {
    // The null test has to come first, since Uses is called on the driver itself. A driver on
    // another tester stays active.
    if (activeDriver == nullptr || !activeDriver->Uses(tester)) return false;
    // No Disconnect: a driver's destructor touches no hardware, and the
    // handle's owner decides what the instrument is told.
    delete activeDriver;
    activeDriver = nullptr;
    return true;
}

// With no driver this too answers -103 and leaves code and text as they were, so that refusal can
// only be seen in the return value.
int RuvOr_ErrorGet(int handle, int* code, char* text, int textSize) {
    return Forward(handle, &CRuvOr::ErrorGet, code, text, textSize);
}

int RuvOr_Connect(int handle, const char* serialNumber, duvedHndl* tester) {
    return Forward(handle, &CRuvOr::Connect, serialNumber, tester);
}

int RuvOr_FreqSet(int handle, int port, double freqMHz) {
    return Forward(handle, &CRuvOr::FreqSet, port, freqMHz);
}

int RuvOr_GainSet(int handle, int port, double gainDb) {
    return Forward(handle, &CRuvOr::GainSet, port, gainDb);
}

int RuvOr_GainGet(int handle, int port, double* gainDb) {
    return Forward(handle, &CRuvOr::GainGet, port, gainDb);
}

int RuvOr_GainErrorGet(int handle, int port, double* errorDb) {
    return Forward(handle, &CRuvOr::GainErrorGet, port, errorDb);
}

int RuvOr_TriggerLevelMinGet(int handle, double* levelDbm) {
    return Forward(handle, &CRuvOr::TriggerLevelMinGet, levelDbm);
}

int RuvOr_VsgWaveLoad(int handle, char* waveFileName, const char* commandFileName) {
    return Forward(handle, &CRuvOr::VsgWaveLoad, waveFileName, commandFileName);
}

int RuvOr_VsgSegmentPlay(int handle, unsigned segment, int count) {
    return Forward(handle, &CRuvOr::VsgSegmentPlay, segment, count);
}

int RuvOr_VsgSegmentStop(int handle) {
    return Forward(handle, &CRuvOr::VsgSegmentStop);
}

int RuvOr_SeqReset(int handle) {
    return Forward(handle, &CRuvOr::SeqReset);
}

int RuvOr_SeqCreate(int handle, unsigned* seq, unsigned seqType) {
    return Forward(handle, &CRuvOr::SeqCreate, seq, seqType);
}

int RuvOr_SeqDelete(int handle, unsigned seq) {
    return Forward(handle, &CRuvOr::SeqDelete, seq);
}

int RuvOr_SeqStepAddTx(int handle, unsigned seq, unsigned* step, int port, unsigned a, unsigned b,
                       unsigned c, unsigned d, int freqMHz, unsigned gapUs, double triggerLevelDbm,
                       double levelDbm) {
    return Forward(handle, &CRuvOr::SeqStepAddTx, seq, step, port, a, b, c, d, freqMHz, gapUs,
                   triggerLevelDbm, levelDbm);
}

// The [4] in the array parameters is not enforced by the compiler; they arrive as plain pointers
// and are passed on without a copy or a length.
int RuvOr_SeqStepAddRxMultiPort(int handle, unsigned seq, unsigned* step,
                                const unsigned portEnable[4], unsigned enable, unsigned packetCount,
                                unsigned paramA, unsigned paramB, unsigned segment, int freqMHz,
                                unsigned gapUs, const double triggerLevelDbm[4],
                                const double levelDbm[4]) {
    return Forward(handle, &CRuvOr::SeqStepAddRxMultiPort, seq, step, portEnable, enable,
                   packetCount, paramA, paramB, segment, freqMHz, gapUs, triggerLevelDbm, levelDbm);
}

int RuvOr_SeqLoad(int handle, unsigned seq) {
    return Forward(handle, &CRuvOr::SeqLoad, seq);
}

int RuvOr_SeqEnter(int handle, unsigned seq) {
    return Forward(handle, &CRuvOr::SeqEnter, seq);
}

int RuvOr_SeqExit(int handle, unsigned seq) {
    return Forward(handle, &CRuvOr::SeqExit, seq);
}

int RuvOr_SeqDualHeadTestPortSet(int handle, unsigned seq, int port) {
    return Forward(handle, &CRuvOr::SeqDualHeadTestPortSet, seq, port);
}

int RuvOr_SeqTriggerLevelSet(int handle, unsigned seq, int port, double triggerLevelDbm) {
    return Forward(handle, &CRuvOr::SeqTriggerLevelSet, seq, port, triggerLevelDbm);
}

int RuvOr_SeqStart(int handle, unsigned seq) {
    return Forward(handle, &CRuvOr::SeqStart, seq);
}

int RuvOr_SeqStop(int handle, unsigned seq) {
    return Forward(handle, &CRuvOr::SeqStop, seq);
}

int RuvOr_SeqStepCountGet(int handle, unsigned seq, unsigned* count) {
    return Forward(handle, &CRuvOr::SeqStepCountGet, seq, count);
}

int RuvOr_SeqTotalCaptureTimeGet(int handle, unsigned seq, unsigned* totalUs) {
    return Forward(handle, &CRuvOr::SeqTotalCaptureTimeGet, seq, totalUs);
}

int RuvOr_SeqStepGainOffsetGet(int handle, unsigned seq, unsigned step, int port,
                               double* gainOffsetDb) {
    return Forward(handle, &CRuvOr::SeqStepGainOffsetGet, seq, step, port, gainOffsetDb);
}

int RuvOr_SeqResultSentGet(int handle, unsigned seq, unsigned step, unsigned* count) {
    return Forward(handle, &CRuvOr::SeqResultSentGet, seq, step, count);
}

int RuvOr_SeqResultReceivedGet(int handle, unsigned seq, unsigned step, unsigned* count) {
    return Forward(handle, &CRuvOr::SeqResultReceivedGet, seq, step, count);
}

int RuvOr_SeqResultPowerGet(int handle, unsigned seq, unsigned step, double* first,
                            double* second) {
    return Forward(handle, &CRuvOr::SeqResultPowerGet, seq, step, first, second);
}

int RuvOr_LogLevelSet(int handle, unsigned level) {
    return Forward(handle, &CRuvOr::LogLevelSet, level);
}

int RuvOr_LoopbackEnable(int handle) {
    return Forward(handle, &CRuvOr::LoopbackEnable);
}

int RuvOr_TxMarkerModeSet(int handle, unsigned mode) {
    return Forward(handle, &CRuvOr::TxMarkerModeSet, mode);
}

int RuvOr_SeqStepRegulatedGet(int handle, unsigned seq, unsigned step, int* regulated) {
    return Forward(handle, &CRuvOr::SeqStepRegulatedGet, seq, step, regulated);
}

int RuvOr_SeqSettingsMemoSet(int handle, int on) {
    return Forward(handle, &CRuvOr::SeqSettingsMemoSet, on);
}

}  // namespace RuvOr
