/*
 * Packs PB step and result fields into byte records and unpacks them again. Each encoder clears
 * the whole record before writing, so a reused record keeps no old bytes. Each decoder reads the
 * offsets its encoder wrote, so a layout change must be made in both.
 */
#include "ruvor/pb/pb_step_records.h"

namespace RuvOr {

void PbTxStepEncode(const PbTxStepFields& f, PB_SequenceStructure_Tx* record) {
    StepRecord& b = record->bytes;
    b.fill(0);
    StepFieldPut(b, 0, 1, f.txParamA);
    StepFieldPut(b, 1, 1, f.txLevelCode);
    StepFieldPut(b, 2, 1, f.captureCount);
    // Only ten bits are kept: 1023 is the longest length, and 1024 would be stored as 0.
    StepFieldPut(b, 3, 2, f.captureLengthUs & 0x3FFu);
    StepFieldPut(b, 5, 1, f.pwrTableCode);
}

PbTxStepFields PbTxStepDecode(const PB_SequenceStructure_Tx& record) {
    const StepRecord& b = record.bytes;
    PbTxStepFields f;
    f.txParamA = b[0];
    f.txLevelCode = b[1];
    f.captureCount = b[2];
    f.captureLengthUs = StepFieldGet(b, 3, 2) & 0x3FFu;
    f.pwrTableCode = b[5];
    return f;
}

void PbRxStepEncode(const PbRxStepFields& f, PB_SequenceStructure_Rx* record) {
    StepRecord& b = record->bytes;
    b.fill(0);
    // The mask keeps a large packet count out of the enable bit: enabled with 1000 packets gives
    // 0x83E8.
    StepFieldPut(b, 0, 2, (f.packetCount & 0x7FFFu) | (f.enable ? 0x8000u : 0u));
    StepFieldPut(b, 2, 1, f.rxParamA);
    // Segment 3 with parameter B 100 gives 3 * 2048 + 100 = 6244.
    StepFieldPut(b, 3, 2, (f.rxParamB & 0x7FFu) | ((f.segmentNumber & 0x1Fu) << 11));
    StepFieldPut(b, 5, 1, f.pwrTableCode);
    StepFieldPut(b, 6, 2, f.pwrTableWordA);
    StepFieldPut(b, 8, 2, f.pwrTableWordB);
}

PbRxStepFields PbRxStepDecode(const PB_SequenceStructure_Rx& record) {
    const StepRecord& b = record.bytes;
    PbRxStepFields f;
    unsigned word0 = StepFieldGet(b, 0, 2);
    unsigned word3 = StepFieldGet(b, 3, 2);
    f.packetCount = word0 & 0x7FFFu;
    f.enable = (word0 & 0x8000u) != 0;
    f.rxParamA = b[2];
    f.rxParamB = word3 & 0x7FFu;
    // The shift alone isolates the segment, since the field is two bytes wide: 6244 >> 11 is 3.
    f.segmentNumber = word3 >> 11;
    f.pwrTableCode = b[5];
    f.pwrTableWordA = StepFieldGet(b, 6, 2);
    f.pwrTableWordB = StepFieldGet(b, 8, 2);
    return f;
}

void PbStepResultEncode(const PbStepResultFields& f, PB_StepResult* record) {
    StepRecord& b = record->bytes;
    b.fill(0);
    StepFieldPut(b, 0, 2, f.sent);
    StepFieldPut(b, 2, 2, f.received);
    StepFieldPut(b, 4, 2, f.level1);
    StepFieldPut(b, 6, 2, f.level2);
}

PbStepResultFields PbStepResultDecode(const PB_StepResult& record) {
    const StepRecord& b = record.bytes;
    PbStepResultFields f;
    f.sent = StepFieldGet(b, 0, 2);
    f.received = StepFieldGet(b, 2, 2);
    f.level1 = StepFieldGet(b, 4, 2);
    f.level2 = StepFieldGet(b, 6, 2);
    return f;
}

}  // namespace RuvOr
