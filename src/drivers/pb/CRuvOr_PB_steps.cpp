// Step adds of the PB sequences: the instrument port and level of the step,
// the sequence frequency, the step record and the middleware commands.
#include "drivers/pb/CRuvOr_PB.h"

namespace RuvOr {

namespace {

constexpr int kTxLevelCodeMin = -12;
constexpr int kTxLevelCodeMax = 243;
constexpr double kTxTriggerBelowLevelDb = 20.0;

}  // namespace

int CRuvOr_PB::StepPortSingle(int port, double levelDbm, StepPort* out) {
    unsigned channel = 0;
    if (!PortCheck(port, &channel)) return errorCode;
    out->inUse = true;
    out->levelDbm = levelDbm;
    return RUVOR_SUCCESS;
}

int CRuvOr_PB::StepPortMulti(const unsigned portEnable[4], const double levelDbm[4],
                             StepPort* out) {
    // DUT ports 1 and 2 share the single instrument port; 3 and 4 do not exist.
    if (portEnable == nullptr) return RUVOR_SUCCESS;
    if (levelDbm != nullptr) {
        if (portEnable[0] != 0) {
            *out = StepPort{true, levelDbm[0]};
        } else if (portEnable[1] != 0) {
            *out = StepPort{true, levelDbm[1]};
        }
    }
    for (int position = 2; position < 4; ++position)
        if (portEnable[position] != 0)
            return ErrorSet(RUVOR_ERROR_INVALID_ARGUMENT, PositionRefusal(position));
    return RUVOR_SUCCESS;
}

int CRuvOr_PB::StepAddStart(int freqMHz, unsigned gapUs) {
    if (ConnectionCheck() != RUVOR_SUCCESS) return errorCode;
    // The first step with a usable frequency fixes it for the whole sequence.
    // A negative one is not usable: it would give a negative or, read as
    // unsigned, an absurd sequence frequency.
    if (hw.seqFreqHz < 1.0 && freqMHz > 1) hw.seqFreqHz = static_cast<double>(freqMHz) * 1000000.0;
    hw.GapTimeoutSet(static_cast<double>(gapUs));
    return RUVOR_SUCCESS;
}

int CRuvOr_PB::StepAddCheck(unsigned* step, const StepPort& port, int seqType) {
    if (step != nullptr) *step = 0;
    if (!port.inUse) return Record(RUVOR_ERROR_INVALID_ARGUMENT);
    if (hw.seqType != seqType) return Record(RUVOR_ERROR_STEP_TYPE);
    if (hw.seqFreqHz < 1.0) return Record(RUVOR_ERROR_SEQ_FREQUENCY);
    return RUVOR_SUCCESS;
}

int CRuvOr_PB::StepAddReserve(const char* initCommand) {
    if (hw.stepCount == 0 && hw.channel.SendMiddlewareCommand(initCommand) != 0)
        return Record(RUVOR_ERROR_CREATE_FAILED);
    if (hw.stepCount >= PB_MAX_STEPS) return Record(RUVOR_ERROR_STEP_TABLE_FULL);
    return RUVOR_SUCCESS;
}

int CRuvOr_PB::StepAddLevels(unsigned step, const StepPort& port, const char* freqCommand,
                             const char* ampCommand) {
    CommandChannel& ch = hw.channel;
    if (ch.SendMiddlewareStepCommand(freqCommand, step, hw.seqFreqHz) != 0)
        return Record(RUVOR_ERROR_SEQ_FREQUENCY);
    if (ch.SendMiddlewareStepCommand(ampCommand, step, port.levelDbm) != 0)
        return Record(RUVOR_ERROR_STEP_LEVEL);
    return RUVOR_SUCCESS;
}

int CRuvOr_PB::StepAddTx(unsigned* step, const StepPort& port, unsigned a, unsigned b, unsigned c,
                         unsigned d) {
    if (StepAddCheck(step, port, PB_SEQ_TX) != RUVOR_SUCCESS) return errorCode;
    const int levelCode = static_cast<int>(d);
    if (levelCode < kTxLevelCodeMin || levelCode > kTxLevelCodeMax)
        return Record(RUVOR_ERROR_INVALID_ARGUMENT);
    if (StepAddReserve("rare_vsa_init") != RUVOR_SUCCESS) return errorCode;

    PbTxStepFields f;
    f.txParamA = a;
    f.txLevelCode = static_cast<unsigned>(levelCode - kTxLevelCodeMin);
    f.captureCount = b;
    f.captureLengthUs = c;
    PbTxStepEncode(f, &hw.txSteps[hw.stepCount]);
    const unsigned n = static_cast<unsigned>(++hw.stepCount);
    if (step != nullptr) *step = n;
    hw.totalCaptureTime += static_cast<double>(b * c);

    if (StepAddLevels(n, port, "rare_vsa_set_freq", "rare_vsa_set_amp") != RUVOR_SUCCESS)
        return errorCode;
    if (hw.channel.SendMiddlewareStepCommand("rare_vsa_set_trig_level", n,
                                             port.levelDbm - kTxTriggerBelowLevelDb) != 0)
        return Record(RUVOR_ERROR_STEP_TRIGGER);
    return Success();
}

int CRuvOr_PB::StepAddRx(unsigned* step, const StepPort& port, unsigned enable,
                         unsigned packetCount, unsigned paramA, unsigned paramB, unsigned segment) {
    if (StepAddCheck(step, port, PB_SEQ_RX) != RUVOR_SUCCESS) return errorCode;
    if (StepAddReserve("rare_vsg_init") != RUVOR_SUCCESS) return errorCode;

    PbRxStepFields f;
    f.enable = enable != 0;
    f.packetCount = packetCount;
    f.rxParamA = paramA;
    f.rxParamB = paramB;
    f.segmentNumber = segment;
    PbRxStepEncode(f, &hw.rxSteps[hw.stepCount]);
    const unsigned n = static_cast<unsigned>(++hw.stepCount);
    if (step != nullptr) *step = n;

    if (StepAddLevels(n, port, "rare_vsg_set_freq", "rare_vsg_set_amp") != RUVOR_SUCCESS)
        return errorCode;
    return Success();
}

int CRuvOr_PB::SeqStepAddTx(unsigned, unsigned* step, int port, unsigned a, unsigned b, unsigned c,
                            unsigned d, int freqMHz, unsigned gapUs, double, double levelDbm) {
    StepPort p;
    if (StepPortSingle(port, levelDbm, &p) != RUVOR_SUCCESS) return errorCode;
    if (StepAddStart(freqMHz, gapUs) != RUVOR_SUCCESS) return errorCode;
    return StepAddTx(step, p, a, b, c, d);
}

int CRuvOr_PB::SeqStepAddTxMultiPort(unsigned, unsigned* step, const unsigned portEnable[4],
                                     unsigned a, unsigned b, unsigned c, unsigned d, int freqMHz,
                                     unsigned gapUs, const double*, const double levelDbm[4]) {
    StepPort p;
    if (StepPortMulti(portEnable, levelDbm, &p) != RUVOR_SUCCESS) return errorCode;
    if (StepAddStart(freqMHz, gapUs) != RUVOR_SUCCESS) return errorCode;
    return StepAddTx(step, p, a, b, c, d);
}

int CRuvOr_PB::SeqStepAddRx(unsigned, unsigned* step, int port, unsigned enable,
                            unsigned packetCount, unsigned paramA, unsigned paramB,
                            unsigned segment, int freqMHz, unsigned gapUs, double,
                            double levelDbm) {
    StepPort p;
    if (StepPortSingle(port, levelDbm, &p) != RUVOR_SUCCESS) return errorCode;
    if (StepAddStart(freqMHz, gapUs) != RUVOR_SUCCESS) return errorCode;
    return StepAddRx(step, p, enable, packetCount, paramA, paramB, segment);
}

int CRuvOr_PB::SeqStepAddRxMultiPort(unsigned, unsigned* step, const unsigned portEnable[4],
                                     unsigned enable, unsigned packetCount, unsigned paramA,
                                     unsigned paramB, unsigned segment, int freqMHz, unsigned gapUs,
                                     const double*, const double levelDbm[4]) {
    StepPort p;
    if (StepPortMulti(portEnable, levelDbm, &p) != RUVOR_SUCCESS) return errorCode;
    if (StepAddStart(freqMHz, gapUs) != RUVOR_SUCCESS) return errorCode;
    return StepAddRx(step, p, enable, packetCount, paramA, paramB, segment);
}

}  // namespace RuvOr
