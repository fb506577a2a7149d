/*
 * Converts 16-byte records to and from step and result structs by fixed byte offsets, and tables
 * of records to and from hex text. The decoders split packed words with masks and shifts; the
 * encoders fill a zeroed record, so bytes that no field claims stay 0. Nothing here keeps state,
 * and the struct conversions check no values: only DecodeTable can refuse its input.
 */
#include "step_records.h"

namespace sim {

namespace {

uint16_t Word(const Record& r, size_t at) {
    return static_cast<uint16_t>(r[at] | (r[at + 1] << 8));
}

void PutWord(Record& r, size_t at, uint16_t v) {
    r[at] = static_cast<uint8_t>(v & 0xFF);
    r[at + 1] = static_cast<uint8_t>(v >> 8);
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

PbReceiveStep DecodePbReceiveStep(const Record& r) {
    PbReceiveStep s;
    uint16_t w0 = Word(r, 0);
    s.packetCount = w0 & 0x7FFF;
    s.enable = (w0 & 0x8000) != 0;
    s.paramA = r[2];
    uint16_t w3 = Word(r, 3);
    // Bytes 3-4 pack two fields, paramB in the low 11 bits and segment in the top 5: 0x1805 gives
    // paramB 5 and segment 3.
    s.paramB = w3 & 0x07FF;
    s.segment = static_cast<uint8_t>(w3 >> 11);
    s.regulationCode = r[5];
    s.regulationFine = Word(r, 6);
    s.regulationCheck = Word(r, 8);
    return s;
}

PbTransmitStep DecodePbTransmitStep(const Record& r) {
    PbTransmitStep s;
    s.paramA = r[0];
    s.levelCode = r[1];
    s.captureCount = r[2];
    s.captureLengthUs = Word(r, 3) & 0x03FF;
    s.regulationCode = r[5];
    return s;
}

Z21Step DecodeZ21Step(const Record& r) {
    Z21Step s;
    s.portMask = static_cast<uint8_t>(r[0] >> 4);
    for (size_t ch = 0; ch < 4; ++ch) s.attnIndex[ch] = r[1 + ch];
    s.txParamA = r[5];
    s.txLevelCode = r[6];
    s.captureCount = r[7];
    s.captureLengthUs = Word(r, 8) & 0x03FF;
    uint16_t w10 = Word(r, 10);
    s.packetCount = w10 & 0x7FFF;
    s.enable = (w10 & 0x8000) != 0;
    s.rxParamA = r[12];
    s.segment = r[14] & 0x1F;
    // The low 8 bits come from byte 13 and the top 3 from byte 14, above the segment: bytes 0x34
    // and 0x45 give rxParamB 0x234 and segment 5.
    s.rxParamB = static_cast<uint16_t>(r[13] | ((r[14] >> 5) << 8));
    return s;
}

Record EncodePbResult(const PbResult& result) {
    Record r{};
    PutWord(r, 0, result.sent);
    PutWord(r, 2, result.received);
    PutWord(r, 4, result.level1);
    PutWord(r, 6, result.level2);
    return r;
}

Record EncodeEtResult(const EtResult& result) {
    Record r{};
    PutWord(r, 0, result.sent);
    PutWord(r, 2, result.level1);
    PutWord(r, 4, result.received);
    for (size_t ch = 0; ch < 4; ++ch) PutWord(r, 6 + 2 * ch, result.portValue[ch]);
    PutWord(r, 14, result.level2);
    return r;
}

bool IsZero(const Record& r) {
    for (uint8_t b : r)
        if (b != 0) return false;
    return true;
}

std::string EncodeTable(const std::vector<Record>& table) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    hex.reserve(table.size() * 32);
    for (const Record& r : table)
        for (size_t b = 16; b-- > 0;) {
            hex.push_back(kDigits[r[b] >> 4]);
            hex.push_back(kDigits[r[b] & 0x0F]);
        }
    return hex;
}

bool DecodeTable(const std::string& hex, size_t records, std::vector<Record>& out) {
    if (hex.size() != records * 32) return false;
    // Decoding goes into a local table, so a bad digit halfway through leaves the caller's table
    // as it was.
    std::vector<Record> table(records);
    for (size_t i = 0; i < records; ++i)
        for (size_t k = 0; k < 16; ++k) {
            int hi = HexValue(hex[i * 32 + 2 * k]);
            int lo = HexValue(hex[i * 32 + 2 * k + 1]);
            if (hi < 0 || lo < 0) return false;
            // Digit pair k belongs to byte 15 - k, mirroring EncodeTable: a record starting with
            // "0A" has 10 in byte 15.
            table[i][15 - k] = static_cast<uint8_t>(hi * 16 + lo);
        }
    out.swap(table);
    return true;
}

}  // namespace sim
