/*
 * Turns each driver call into one text line in the tester's transcript and answers it from a
 * script. The overrides format their arguments and pass them to Record, which appends the line and
 * takes the next queued result for that operation. Output values come from the public fields and
 * callbacks, so a test sets these before it calls the library. InstallRecordingDriver makes such a
 * driver the active one, after which library calls arrive here.
 */
#include "recording_driver.h"

#include <cstdarg>
#include <cstdio>

#include "frame/library_state.h"
#include "os_clock.h"
#include "ruvor/active_driver.h"
#include "ruvor/ruvor_flat.h"

namespace {

// The attribute lets the compiler check the arguments against the format string. It stands on a
// separate declaration because GCC does not accept it there on a definition.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Text beyond 255 characters is cut off without an error, so a longer transcript line would lose
// its end.
std::string Format(const char* format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

std::string Values(const double v[4]) {
    return Format("%.2f,%.2f,%.2f,%.2f", v[0], v[1], v[2], v[3]);
}

}  // namespace

// Results queue up behind those already scripted, and a count of 0 adds none. The name must be the
// key passed to Record, for example "StepAdd" or "DualHead", not the method name; a wrong key is
// simply never used.
RecordingDriver& RecordingDriver::Fail(const std::string& operation, int code, int times) {
    for (int n = 0; n < times; ++n) results_[operation].push_back(code);
    return *this;
}

// The line is stored before the result is looked up, so refused calls appear in the transcript
// too. After Fail("GainSet", -100) the first GainSet returns -100 and the next one 0.
int RecordingDriver::Record(const std::string& operation, const std::string& line) {
    tester_.transcript.push_back(line);
    auto& queue = results_[operation];
    if (queue.empty()) return 0;
    const int code = queue.front();
    queue.pop_front();
    return code;
}

int RecordingDriver::FreqSet(int port, double freqMHz) {
    return Record("FreqSet", Format("FreqSet %d %.2f", port, freqMHz));
}

int RecordingDriver::GainSet(int port, double gainDb) {
    return Record("GainSet", Format("GainSet %d %.2f", port, gainDb));
}

// The getters fill their output even when the scripted result is a failure.
int RecordingDriver::GainGet(int port, double* gainDb) {
    *gainDb = gainReadBack;
    return Record("GainGet", Format("GainGet %d", port));
}

int RecordingDriver::GainErrorGet(int port, double* errorDb) {
    *errorDb = gainError(port);
    return Record("GainErrorGet", Format("GainErrorGet %d", port));
}

int RecordingDriver::TriggerLevelMinGet(double* levelDbm) {
    *levelDbm = triggerLevelMin;
    return Record("TriggerLevelMinGet", "TriggerLevelMinGet");
}

int RecordingDriver::SeqReset() {
    return Record("SeqReset", "SeqReset");
}

// A refused create hands out 0. With Created(0) the call returns success and still hands out 0.
int RecordingDriver::SeqCreate(unsigned* seq, unsigned seqType) {
    const int rc = Record("SeqCreate", Format("SeqCreate %u", seqType));
    *seq = rc == 0 ? created_ : 0;
    return rc;
}

int RecordingDriver::SeqDelete(unsigned seq) {
    return Record("SeqDelete", Format("SeqDelete %u", seq));
}

int RecordingDriver::SeqStepAddRxMultiPort(unsigned seq, unsigned* step,
                                           const unsigned portEnable[4], unsigned enable,
                                           unsigned packetCount, unsigned paramA, unsigned paramB,
                                           unsigned segment, int freqMHz, unsigned gapUs,
                                           const double triggerLevelDbm[4],
                                           const double levelDbm[4]) {
    // The strings made by Values live until the whole expression ends, so their c_str() pointers
    // stay valid while Format runs.
    const int rc = Record(
        "StepAdd", Format("StepAdd %u ports=%u%u%u%u en=%u n=%u a=%u b=%u seg=%u f=%d gap=%u "
                          "trig=%s lv=%s",
                          seq, portEnable[0], portEnable[1], portEnable[2], portEnable[3], enable,
                          packetCount, paramA, paramB, segment, freqMHz, gapUs,
                          Values(triggerLevelDbm).c_str(), Values(levelDbm).c_str()));
    // A refused step leaves the caller's identifier untouched and uses up no number, so the
    // identifiers of accepted steps have no gaps.
    if (rc == 0) *step = nextStep++;
    return rc;
}

int RecordingDriver::SeqLoad(unsigned seq) {
    return Record("SeqLoad", Format("SeqLoad %u", seq));
}

int RecordingDriver::SeqEnter(unsigned seq) {
    return Record("SeqEnter", Format("SeqEnter %u", seq));
}

int RecordingDriver::SeqExit(unsigned seq) {
    return Record("SeqExit", Format("SeqExit %u", seq));
}

int RecordingDriver::SeqDualHeadTestPortSet(unsigned seq, int port) {
    return Record("DualHead", Format("DualHead %u %d", seq, port));
}

int RecordingDriver::SeqTriggerLevelSet(unsigned seq, int port, double triggerLevelDbm) {
    return Record("TriggerLevelSet",
                  Format("TriggerLevelSet %u %d %.2f", seq, port, triggerLevelDbm));
}

int RecordingDriver::SeqStart(unsigned seq) {
    // The time passes before the call is recorded, and also when the start is refused.
    OsAdvanceVirtualClock(startMs);
    return Record("SeqStart", Format("SeqStart %u", seq));
}

int RecordingDriver::SeqStop(unsigned seq) {
    return Record("SeqStop", Format("SeqStop %u", seq));
}

int RecordingDriver::SeqStepGainOffsetGet(unsigned seq, unsigned step, int port,
                                          double* gainOffsetDb) {
    *gainOffsetDb = gainOffset(step, port);
    return Record("GainOffsetGet", Format("GainOffsetGet %u %u %d", seq, step, port));
}

int RecordingDriver::SeqResultSentGet(unsigned seq, unsigned step, unsigned* count) {
    *count = sent(step);
    return Record("SentGet", Format("SentGet %u %u", seq, step));
}

int RecordingDriver::SeqResultReceivedGet(unsigned seq, unsigned step, unsigned* count) {
    *count = received(step);
    return Record("ReceivedGet", Format("ReceivedGet %u %u", seq, step));
}

// Both powers depend on the step, so results read from the wrong step stand out: step 3 gives -53
// and -63.
int RecordingDriver::SeqResultPowerGet(unsigned seq, unsigned step, double* first, double* second) {
    *first = -50.0 - step;
    *second = -60.0 - step;
    return Record("PowerGet", Format("PowerGet %u %u", seq, step));
}

int RecordingDriver::LogLevelSet(unsigned level) {
    return Record("LogLevelSet", Format("LogLevelSet %u", level));
}

RecordingDriver& InstallRecordingDriver(ScriptedTester& tester) {
    auto* driver = new RecordingDriver(tester);
    // The previous driver goes before the pointer is replaced, so this call cannot act on the new
    // one.
    RuvOr::RuvOr_Destroy(1);
    RuvOr::activeDriver = driver;
    dizevizi::State().mpsHandle = 1;
    return *driver;
}
