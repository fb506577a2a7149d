// Step records of the ET/MIMO sequencer, in the firmware's byte layout. The
// records are kept as raw bytes and filled only through the encode functions
// below, so the layout does not depend on the compiler's bit-field order.
#pragma once

#include <cstdint>

namespace RuvOr {

constexpr int kEtStepCount = 256;  // steps of one sequence
constexpr int kEtChannels = 4;     // attenuator channels of the box
constexpr uint8_t kAttnIndexDefault = 0x40;

// One sequence step, 16 bytes (multi-byte fields little-endian; the places
// are the layout tables of box_step_records.cpp):
//   byte 0 bits 4-7 port mask (bit 4 + channel), bytes 1-4 attenuator index
//   per channel, 5 txParamA, 6 txLevelCode, 7 captureCount, bytes 8-9 bits
//   0-9 captureLengthUs, bytes 10-11 bits 0-14 packetCount and bit 15
//   enable, 12 rxParamA, 13 rxParamB bits 0-7, 14 bits 0-4 segment and bits
//   5-7 rxParamB bits 8-10, 15 zero.
struct Z21_SequenceStructure {
    uint8_t bytes[16];
};
static_assert(sizeof(Z21_SequenceStructure) == 16, "step record is 16 bytes");

// Per-step result read back after a receive sequence, 16 bytes of unsigned
// 16-bit little-endian words: sent, level1 (1/100), received, portValue[4],
// level2 (1/100).
struct ET_StepResult {
    uint8_t bytes[16];
};
static_assert(sizeof(ET_StepResult) == 16, "result record is 16 bytes");

// Gain offset in dB of every channel in every step.
struct SeqStepGainOffsetTable_4ch {
    double offsetDb[kEtStepCount][kEtChannels];
};
static_assert(sizeof(SeqStepGainOffsetTable_4ch) == 8192, "gain offset table is 8192 bytes");

// Fields of a transmit step. levelCode is the step-add argument d already
// moved up by 12 (0..255).
struct Z21TxStepFields {
    unsigned portMask;  // bit n: channel n takes part
    uint8_t attnIndex[kEtChannels];
    unsigned paramA;
    unsigned levelCode;
    unsigned captureCount;
    unsigned captureLengthUs;
};

struct Z21RxStepFields {
    unsigned portMask;
    uint8_t attnIndex[kEtChannels];
    unsigned enable;
    unsigned packetCount;
    unsigned paramA;
    unsigned paramB;
    unsigned segment;
};

// Writes the transmit fields into `step`; bits a transmit step does not own
// keep their values.
void Z21StepEncodeTx(Z21_SequenceStructure& step, const Z21TxStepFields& f);
// Writes the receive fields into `step` (captureCount cleared); bits a
// receive step does not own keep their values.
void Z21StepEncodeRx(Z21_SequenceStructure& step, const Z21RxStepFields& f);
void Z21StepAttnIndexSet(Z21_SequenceStructure& step, unsigned ch, uint8_t index);
uint8_t Z21StepAttnIndex(const Z21_SequenceStructure& step, unsigned ch);

unsigned EtResultSent(const ET_StepResult& r);
unsigned EtResultLevel1(const ET_StepResult& r);
unsigned EtResultReceived(const ET_StepResult& r);
unsigned EtResultPortValue(const ET_StepResult& r, unsigned ch);
unsigned EtResultLevel2(const ET_StepResult& r);

}  // namespace RuvOr
