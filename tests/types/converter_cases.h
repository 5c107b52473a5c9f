// Byte helpers for the converter tests: cases are written as data (source code and bytes,
// destination code, length, decimals and Format, expected bytes).
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "types/byte_order.h"

namespace conv_test {

using Bytes = std::vector<uint8_t>;

// Text without its terminator.
inline Bytes T(const char* s) {
    return Bytes(s, s + std::strlen(s));
}
// Text with explicit length (may hold zero bytes).
inline Bytes T(const char* s, size_t n) {
    return Bytes(s, s + n);
}
// Text followed by its terminator.
inline Bytes Z(const char* s) {
    Bytes b = T(s);
    b.push_back(0);
    return b;
}
// Hex bytes: "6F B8".
inline Bytes H(const char* hex) {
    Bytes b;
    unsigned v = 0;
    int digits = 0;
    for (const char* p = hex;; ++p) {
        const char c = *p;
        int d = -1;
        if (c >= '0' && c <= '9') d = c - '0';
        if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        if (d >= 0) {
            v = v * 16 + unsigned(d);
            ++digits;
        }
        if ((d < 0 || digits == 2) && digits > 0) {
            b.push_back(uint8_t(v));
            v = 0;
            digits = 0;
        }
        if (!c) break;
    }
    return b;
}
inline Bytes I16(int v) {
    Bytes b(2);
    putU16(b.data(), uint16_t(v));
    return b;
}
inline Bytes I32(int64_t v) {
    Bytes b(4);
    putU32(b.data(), uint32_t(v));
    return b;
}
inline Bytes D(double x) {
    uint64_t bits;
    std::memcpy(&bits, &x, 8);
    Bytes b(8);
    putU64(b.data(), bits);
    return b;
}
inline Bytes F(float x) {
    uint32_t bits;
    std::memcpy(&bits, &x, 4);
    return I32(bits);
}
// Currency words w0..w3.
inline Bytes C(int w0, int w1 = 0, int w2 = 0, int w3 = 0) {
    Bytes b;
    for (int w : {w0, w1, w2, w3}) {
        const Bytes p = I16(w);
        b.insert(b.end(), p.begin(), p.end());
    }
    return b;
}
inline Bytes cat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline std::string hexOf(const uint8_t* p, size_t n) {
    static const char* digits = "0123456789ABCDEF";
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        if (i) s += ' ';
        s += digits[p[i] >> 4];
        s += digits[p[i] & 15];
    }
    return s;
}

}  // namespace conv_test
