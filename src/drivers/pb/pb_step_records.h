// Step and result records of the PB sequencer: 16-byte firmware records with
// little-endian fields at fixed bytes and bits. The records hold raw bytes and
// are filled and read only through the functions below, so the layout does
// not depend on how a compiler packs bitfields.
#pragma once

#include <cstdint>

#include "channel/step_record.h"

namespace RuvOr {

constexpr int PB_MAX_STEPS = 128;

// Transmit step: byte 0 txParamA, byte 1 txLevelCode, byte 2 captureCount,
// bits 0-9 of the word at byte 3 captureLengthUs, byte 5 pwrTableCode.
struct PB_SequenceStructure_Tx {
    StepRecord bytes;
};

// Receive step: bits 0-14 of the word at byte 0 packetCount, bit 15 enable,
// byte 2 rxParamA, bits 0-10 of the word at byte 3 rxParamB and bits 11-15
// segmentNumber, byte 5 pwrTableCode, words at bytes 6 and 8 pwrTableWordA/B.
struct PB_SequenceStructure_Rx {
    StepRecord bytes;
};

// Result read back after a receive sequence: 16-bit words sent, received,
// level1 and level2 at bytes 0, 2, 4 and 6 (levels in units of 0.0125).
struct PB_StepResult {
    StepRecord bytes;
};

static_assert(sizeof(PB_SequenceStructure_Tx) == 16, "transmit step record is 16 bytes");
static_assert(sizeof(PB_SequenceStructure_Rx) == 16, "receive step record is 16 bytes");
static_assert(sizeof(PB_StepResult) == 16, "step result record is 16 bytes");

// Field values; encoding keeps the low bits each field has room for.
struct PbTxStepFields {
    unsigned txParamA = 0;         // 8 bits
    unsigned txLevelCode = 0;      // 8 bits
    unsigned captureCount = 0;     // 8 bits
    unsigned captureLengthUs = 0;  // 10 bits
    unsigned pwrTableCode = 0;     // 8 bits
};

struct PbRxStepFields {
    unsigned packetCount = 0;    // 15 bits
    bool enable = false;         // 1 bit
    unsigned rxParamA = 0;       // 8 bits
    unsigned rxParamB = 0;       // 11 bits
    unsigned segmentNumber = 0;  // 5 bits
    unsigned pwrTableCode = 0;   // 8 bits
    unsigned pwrTableWordA = 0;  // 16 bits
    unsigned pwrTableWordB = 0;  // 16 bits
};

struct PbStepResultFields {
    unsigned sent = 0;
    unsigned received = 0;
    unsigned level1 = 0;
    unsigned level2 = 0;
};

// Encoding rewrites the whole record; bytes without a field become zero.
void PbTxStepEncode(const PbTxStepFields& fields, PB_SequenceStructure_Tx* record);
PbTxStepFields PbTxStepDecode(const PB_SequenceStructure_Tx& record);
void PbRxStepEncode(const PbRxStepFields& fields, PB_SequenceStructure_Rx* record);
PbRxStepFields PbRxStepDecode(const PB_SequenceStructure_Rx& record);
void PbStepResultEncode(const PbStepResultFields& fields, PB_StepResult* record);
PbStepResultFields PbStepResultDecode(const PB_StepResult& record);

}  // namespace RuvOr
