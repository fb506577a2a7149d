// The 16-byte record of the instrument's sequencer, shared by every driver's
// step tables and result tables, and its hexadecimal wire text.
//
// A record travels as 32 upper-case hex characters, byte 15 first and byte 0
// last: one 128-bit number in big-endian hex whose least significant byte is
// byte 0. A table is the records' texts back to back, record 0 first.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace RuvOr {

constexpr size_t kStepRecordBytes = 16;
constexpr size_t kStepRecordHexChars = 2 * kStepRecordBytes;

using StepRecord = std::array<uint8_t, kStepRecordBytes>;
static_assert(sizeof(StepRecord) == kStepRecordBytes, "a step record is 16 bytes on the wire");

// Little-endian field of `bytes` bytes (1 to 4) at `offset`; the firmware
// formats pack multi-byte fields at any offset, odd ones included.
inline uint32_t StepFieldGet(const StepRecord& record, size_t offset, size_t bytes) {
    uint32_t value = 0;
    for (size_t i = bytes; i-- > 0;) value = (value << 8) | record[offset + i];
    return value;
}

inline void StepFieldPut(StepRecord& record, size_t offset, size_t bytes, uint32_t value) {
    for (size_t i = 0; i < bytes; ++i, value >>= 8)
        record[offset + i] = static_cast<uint8_t>(value);
}

// Where a field of a record stands: `bits` bits from bit `shift` of the
// little-endian word of `bytes` bytes (1 to 4) at byte `offset`.
struct FieldPlace {
    size_t offset;
    size_t bytes;
    unsigned shift;
    unsigned bits;
};

inline uint32_t FieldMask(const FieldPlace& p) {
    return p.bits >= 32 ? 0xFFFFFFFFu : (1u << p.bits) - 1u;
}

inline uint32_t FieldGet(const uint8_t* record, const FieldPlace& p) {
    uint32_t word = 0;
    for (size_t i = p.bytes; i-- > 0;) word = (word << 8) | record[p.offset + i];
    return (word >> p.shift) & FieldMask(p);
}

// Writes the low bits of `value` the place has room for; the other bits of
// its word keep their values.
inline void FieldPut(uint8_t* record, const FieldPlace& p, uint32_t value) {
    uint32_t word = 0;
    for (size_t i = p.bytes; i-- > 0;) word = (word << 8) | record[p.offset + i];
    const uint32_t mask = FieldMask(p) << p.shift;
    word = (word & ~mask) | ((value << p.shift) & mask);
    for (size_t i = 0; i < p.bytes; ++i, word >>= 8)
        record[p.offset + i] = static_cast<uint8_t>(word);
}

// A layout names the place of every field of a record once, as a callable
// `layout(fields, at)` that calls `at(field, place)` for each; writing and
// reading both walk it, so the two cannot disagree. LayoutWrite leaves the
// bytes without a field as they were.
template <class Fields, class Layout>
void LayoutWrite(uint8_t* record, const Fields& f, Layout layout) {
    layout(f, [record](auto value, const FieldPlace& p) {
        FieldPut(record, p, static_cast<uint32_t>(value));
    });
}

template <class Fields, class Layout>
Fields LayoutRead(const uint8_t* record, Layout layout) {
    Fields f;
    layout(f, [record](auto& field, const FieldPlace& p) {
        field = static_cast<std::remove_reference_t<decltype(field)>>(FieldGet(record, p));
    });
    return f;
}

// Byte copies between a StepRecord and a driver's own 16-byte record type.
template <class T>
StepRecord ToStepRecord(const T& typed) {
    static_assert(sizeof(T) == kStepRecordBytes && std::is_trivially_copyable<T>::value,
                  "typed step records are trivially copyable and 16 bytes");
    StepRecord record;
    std::memcpy(record.data(), &typed, kStepRecordBytes);
    return record;
}

template <class T>
T FromStepRecord(const StepRecord& record) {
    static_assert(sizeof(T) == kStepRecordBytes && std::is_trivially_copyable<T>::value,
                  "typed step records are trivially copyable and 16 bytes");
    T typed;
    std::memcpy(&typed, record.data(), kStepRecordBytes);
    return typed;
}

// Writes `count` records as count * 32 hex characters to `hex` (no terminator).
void StepRecordsEncode(const StepRecord* records, size_t count, char* hex);

// Sum of the character codes of `length` characters, modulo 256.
unsigned HexTextChecksum(const char* hex, size_t length);

// Clears `count` records, then fills them from `length` characters of hex
// text. Only whole character pairs carry data; bytes beyond the end of the
// text stay zero. A digit has its value, any other character its code minus
// 55 (so 'A' to 'F' give 10 to 15; other characters give meaningless bytes).
void StepRecordsDecode(const char* hex, size_t length, StepRecord* records, size_t count);

}  // namespace RuvOr
