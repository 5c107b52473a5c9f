// Fast, allocation-free number <-> text primitives behind the converter and the numeric
// picture: the same digits as printf "%*.*f" and strtod, without locale or heap.
#pragma once

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace number_text {

// Reads a decimal number the usual way: leading blanks, an optional sign, digits, point,
// digits, an optional exponent; stops at the first character that cannot continue it.
// No number reads as 0.
inline double readDecimal(const char* s, const char* end) {
    while (s < end && (*s == ' ' || *s == '\t')) ++s;
    bool negative = false;
    if (s < end && (*s == '+' || *s == '-')) {
        negative = *s == '-';
        ++s;
    }
    // Only a digit or a point may start the number: no "inf", "nan" or hex forms.
    if (s >= end || !((*s >= '0' && *s <= '9') || *s == '.')) return 0.0;
    double v = 0.0;
    const auto r = std::from_chars(s, end, v, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) {
        // Too large or too small for a double: strtod gives the saturated value. The
        // text is bounded by the callers' buffers, so a zero-terminated copy fits.
        char copy[400];
        size_t n = size_t(end - s) < sizeof copy - 1 ? size_t(end - s) : sizeof copy - 1;
        std::memcpy(copy, s, n);
        copy[n] = '\0';
        v = std::strtod(copy, nullptr);
    } else if (r.ec != std::errc()) {
        v = 0.0;  // e.g. "." alone
    }
    return negative ? -v : v;
}

inline double readDecimal(const char* s) {
    return readDecimal(s, s + std::strlen(s));
}

// Reads a signed 32-bit integer: leading blanks, an optional sign, digits up to the first
// non-digit; saturates at the int32 range.
inline int32_t readInt32(const char* s, const char* end) {
    while (s < end && (*s == ' ' || *s == '\t')) ++s;
    bool negative = false;
    if (s < end && (*s == '+' || *s == '-')) {
        negative = *s == '-';
        ++s;
    }
    int64_t v = 0;
    for (; s < end && *s >= '0' && *s <= '9'; ++s) {
        v = v * 10 + (*s - '0');
        if (v > 2147483648LL) v = 2147483648LL;  // stays saturated
    }
    if (negative) v = -v;
    if (v > INT32_MAX) v = INT32_MAX;
    return int32_t(v);
}

// The digits of x with the given decimals, rounded half-to-even on the exact binary
// value as printf does, for the everyday range (|x| below 1e17 / 10^precision,
// precision up to 9). Answers the length, or -1 when x is outside that range.
inline int fixedDigitsFast(char* out, double x, int precision) {
    if (precision > 9) return -1;
    uint64_t bits;
    std::memcpy(&bits, &x, 8);
    const bool negative = bits >> 63;
    const int exponent = int((bits >> 52) & 0x7FF);
    if (exponent == 0x7FF) return -1;  // inf, nan
    uint64_t mantissa = bits & ((uint64_t(1) << 52) - 1);
    int e;
    if (exponent == 0) {
        e = -1074;
    } else {
        mantissa |= uint64_t(1) << 52;
        e = exponent - 1075;
    }
    static constexpr uint64_t kPow10[10] = {1,      10,      100,      1000,      10000,
                                            100000, 1000000, 10000000, 100000000, 1000000000};
    const uint64_t scale = kPow10[precision];
    unsigned __int128 q;
    if (e >= 0) {
        if (e > 10) return -1;  // beyond 2^63
        q = (unsigned __int128)(mantissa << e) * scale;
    } else {
        const unsigned __int128 n = (unsigned __int128)mantissa * scale;  // < 2^83
        if (-e >= 100) {
            q = 0;  // far below half a unit of the last place
        } else {
            const int k = -e;
            q = n >> k;
            const unsigned __int128 rest = n - (q << k);
            const unsigned __int128 half = (unsigned __int128)1 << (k - 1);
            if (rest > half || (rest == half && (q & 1))) ++q;
        }
    }
    if (q >= (unsigned __int128)100000000000000000ULL) return -1;
    uint64_t v = uint64_t(q);
    char tmp[24];
    int n = 0;
    do {
        tmp[n++] = char('0' + v % 10);
        v /= 10;
    } while (v);
    while (n < precision + 1) tmp[n++] = '0';
    int len = 0;
    if (negative) out[len++] = '-';
    for (int i = n - 1; i >= 0; --i) {
        out[len++] = tmp[i];
        if (i == precision && precision > 0) out[len++] = '.';
    }
    return len;
}

// Prints x like printf "%<width>.<precision>f" (zeroPad: "%0<width>.<precision>f") into
// buf; answers the text length (always < cap). Needs cap >= 8.
inline int printFixed(char* buf, int cap, double x, int width, int precision,
                      bool zeroPad = false) {
    if (precision < 0) precision = 0;
    if (precision > 300) precision = 300;
    if (width < 0) width = 0;
    char digits[720];
    int n = fixedDigitsFast(digits, x, precision);
    if (n < 0) {
        const auto r =
            std::to_chars(digits, digits + sizeof digits, x, std::chars_format::fixed, precision);
        n = r.ec == std::errc() ? int(r.ptr - digits) : 0;
    }
    const bool finite = x - x == 0.0;
    int out = 0;
    auto put = [&](char c) {
        if (out < cap - 1) buf[out++] = c;
    };
    if (n < width) {
        if (zeroPad && finite) {
            int i = 0;
            if (digits[0] == '-') {
                put('-');
                i = 1;
            }
            for (int k = n; k < width; ++k) put('0');
            for (; i < n; ++i) put(digits[i]);
        } else {
            for (int k = n; k < width; ++k) put(' ');
            for (int i = 0; i < n; ++i) put(digits[i]);
        }
    } else {
        for (int i = 0; i < n; ++i) put(digits[i]);
    }
    buf[out] = '\0';
    return out;
}

}  // namespace number_text
