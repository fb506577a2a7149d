// The 16-byte firmware records the sequencer plays and the result records it
// answers with, read and written field by field (multi-byte fields are
// little-endian), and their hex text form on the wire: each record as 32
// upper-case hex digits, byte 15 first.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace sim {

using Record = std::array<uint8_t, 16>;

// PB receive step.
struct PbReceiveStep {
    uint16_t packetCount;
    bool enable;
    uint8_t paramA;
    uint16_t paramB;
    uint8_t segment;
    uint8_t regulationCode;    // byte 5
    uint16_t regulationFine;   // bytes 6-7
    uint16_t regulationCheck;  // bytes 8-9
};
PbReceiveStep DecodePbReceiveStep(const Record& r);

// PB transmit step.
struct PbTransmitStep {
    uint8_t paramA;
    uint8_t levelCode;
    uint8_t captureCount;
    uint16_t captureLengthUs;
    uint8_t regulationCode;
};
PbTransmitStep DecodePbTransmitStep(const Record& r);

// Z21 step (ET and MIMO), both sequence types.
struct Z21Step {
    uint8_t portMask;  // bit n = box channel n
    std::array<uint8_t, 4> attnIndex;
    uint8_t txParamA;
    uint8_t txLevelCode;
    uint8_t captureCount;
    uint16_t captureLengthUs;
    uint16_t packetCount;
    bool enable;
    uint8_t rxParamA;
    uint16_t rxParamB;
    uint8_t segment;
};
Z21Step DecodeZ21Step(const Record& r);

struct PbResult {
    uint16_t sent, received, level1, level2;
};
Record EncodePbResult(const PbResult& result);

struct EtResult {
    uint16_t sent, level1, received;
    std::array<uint16_t, 4> portValue;
    uint16_t level2;
};
Record EncodeEtResult(const EtResult& result);

bool IsZero(const Record& r);

// Hex text of a table; the reverse returns false for a wrong length or a
// character that is no upper-case hex digit.
std::string EncodeTable(const std::vector<Record>& table);
bool DecodeTable(const std::string& hex, size_t records, std::vector<Record>& out);

}  // namespace sim
