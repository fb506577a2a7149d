#include "RecordingDriver.h"

#include <sstream>

#include "frame/library_state.h"
#include "os_clock.h"
#include "switch/active_driver.h"
#include "switch/ruvor_flat.h"

namespace {

// Taking const void* makes the stream print a char pointer as an address and not as the characters
// it points to.
std::string Address(const void* p) {
    std::ostringstream out;
    out << p;
    return out.str();
}

// Text of a value as a line shows it.
template <typename T>
RecordingDriver::Arg RecordedValue(const T& value) {
    // Default stream formatting keeps six significant digits, so 2412.0 shows as 2412 and
    // 1234567.0 as 1.23457e+06; expected lines must use that form. Text and address are equal, so
    // showAddresses makes no difference here.
    std::ostringstream out;
    out << value;
    return {out.str(), out.str(), false};
}

// An output pointer: shown only with showAddresses.
RecordingDriver::Arg RecordedOutput(const void* p) {
    // Record drops an output entirely and leaves no gap: SeqCreate with type 3 gives
    // "RuvOr_SeqCreate 3".
    return {"", Address(p), true};
}

// A four-entry array: "a,b,c,d" (its address with showAddresses).
template <typename T>
RecordingDriver::Arg RecordedArray(const T v[4]) {
    // Null is tested before the entries are read; any other pointer must have four readable
    // entries.
    if (v == nullptr) return {"(null)", Address(v), false};
    std::ostringstream out;
    out << v[0] << ',' << v[1] << ',' << v[2] << ',' << v[3];
    return {out.str(), Address(v), false};
}

// A text: the text itself, "(null)" for none (its address with showAddresses).
RecordingDriver::Arg RecordedText(const char* text) {
    // The characters are copied now, so a caller that reuses its buffer does not change the
    // recorded line.
    return {text != nullptr ? text : "(null)", Address(text), false};
}

// Lets callers pass null for a value they do not want. T is deduced from both arguments, so a
// value of another type than the pointee fails to compile instead of being converted.
template <typename T>
void Put(T* out, T value) {
    if (out != nullptr) *out = value;
}

}  // namespace

// The reference is bound to the tester's own vector, so the tester must outlive the driver, and
// ClearTranscript empties these lines too. The driver starts out connected; Connect and Disconnect
// only record and leave that flag alone.
RecordingDriver::RecordingDriver(ScriptedTester& tester) : lines(tester.transcript) {
    connected = 1;
}

RecordingDriver::RecordingDriver() : lines(ownLines) {
    connected = 1;
}

// Codes are appended, so calls chain: Fail(op, -1, 2).Fail(op, 0) yields -1, -1, 0 and then the
// standing result. A queued 0 forces one success even when `results` holds an error for the
// operation.
RecordingDriver& RecordingDriver::Fail(const std::string& operation, int code, int times) {
    for (int n = 0; n < times; ++n) queued_[operation].push_back(code);
    return *this;
}

int RecordingDriver::Record(const char* op, std::initializer_list<Arg> args) {
    std::string line = op;
    for (const Arg& arg : args) {
        if (showAddresses)
            line += ' ' + arg.address;
        else if (!arg.output)
            line += ' ' + arg.text;
    }
    // Stored before the code is chosen, so calls scripted to fail appear in the transcript as
    // well.
    lines.push_back(line);
    auto& queue = queued_[op];
    if (!queue.empty()) {
        const int code = queue.front();
        queue.pop_front();
        return code;
    }
    // Looked up with find because operator[] would insert a 0 that hides defaultResult from then
    // on.
    auto it = results.find(op);
    return it == results.end() ? defaultResult : it->second;
}

int RecordingDriver::Connect(const char* serialNumber, duvedHndl* tester) {
    // Both arguments count as plain values: the serial number shows as text and the tester as an
    // address, with or without showAddresses.
    return Record("RuvOr_Connect",
                  {RecordedValue(serialNumber != nullptr ? serialNumber : "(null)"),
                   RecordedValue(static_cast<const void*>(tester))});
}

int RecordingDriver::Disconnect() {
    return Record("RuvOr_Disconnect", {});
}

int RecordingDriver::FreqSet(int port, double freqMHz) {
    return Record("RuvOr_FreqSet", {RecordedValue(port), RecordedValue(freqMHz)});
}

int RecordingDriver::GainSet(int port, double gainDb) {
    return Record("RuvOr_GainSet", {RecordedValue(port), RecordedValue(gainDb)});
}

