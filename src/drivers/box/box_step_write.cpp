// The parts of a sequence step add the ET and MIMO drivers share: the
// hardware set-up and the encoding of the step's record.
#include "drivers/box/CRuvOr_BoxBase.h"

namespace RuvOr {

namespace {

constexpr int kTxLevelArgMin = -12;
constexpr int kTxLevelArgMax = 243;

}  // namespace

int CRuvOr_BoxBase::StepHardwareSet(int freqMHz, unsigned gapUs) {
    CommandChannel::FailureScope scope(hw.channel);
    const int tuned = hw.SeqFreqSet(freqMHz);
    if (tuned != RUVOR_SUCCESS) return tuned;
    // A gap outside 0..40.95 us is left unwritten and does not stop the
    // step; a refused write does (the watch has it).
    hw.GapTimeoutSet(static_cast<double>(gapUs));
    return scope.Result();
}

unsigned EtPortMask(const int used[kEtChannels]) {
    unsigned mask = 0;
    for (int ch = 0; ch < kEtChannels; ++ch) {
        if (used[ch] != 0) mask |= 1u << ch;
    }
    return mask;
}

void CRuvOr_BoxBase::TxStepWrite(Z21TxStepFields& f, unsigned a, unsigned b, unsigned c,
                                 unsigned d) {
    f.paramA = a;
    f.levelCode = static_cast<unsigned>(static_cast<int>(d) - kTxLevelArgMin);
    f.captureCount = b;
    f.captureLengthUs = c;
    Z21StepEncodeTx(hw.steps[hw.stepCount], f);
    hw.totalCaptureTime += static_cast<unsigned>(b * c);
}

void CRuvOr_BoxBase::RxStepWrite(Z21RxStepFields& f, unsigned enable, unsigned packetCount,
                                 unsigned paramA, unsigned paramB, unsigned segment) {
    f.enable = enable;
    f.packetCount = packetCount;
    f.paramA = paramA;
    f.paramB = paramB;
    f.segment = segment;
    Z21StepEncodeRx(hw.steps[hw.stepCount], f);
}

bool CRuvOr_BoxBase::SinglePortSelect(int port, double levelDbm, int used[kEtChannels],
                                      double level[kEtChannels]) {
    unsigned ch = 0;
    if (!PortCheck(port, &ch)) return false;
    for (int k = 0; k < kEtChannels; ++k) {
        used[k] = 0;
        level[k] = kEtPortOff;
    }
    used[ch] = 1;
    level[ch] = levelDbm;
    return true;
}

bool EtTxLevelArgValid(unsigned d) {
    const int value = static_cast<int>(d);
    return value >= kTxLevelArgMin && value <= kTxLevelArgMax;
}

}  // namespace RuvOr
