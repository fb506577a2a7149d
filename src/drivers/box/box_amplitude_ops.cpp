// Amplitude operations of the ET and MIMO drivers. The Z21 channel sits
// between the DUT port and the tester with a fixed -15 dB; its reported gain
// error is folded into the tester level.
#include <cmath>

#include "drivers/box/CRuvOr_BoxBase.h"

namespace RuvOr {

namespace {

constexpr double kChannelGainDb = -15.0;

// Sets the channel to its fixed gain and reads back gain and error.
void ChannelFixedGainSet(ET_HwControl& hw, unsigned ch, double* gain, double* err) {
    hw.AbGainSet(ch, kChannelGainDb);
    hw.AbGainGet(ch, gain);
    hw.AbGainErrorGet(ch, err);
}

void ChannelLog(ET_HwControl& hw, unsigned ch, double gain, double err) {
    hw.channel.LogPrint("\nZ21 atten%u: %0.2f dB.\n", ch, gain);
    hw.channel.LogPrint("\nZ21 error%u: %0.2f dB.\n", ch, err);
}

// The VSA's expected level or the VSG's output level; null when missing.
double* TesterLevel(const CommandChannel& channel, bool analyser) {
    if (analyser) {
        DuvedVsaPort* vsa = channel.VsaPort();
        return vsa == nullptr ? nullptr : &vsa->rfAmplDb;
    }
    DuvedVsgPort* vsg = channel.VsgPort();
    return vsg == nullptr ? nullptr : &vsg->rfGainDb;
}

}  // namespace

// Level of a DUT port through the channel: seen by the VSA as the DUT level
// plus the channel gain and its error, produced by the VSG as the DUT level
// less both.
int CRuvOr_BoxBase::LevelSet(int port, double amplDbm, double* residualDb, bool analyser) {
    unsigned ch = 0;
    if (!PortOpStart(port, residualDb, &ch)) return errorCode;
    duvedHndl* tester = hw.channel.tester;
    double* level = TesterLevel(hw.channel, analyser);
    if (level == nullptr) return Record(RUVOR_ERROR_NULL_POINTER);
    // No tester level can be made of it; nothing is sent.
    if (!std::isfinite(amplDbm)) return Record(RUVOR_ERROR_INVALID_ARGUMENT);
    // The box's refusals and the tester's go to the failure watch: the DUT
    // port would not see the level asked for.
    hw.channel.FailuresClear();
    double gain = 0.0, err = 0.0;
    ChannelFixedGainSet(hw, ch, &gain, &err);
    // The VSA takes whole dB: the level it sees is rounded up. The two sums
    // keep their own order of additions: at a whole-dB boundary a different
    // order rounds to the neighbouring dB.
    if (analyser) {
        *level = std::ceil(amplDbm + err + kChannelGainDb);
        hw.channel.TesterResultNote(tester->SetRx());
        *residualDb = amplDbm + kChannelGainDb + err - *level;
    } else {
        const double out = amplDbm - (err + kChannelGainDb);
        *level = out;
        hw.channel.TesterResultNote(tester->SetTx());
        *residualDb = out - *level;
    }
    hw.channel.LogPrint("\nET  rfAmpl: %0.2f dBm.\n", amplDbm);
    hw.channel.LogPrint("\nET  error : %0.2f dB.\n", *residualDb);
    hw.channel.LogPrint(analyser ? "\nVSA rfAmpl: %0.2f dBm.\n" : "\nVSG rfAmpl: %0.2f dBm.\n",
                        *level);
    ChannelLog(hw, ch, gain, err);
    return RecordWatched(RUVOR_SUCCESS);
}

int CRuvOr_BoxBase::LevelGet(int port, double* amplDbm, bool analyser) {
    unsigned ch = 0;
    if (!PortOpStart(port, amplDbm, &ch)) return errorCode;
    const double* level = TesterLevel(hw.channel, analyser);
    if (level == nullptr) return Record(RUVOR_ERROR_NULL_POINTER);
    // A refused read-back gives a level made of error texts.
    hw.channel.FailuresClear();
    double gain = 0.0, err = 0.0;
    hw.AbGainGet(ch, &gain);
    hw.AbGainErrorGet(ch, &err);
    *amplDbm = analyser ? *level - (err + gain) : err + gain + *level;
    hw.channel.LogPrint("\nET  rfAmpl: %0.2f dBm.\n", *amplDbm);
    hw.channel.LogPrint(analyser ? "\nVSA rfAmpl: %0.2f dBm.\n" : "\nVSG rfAmpl: %0.2f dBm.\n",
                        *level);
    ChannelLog(hw, ch, gain, err);
    return RecordWatched(RUVOR_SUCCESS);
}

int CRuvOr_BoxBase::VsaAmplSet(int port, double levelDbm, double* residualDb) {
    return LevelSet(port, levelDbm, residualDb, true);
}

int CRuvOr_BoxBase::VsaAmplGet(int port, double* levelDbm) {
    return LevelGet(port, levelDbm, true);
}

int CRuvOr_BoxBase::VsgAmplSet(int port, double levelDbm, double* residualDb) {
    return LevelSet(port, levelDbm, residualDb, false);
}

int CRuvOr_BoxBase::VsgAmplGet(int port, double* levelDbm) {
    return LevelGet(port, levelDbm, false);
}

}  // namespace RuvOr