int RecordingDriver::GainGet(int port, double* gainDb) {
    // Written before the result is known, so the caller gets the value even when an error code is
    // scripted; the other getters do the same.
    Put(gainDb, gain);
    return Record("RuvOr_GainGet", {RecordedValue(port), RecordedOutput(gainDb)});
}

int RecordingDriver::GainErrorGet(int port, double* errorDb) {
    Put(errorDb, gainErrorByPort ? gainErrorByPort(port) : gainError);
    return Record("RuvOr_GainErrorGet", {RecordedValue(port), RecordedOutput(errorDb)});
}

int RecordingDriver::TriggerLevelMinGet(double* levelDbm) {
    Put(levelDbm, triggerLevelMin);
    return Record("RuvOr_TriggerLevelMinGet", {RecordedOutput(levelDbm)});
}

int RecordingDriver::VsgWaveLoad(char* waveFile, const char* commandFile) {
    return Record("RuvOr_VsgWaveLoad", {RecordedText(waveFile), RecordedText(commandFile)});
}

int RecordingDriver::VsgSegmentPlay(unsigned segment, int count) {
    return Record("RuvOr_VsgSegmentPlay", {RecordedValue(segment), RecordedValue(count)});
}

int RecordingDriver::VsgSegmentStop() {
    return Record("RuvOr_VsgSegmentStop", {});
}

int RecordingDriver::SeqReset() {
    return Record("RuvOr_SeqReset", {});
}

int RecordingDriver::SeqCreate(unsigned* seq, unsigned seqType) {
    // Hands out the current value, then moves on: nextSeq 5 with seqIncrement 1 gives 5, 6, 7.
    // With the default increment of 0 each call returns the same value.
    Put(seq, nextSeq);
    nextSeq += seqIncrement;
    return Record("RuvOr_SeqCreate", {RecordedOutput(seq), RecordedValue(seqType)});
}

int RecordingDriver::SeqDelete(unsigned seq) {
    return Record("RuvOr_SeqDelete", {RecordedValue(seq)});
}

// The cast of d back to int makes a level code of -25 show as -25 and not as 4294967271.
int RecordingDriver::SeqStepAddTx(unsigned seq, unsigned* step, int port, unsigned a, unsigned b,
                                  unsigned c, unsigned d, int freqMHz, unsigned gapUs,
                                  double triggerLevelDbm, double levelDbm) {
    // d is the signed level code the procedures pass as unsigned.
    const int rc =
        Record("RuvOr_SeqStepAddTx",
               {RecordedValue(seq), RecordedOutput(step), RecordedValue(port), RecordedValue(a),
                RecordedValue(b), RecordedValue(c), RecordedValue(static_cast<int>(d)),
                RecordedValue(freqMHz), RecordedValue(gapUs), RecordedValue(triggerLevelDbm),
                RecordedValue(levelDbm)});
    // A failed add uses up no identifier: if the first call fails and the second succeeds, the
    // second gets 1. The counter advances even when `step` is null.
    if (rc == 0) {
        Put(step, nextStep++);
        ++stepsAdded;
    }
    return rc;
}

int RecordingDriver::SeqStepAddRxMultiPort(unsigned seq, unsigned* step,
                                           const unsigned portEnable[4], unsigned enable,
                                           unsigned packetCount, unsigned paramA, unsigned paramB,
                                           unsigned segment, int freqMHz, unsigned gapUs,
                                           const double triggerLevelDbm[4],
                                           const double levelDbm[4]) {
    const int rc =
        Record("RuvOr_SeqStepAddRxMultiPort",
               {RecordedValue(seq), RecordedOutput(step), RecordedArray(portEnable),
                RecordedValue(enable), RecordedValue(packetCount), RecordedValue(paramA),
                RecordedValue(paramB), RecordedValue(segment), RecordedValue(freqMHz),
                RecordedValue(gapUs), RecordedArray(triggerLevelDbm), RecordedArray(levelDbm)});
    if (rc == 0) {
        // Filed under nextStep before it is incremented, so the key is the identifier the caller
        // receives. TX steps share the numbering but leave no entry.
        stepPackets[nextStep] = packetCount;
        Put(step, nextStep++);
        ++stepsAdded;
    }
    return rc;
}

int RecordingDriver::SeqLoad(unsigned seq) {
    return Record("RuvOr_SeqLoad", {RecordedValue(seq)});
}

