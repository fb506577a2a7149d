/*
 * Packs the fields of transmit and receive steps into the raw bytes of a Z21_SequenceStructure,
 * and reads counts and levels back out of the raw bytes of an ET_StepResult. Both directions share
 * one 16-bit helper pair that keeps the low byte first. The encoders mask values to their field
 * width, so an oversized value is cut without an error, and bytes an encoder does not write keep
 * what the step held.
 */
#include "ruvor/et/et_step_records.h"

namespace RuvOr {

namespace {

unsigned Word(const uint8_t* bytes, int at) {
    return static_cast<unsigned>(bytes[at]) | (static_cast<unsigned>(bytes[at + 1]) << 8);
}

void WordSet(uint8_t* bytes, int at, unsigned value) {
    bytes[at] = static_cast<uint8_t>(value & 0xFF);
    bytes[at + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

void PortMaskAndAttnSet(uint8_t* b, unsigned portMask, const uint8_t attnIndex[kEtChannels]) {
    // The mask takes the high four bits and the low four survive: mask 0x9 on 0x03 gives 0x93.
    b[0] = static_cast<uint8_t>((b[0] & 0x0F) | ((portMask & 0x0F) << 4));
    for (int ch = 0; ch < kEtChannels; ++ch) b[1 + ch] = attnIndex[ch];
}

}  // namespace

void Z21StepEncodeTx(Z21_SequenceStructure& step, const Z21TxStepFields& f) {
    uint8_t* b = step.bytes;
    PortMaskAndAttnSet(b, f.portMask, f.attnIndex);
    b[5] = static_cast<uint8_t>(f.paramA & 0xFF);
    b[6] = static_cast<uint8_t>(f.levelCode & 0xFF);
    b[7] = static_cast<uint8_t>(f.captureCount & 0xFF);
    // Ten bits of length; the upper six bits stay. A length of 1024 would be stored as 0.
    WordSet(b, 8, (Word(b, 8) & ~0x03FFu) | (f.captureLengthUs & 0x03FF));
    WordSet(b, 10, Word(b, 10) & 0x8000u);  // packet count 0, enable kept
}

void Z21StepEncodeRx(Z21_SequenceStructure& step, const Z21RxStepFields& f) {
    uint8_t* b = step.bytes;
    PortMaskAndAttnSet(b, f.portMask, f.attnIndex);
    b[7] = 0;
    unsigned word = f.packetCount & 0x7FFF;
    // Only the low byte of enable counts. 100 packets, enabled, give 0x8064.
    if ((f.enable & 0xFF) != 0) word |= 0x8000;
    WordSet(b, 10, word);
    b[12] = static_cast<uint8_t>(f.paramA & 0xFF);
    b[13] = static_cast<uint8_t>(f.paramB & 0xFF);
    // paramB has 11 bits split over two bytes: 0x2A5 with segment 3 gives b[13] = 0xA5 and b[14] =
    // 0x43.
    b[14] = static_cast<uint8_t>((f.segment & 0x1F) | (((f.paramB >> 8) & 0x07) << 5));
}

void Z21StepAttnIndexSet(Z21_SequenceStructure& step, unsigned ch, uint8_t index) {
    if (ch < kEtChannels) step.bytes[1 + ch] = index;
}

uint8_t Z21StepAttnIndex(const Z21_SequenceStructure& step, unsigned ch) {
    return ch < kEtChannels ? step.bytes[1 + ch] : 0;
}

unsigned EtResultSent(const ET_StepResult& r) {
    return Word(r.bytes, 0);
}
unsigned EtResultLevel1(const ET_StepResult& r) {
    return Word(r.bytes, 2);
}
unsigned EtResultReceived(const ET_StepResult& r) {
    return Word(r.bytes, 4);
}
unsigned EtResultPortValue(const ET_StepResult& r, unsigned ch) {
    return ch < kEtChannels ? Word(r.bytes, 6 + 2 * static_cast<int>(ch)) : 0;
}
unsigned EtResultLevel2(const ET_StepResult& r) {
    return Word(r.bytes, 14);
}

}  // namespace RuvOr
