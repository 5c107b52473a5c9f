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

inline double readDecimal(const char* s) { return readDecimal(s, s + std::strlen(s)); }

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

// Prints x like printf "%<width>.<precision>f" (zeroPad: "%0<width>.<precision>f") into
// buf; answers the text length (always < cap). Needs cap >= 8.
inline int printFixed(char* buf, int cap, double x, int width, int precision, bool zeroPad = false) {
    if (precision < 0) precision = 0;
    if (precision > 300) precision = 300;
    if (width < 0) width = 0;
    char digits[720];
    const auto r = std::to_chars(digits, digits + sizeof digits, x, std::chars_format::fixed, precision);
    int n = r.ec == std::errc() ? int(r.ptr - digits) : 0;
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