int RecordingDriver::SeqEnter(unsigned seq) {
    return Record("RuvOr_SeqEnter", {RecordedValue(seq)});
}

int RecordingDriver::SeqExit(unsigned seq) {
    return Record("RuvOr_SeqExit", {RecordedValue(seq)});
}

int RecordingDriver::SeqDualHeadTestPortSet(unsigned seq, int port) {
    return Record("RuvOr_SeqDualHeadTestPortSet", {RecordedValue(seq), RecordedValue(port)});
}

int RecordingDriver::SeqTriggerLevelSet(unsigned seq, int port, double triggerLevelDbm) {
    return Record("RuvOr_SeqTriggerLevelSet",
                  {RecordedValue(seq), RecordedValue(port), RecordedValue(triggerLevelDbm)});
}

int RecordingDriver::SeqStart(unsigned seq) {
    // The start takes its time before the line is written, also when the call is scripted to fail.
    OsAdvanceVirtualClock(startMs);
    return Record("RuvOr_SeqStart", {RecordedValue(seq)});
}

int RecordingDriver::SeqStop(unsigned seq) {
    return Record("RuvOr_SeqStop", {RecordedValue(seq)});
}

int RecordingDriver::SeqStepCountGet(unsigned seq, unsigned* count) {
    // The count covers the steps of all sequences; SeqReset and SeqDelete do not set it back.
    Put(count, stepsAdded);
    return Record("RuvOr_SeqStepCountGet", {RecordedValue(seq), RecordedOutput(count)});
}

int RecordingDriver::SeqTotalCaptureTimeGet(unsigned seq, unsigned* totalUs) {
    Put(totalUs, totalCaptureUs);
    return Record("RuvOr_SeqTotalCaptureTimeGet", {RecordedValue(seq), RecordedOutput(totalUs)});
}

int RecordingDriver::SeqStepGainOffsetGet(unsigned seq, unsigned step, int port,
                                          double* gainOffsetDb) {
    // gainOffset and `received` are called without a check for empty, so a test may replace them
    // but not clear them.
    Put(gainOffsetDb, gainOffset(step, port));
    return Record("RuvOr_SeqStepGainOffsetGet",
                  {RecordedValue(seq), RecordedValue(step), RecordedValue(port),
                   RecordedOutput(gainOffsetDb)});
}

int RecordingDriver::SeqResultSentGet(unsigned seq, unsigned step, unsigned* count) {
    // A step without a stored packet count, such as a TX step, answers 0.
    Put(count, sent ? sent(step) : stepPackets[step]);
    return Record("RuvOr_SeqResultSentGet",
                  {RecordedValue(seq), RecordedValue(step), RecordedOutput(count)});
}

int RecordingDriver::SeqResultReceivedGet(unsigned seq, unsigned step, unsigned* count) {
    Put(count, received(step));
    return Record("RuvOr_SeqResultReceivedGet",
                  {RecordedValue(seq), RecordedValue(step), RecordedOutput(count)});
}

int RecordingDriver::SeqResultPowerGet(unsigned seq, unsigned step, double* first, double* second) {
    // The step becomes a double before the subtraction, so nothing wraps: step 3 gives -53 and
    // -63.
    Put(first, -50.0 - step);
    Put(second, -60.0 - step);
    return Record("RuvOr_SeqResultPowerGet", {RecordedValue(seq), RecordedValue(step),
                                              RecordedOutput(first), RecordedOutput(second)});
}

int RecordingDriver::LogLevelSet(unsigned level) {
    return Record("RuvOr_LogLevelSet", {RecordedValue(level)});
}

int RecordingDriver::LoopbackEnable() {
    return Record("RuvOr_LoopbackEnable", {});
}

int RecordingDriver::TxMarkerModeSet(unsigned mode) {
    return Record("RuvOr_TxMarkerModeSet", {RecordedValue(mode)});
}

RecordingDriver& InstallRecordingDriver(ScriptedTester& tester) {
    auto* driver = new RecordingDriver(tester);
    // The previous driver goes first, while activeDriver still points to it. The new one then
    // belongs to the library: callers must not delete it, nor use the returned reference after the
    // library's reset.
    RuvOr::RuvOr_Destroy(1);
    RuvOr::activeDriver = driver;
    dizevizi::State().mpsHandle = 1;
    return *driver;
}
