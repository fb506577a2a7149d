#include "drivers/box/box_step_records.h"

#include "channel/step_record.h"

namespace RuvOr {

namespace {

// The port mask and attenuator indices both step kinds carry.
template <class Fields, class At>
void ChannelFields(const Fields& f, At& at) {
    at(f.portMask, FieldPlace{0, 1, 4, 4});
    for (size_t ch = 0; ch < kEtChannels; ++ch) at(f.attnIndex[ch], FieldPlace{1 + ch, 1, 0, 8});
}

// A transmit step owns its capture fields and clears the packet count; the
// receive enable bit keeps its value.
struct TxStepLayout {
    template <class At>
    void operator()(const Z21TxStepFields& f, At&& at) const {
        ChannelFields(f, at);
        at(f.paramA, FieldPlace{5, 1, 0, 8});
        at(f.levelCode, FieldPlace{6, 1, 0, 8});
        at(f.captureCount, FieldPlace{7, 1, 0, 8});
        at(f.captureLengthUs, FieldPlace{8, 2, 0, 10});
        at(0u, FieldPlace{10, 2, 0, 15});
    }
};

// A receive step clears the capture count; rxParamB is split over bytes 13
// and 14.
struct RxStepLayout {
    template <class At>
    void operator()(const Z21RxStepFields& f, At&& at) const {
        ChannelFields(f, at);
        at(0u, FieldPlace{7, 1, 0, 8});
        at(f.packetCount, FieldPlace{10, 2, 0, 15});
        at((f.enable & 0xFFu) != 0 ? 1u : 0u, FieldPlace{10, 2, 15, 1});
        at(f.paramA, FieldPlace{12, 1, 0, 8});
        at(f.paramB, FieldPlace{13, 1, 0, 8});
        at(f.segment, FieldPlace{14, 1, 0, 5});
        at(f.paramB >> 8, FieldPlace{14, 1, 5, 3});
    }
};

// Result words.
constexpr FieldPlace kResultSent{0, 2, 0, 16};
constexpr FieldPlace kResultLevel1{2, 2, 0, 16};
constexpr FieldPlace kResultReceived{4, 2, 0, 16};
constexpr FieldPlace kResultLevel2{14, 2, 0, 16};

FieldPlace AttnIndexPlace(unsigned ch) {
    return FieldPlace{1 + ch, 1, 0, 8};
}

FieldPlace ResultPortPlace(unsigned ch) {
    return FieldPlace{6 + 2 * static_cast<size_t>(ch), 2, 0, 16};
}

}  // namespace

void Z21StepEncodeTx(Z21_SequenceStructure& step, const Z21TxStepFields& f) {
    LayoutWrite(step.bytes, f, TxStepLayout{});
}

void Z21StepEncodeRx(Z21_SequenceStructure& step, const Z21RxStepFields& f) {
    LayoutWrite(step.bytes, f, RxStepLayout{});
}

void Z21StepAttnIndexSet(Z21_SequenceStructure& step, unsigned ch, uint8_t index) {
    if (ch < kEtChannels) FieldPut(step.bytes, AttnIndexPlace(ch), index);
}

uint8_t Z21StepAttnIndex(const Z21_SequenceStructure& step, unsigned ch) {
    return ch < kEtChannels ? static_cast<uint8_t>(FieldGet(step.bytes, AttnIndexPlace(ch))) : 0;
}

unsigned EtResultSent(const ET_StepResult& r) {
    return FieldGet(r.bytes, kResultSent);
}
unsigned EtResultLevel1(const ET_StepResult& r) {
    return FieldGet(r.bytes, kResultLevel1);
}
unsigned EtResultReceived(const ET_StepResult& r) {
    return FieldGet(r.bytes, kResultReceived);
}
unsigned EtResultPortValue(const ET_StepResult& r, unsigned ch) {
    return ch < kEtChannels ? FieldGet(r.bytes, ResultPortPlace(ch)) : 0;
}
unsigned EtResultLevel2(const ET_StepResult& r) {
    return FieldGet(r.bytes, kResultLevel2);
}

}  // namespace RuvOr
