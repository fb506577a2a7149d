#include "channel/step_record.h"

namespace RuvOr {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Value of each character as the firmware text is read: digits by value,
// everything else by its code minus 55 (wrapping), so 'A' to 'F' give 10 to 15.
struct NibbleTable {
    uint8_t value[256];
    constexpr NibbleTable() : value() {
        for (unsigned c = 0; c < 256; ++c)
            value[c] = static_cast<uint8_t>((c >= '0' && c <= '9') ? c - '0' : c - 55u);
    }
};
constexpr NibbleTable kNibbles;

inline unsigned NibbleValue(char c) {
    return kNibbles.value[static_cast<unsigned char>(c)];
}

}  // namespace

void StepRecordsEncode(const StepRecord* records, size_t count, char* hex) {
    for (size_t r = 0; r < count; ++r) {
        const StepRecord& record = records[r];
        for (size_t i = 0; i < kStepRecordBytes; ++i) {
            const uint8_t byte = record[kStepRecordBytes - 1 - i];
            *hex++ = kHexDigits[byte >> 4];
            *hex++ = kHexDigits[byte & 0x0F];
        }
    }
}

unsigned HexTextChecksum(const char* hex, size_t length) {
    unsigned sum = 0;
    for (size_t i = 0; i < length; ++i) sum += static_cast<unsigned char>(hex[i]);
    return sum & 0xFFu;
}

void StepRecordsDecode(const char* hex, size_t length, StepRecord* records, size_t count) {
    for (size_t r = 0; r < count; ++r) records[r].fill(0);
    const size_t limit = count * kStepRecordBytes;
    const size_t pairs = length / 2 < limit ? length / 2 : limit;
    for (size_t p = 0; p < pairs; ++p) {
        const unsigned byte = (NibbleValue(hex[2 * p]) << 4) + NibbleValue(hex[2 * p + 1]);
        records[p / kStepRecordBytes][kStepRecordBytes - 1 - p % kStepRecordBytes] =
            static_cast<uint8_t>(byte);
    }
}

}  // namespace RuvOr
