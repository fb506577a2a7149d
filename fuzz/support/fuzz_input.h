// Structured values out of a fuzz input, for harnesses that need more than
// reply lines. Numbers come from the end of the input and byte runs from its
// front (the scheme of libFuzzer's FuzzedDataProvider, whose header only
// clang ships), so the corpora stay valid whichever compiler builds the
// harness.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    // A value in [min, max]; min once the input is used up.
    int64_t IntInRange(int64_t min, int64_t max) {
        const uint64_t range = static_cast<uint64_t>(max) - static_cast<uint64_t>(min);
        uint64_t result = 0;
        unsigned offset = 0;
        while (offset < 64 && (range >> offset) > 0 && size_ != 0) {
            --size_;
            result = (result << 8) | data_[size_];
            offset += 8;
        }
        if (range != UINT64_MAX) result %= range + 1;
        return static_cast<int64_t>(static_cast<uint64_t>(min) + result);
    }

    bool Bool() { return (IntInRange(0, 255) & 1) != 0; }

    // The raw bits of a double from the front (NaN and infinities included);
    // `fallback` once fewer than eight bytes are left.
    double RawDouble(double fallback) {
        if (size_ < sizeof(double)) return fallback;
        double value;
        std::memcpy(&value, data_, sizeof value);
        Skip(sizeof value);
        return value;
    }

    // Up to `n` bytes from the front; `*got` says how many.
    const uint8_t* Bytes(size_t n, size_t* got) {
        *got = n < size_ ? n : size_;
        const uint8_t* bytes = data_;
        Skip(*got);
        return bytes;
    }

    // The rest of the input, which the caller then owns.
    const uint8_t* Rest(size_t* size) {
        *size = size_;
        const uint8_t* rest = data_;
        Skip(size_);
        return rest;
    }

    size_t Remaining() const { return size_; }

private:
    void Skip(size_t n) {
        data_ += n;
        size_ -= n;
    }

    const uint8_t* data_;
    size_t size_;
};
