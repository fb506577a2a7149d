/*
 * Translates between plain field values and the 16-byte records of the sequencer. Each record kind
 * has one layout that lists its fields and their places, and both Encode and Decode walk that same
 * list, so the two directions cannot drift apart. The public functions only pair a record type
 * with its layout.
 */
#include "drivers/pb/pb_step_records.h"

namespace RuvOr {

namespace {

// A place gives the first byte, the number of bytes, the lowest bit and the width in bits.
struct TxStepLayout {
    template <class Fields, class At>
    void operator()(Fields& f, At&& at) const {
        at(f.txParamA, FieldPlace{0, 1, 0, 8});
        at(f.txLevelCode, FieldPlace{1, 1, 0, 8});
        at(f.captureCount, FieldPlace{2, 1, 0, 8});
        // A length of 300 (0x12C) is stored as 0x2C in byte 3 and 0x01 in byte 4; 1030 would keep
        // only its low ten bits, 6.
        at(f.captureLengthUs, FieldPlace{3, 2, 0, 10});
        at(f.pwrTableCode, FieldPlace{5, 1, 0, 8});
    }
};

struct RxStepLayout {
    template <class Fields, class At>
    void operator()(Fields& f, At&& at) const {
        at(f.packetCount, FieldPlace{0, 2, 0, 15});
        at(f.enable, FieldPlace{0, 2, 15, 1});
        at(f.rxParamA, FieldPlace{2, 1, 0, 8});
        at(f.rxParamB, FieldPlace{3, 2, 0, 11});
        // Shares its word with rxParamB: rxParamB 5 and segment 2 give 5 + 2 * 2048 = 0x1005.
        at(f.segmentNumber, FieldPlace{3, 2, 11, 5});
        at(f.pwrTableCode, FieldPlace{5, 1, 0, 8});
        at(f.pwrTableWordA, FieldPlace{6, 2, 0, 16});
        at(f.pwrTableWordB, FieldPlace{8, 2, 0, 16});
    }
};

// Bytes 8 to 15 of a result belong to no field, so decoding ignores them.
struct StepResultLayout {
    template <class Fields, class At>
    void operator()(Fields& f, At&& at) const {
        at(f.sent, FieldPlace{0, 2, 0, 16});
        at(f.received, FieldPlace{2, 2, 0, 16});
        at(f.level1, FieldPlace{4, 2, 0, 16});
        at(f.level2, FieldPlace{6, 2, 0, 16});
    }
};

// Rewrites the whole record: bytes without a field become zero, each value
// keeps the low bits its place has room for.
template <class Fields, class Layout>
void Encode(const Fields& f, Layout layout, StepRecord& b) {
    b.fill(0);
    LayoutWrite(b.data(), f, layout);
}

template <class Fields, class Layout>
Fields Decode(const StepRecord& b, Layout layout) {
    return LayoutRead<Fields>(b.data(), layout);
}

}  // namespace

void PbTxStepEncode(const PbTxStepFields& f, PB_SequenceStructure_Tx* record) {
    Encode(f, TxStepLayout{}, record->bytes);
}

PbTxStepFields PbTxStepDecode(const PB_SequenceStructure_Tx& record) {
    return Decode<PbTxStepFields>(record.bytes, TxStepLayout{});
}

void PbRxStepEncode(const PbRxStepFields& f, PB_SequenceStructure_Rx* record) {
    Encode(f, RxStepLayout{}, record->bytes);
}

PbRxStepFields PbRxStepDecode(const PB_SequenceStructure_Rx& record) {
    return Decode<PbRxStepFields>(record.bytes, RxStepLayout{});
}

void PbStepResultEncode(const PbStepResultFields& f, PB_StepResult* record) {
    Encode(f, StepResultLayout{}, record->bytes);
}

PbStepResultFields PbStepResultDecode(const PB_StepResult& record) {
    return Decode<PbStepResultFields>(record.bytes, StepResultLayout{});
}

}  // namespace RuvOr
