#include "ruvor/pb/pb_step_records.h"

#include <cstring>

namespace RuvOr {

namespace {

void Put8(uint8_t* bytes, int at, unsigned value) {
    bytes[at] = static_cast<uint8_t>(value);
}

void Put16(uint8_t* bytes, int at, unsigned value) {
    bytes[at] = static_cast<uint8_t>(value & 0xFFu);
    bytes[at + 1] = static_cast<uint8_t>((value >> 8) & 0xFFu);
}

unsigned Get16(const uint8_t* bytes, int at) {
    return static_cast<unsigned>(bytes[at]) | (static_cast<unsigned>(bytes[at + 1]) << 8);
}

}  // namespace

void PbTxStepEncode(const PbTxStepFields& f, PB_SequenceStructure_Tx* record) {
    uint8_t* b = record->bytes;
    std::memset(b, 0, PB_STEP_RECORD_BYTES);
    Put8(b, 0, f.txParamA);
    Put8(b, 1, f.txLevelCode);
    Put8(b, 2, f.captureCount);
    Put16(b, 3, f.captureLengthUs & 0x3FFu);
    Put8(b, 5, f.pwrTableCode);
}

PbTxStepFields PbTxStepDecode(const PB_SequenceStructure_Tx& record) {
    const uint8_t* b = record.bytes;
    PbTxStepFields f;
    f.txParamA = b[0];
    f.txLevelCode = b[1];
    f.captureCount = b[2];
    f.captureLengthUs = Get16(b, 3) & 0x3FFu;
    f.pwrTableCode = b[5];
    return f;
}

void PbRxStepEncode(const PbRxStepFields& f, PB_SequenceStructure_Rx* record) {
    uint8_t* b = record->bytes;
    std::memset(b, 0, PB_STEP_RECORD_BYTES);
    Put16(b, 0, (f.packetCount & 0x7FFFu) | (f.enable ? 0x8000u : 0u));
    Put8(b, 2, f.rxParamA);
    Put16(b, 3, (f.rxParamB & 0x7FFu) | ((f.segmentNumber & 0x1Fu) << 11));
    Put8(b, 5, f.pwrTableCode);
    Put16(b, 6, f.pwrTableWordA);
    Put16(b, 8, f.pwrTableWordB);
}

PbRxStepFields PbRxStepDecode(const PB_SequenceStructure_Rx& record) {
    const uint8_t* b = record.bytes;
    PbRxStepFields f;
    unsigned word0 = Get16(b, 0);
    unsigned word3 = Get16(b, 3);
    f.packetCount = word0 & 0x7FFFu;
    f.enable = (word0 & 0x8000u) != 0;
    f.rxParamA = b[2];
    f.rxParamB = word3 & 0x7FFu;
    f.segmentNumber = word3 >> 11;
    f.pwrTableCode = b[5];
    f.pwrTableWordA = Get16(b, 6);
    f.pwrTableWordB = Get16(b, 8);
    return f;
}

void PbStepResultEncode(const PbStepResultFields& f, PB_StepResult* record) {
    uint8_t* b = record->bytes;
    std::memset(b, 0, PB_STEP_RECORD_BYTES);
    Put16(b, 0, f.sent);
    Put16(b, 2, f.received);
    Put16(b, 4, f.level1);
    Put16(b, 6, f.level2);
}

PbStepResultFields PbStepResultDecode(const PB_StepResult& record) {
    const uint8_t* b = record.bytes;
    PbStepResultFields f;
    f.sent = Get16(b, 0);
    f.received = Get16(b, 2);
    f.level1 = Get16(b, 4);
    f.level2 = Get16(b, 6);
    return f;
}

}  // namespace RuvOr
