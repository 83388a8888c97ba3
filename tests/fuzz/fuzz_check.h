// What the fuzz targets share: a check that stops the run with a message (libFuzzer then keeps
// the input as a crash; the replay driver fails its test), and a reader of the input bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace cwtest {

[[noreturn]] inline void Failed(const char* file, int line, const char* condition, const std::string& detail) {
    std::fprintf(stderr, "%s:%d: check failed: %s%s%s\n", file, line, condition, detail.empty() ? "" : ": ",
                 detail.c_str());
    std::abort();
}

// Takes values off the front of the input; past its end every value is 0, so any input decodes.
class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool empty() const { return at_ >= size_; }
    size_t left() const { return empty() ? 0 : size_ - at_; }

    uint8_t u8() { return empty() ? 0 : data_[at_++]; }
    uint16_t u16() { return static_cast<uint16_t>(u8() | (u8() << 8)); }
    int16_t i16() { return static_cast<int16_t>(u16()); }
    double f64() {
        // Built in an integer, first byte lowest: GCC 12 at -O3 misreads a byte-array loop here
        // as an overflow (-Wstringop-overflow).
        uint64_t bits = 0;
        for (size_t i = 0; i < sizeof bits; ++i) bits |= static_cast<uint64_t>(u8()) << (8 * i);
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

}  // namespace cwtest

// Checks a property of the code under test; on failure prints it (with `detail`, a string
// expression evaluated only then) and aborts.
#define FUZZ_CHECK(condition, detail)                                                 \
    do {                                                                              \
        if (!(condition)) ::cwtest::Failed(__FILE__, __LINE__, #condition, (detail)); \
    } while (false)
