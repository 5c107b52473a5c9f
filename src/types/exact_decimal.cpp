#include "types/exact_decimal.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isSpace(char c) {
    return c == ' ' || c == '\0' || c == '\t';
}

// An exponent this far out has no plain form worth writing; such a text is no number here.
constexpr int32_t kExponentLimit = 400;

}  // namespace

bool isBlankNumberTextScan(const uint8_t* p, int n) {
    for (int i = 0; i < n; ++i) {
        const char c = char(p[i]);
        if (!isSpace(c) && c != '*' && c != '.' && c != '-') return false;
    }
    return true;
}

TDecimalRead readExactDecimal(const char* p, int n, TExactDecimal& d) {
    int i = 0;
    while (i < n && isSpace(p[i])) ++i;
    int end = n;
    while (end > i && isSpace(p[end - 1])) --end;
    d.negative = false;
    d.count = 0;
    d.exponent = 0;
    if (i < end && (p[i] == '-' || p[i] == '+')) d.negative = p[i++] == '-';
    int digitsSeen = 0, zeros = 0;  // zeros: trailing zeros held back from digits
    int32_t scale = 0;              // digits after the point taken into digits (and zeros)
    bool point = false;
    for (; i < end; ++i) {
        const char c = p[i];
        if (isDigit(c)) {
            ++digitsSeen;
            if (point) ++scale;
            if (c == '0') {
                if (d.count > 0) ++zeros;
                continue;
            }
            if (d.count + zeros + 1 > TExactDecimal::kMaxDigits) return TDecimalRead::other;
            for (; zeros > 0; --zeros) d.digits[d.count++] = '0';
            d.digits[d.count++] = c;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (digitsSeen == 0)
        return isBlankNumberText(reinterpret_cast<const uint8_t*>(p), n) ? TDecimalRead::blank : TDecimalRead::other;
    int32_t power = 0;
    if (i < end && (p[i] == 'e' || p[i] == 'E')) {
        ++i;
        bool minus = false;
        if (i < end && (p[i] == '-' || p[i] == '+')) minus = p[i++] == '-';
        if (i >= end || !isDigit(p[i])) return TDecimalRead::other;
        for (; i < end && isDigit(p[i]); ++i) {
            power = power * 10 + (p[i] - '0');
            if (power > kExponentLimit) return TDecimalRead::other;
        }
        if (minus) power = -power;
    }
    if (i != end) return TDecimalRead::other;
    if (d.count == 0) return TDecimalRead::number;  // a zero keeps its sign for printf's "-0.00"
    // The held-back zeros stand for the places they fill.
    d.exponent = zeros - scale + power;
    return TDecimalRead::number;
}

int reprintPlainDecimal(const char* p, int n, char* out, int cap) {
    int i = 0, end = n;
    while (i < end && isSpace(p[i])) ++i;
    while (end > i && isSpace(p[end - 1])) --end;
    if (end - i + 2 > cap) return -1;  // room for a "0" before the point and the terminator
    bool negative = false;
    if (i < end && (p[i] == '-' || p[i] == '+')) negative = p[i++] == '-';
    char* o = out;
    if (negative) *o++ = '-';
    char* const whole = o;
    const int first = i;
    while (i < end && p[i] == '0') ++i;
    bool digits = i > first;
    for (; i < end && isDigit(p[i]); ++i) *o++ = p[i], digits = true;
    if (o == whole) *o++ = '0';
    if (i < end && p[i] == '.') {
        ++i;
        char* kept = o;  // the end once trailing zeros (and a bare point) are dropped
        *o++ = '.';
        for (; i < end && isDigit(p[i]); ++i) {
            *o++ = p[i];
            digits = true;
            if (p[i] != '0') kept = o;
        }
        o = kept;
    }
    if (i != end || !digits) return -1;
    *o = 0;
    if (negative && o - out == 2 && out[1] == '0') {  // "-0" is 0
        out[0] = '0';
        out[1] = 0;
        return 1;
    }
    return int(o - out);
}

int printPlainDecimal(const TExactDecimal& d, char* out, int cap) {
    if (d.count > 0) return printFixedDecimal(d, d.decimals(), 0, out, cap);
    TExactDecimal zero;  // "-0" is 0
    return printFixedDecimal(zero, 0, 0, out, cap);
}

int printFixedDecimal(const TExactDecimal& d, int decimals, int width, char* out, int cap) {
    if (decimals < 0) decimals = 0;
    // The digits as a whole number of `decimals` places: digits, then zeros or cut.
    char digits[TExactDecimal::kMaxDigits + 2];
    int count = d.count;
    std::memcpy(digits + 1, d.digits, size_t(count));
    digits[0] = '0';                                                 // room for a carry
    int32_t placesBelow = d.count > 0 ? -d.exponent - decimals : 0;  // digits beyond the decimals
    int zerosAfter = 0;
    if (placesBelow > 0) {
        if (placesBelow > count) {
            count = 0;  // everything is below half a unit of the last place kept
        } else {
            const bool up = digits[1 + count - placesBelow] >= '5';
            count -= placesBelow;
            if (up) {
                int k = count;
                while (k >= 0 && digits[k] == '9') digits[k--] = '0';
                if (k >= 0) ++digits[k];
            }
        }
    } else {
        zerosAfter = -placesBelow;
    }
    // Whole digits of the number: digits[0..count] (the carry first) and zerosAfter zeros,
    // of which the last `decimals` go after the point.
    const char* first = digits;
    int total = count + 1;
    while (total > 0 && *first == '0') ++first, --total;
    if (int64_t(total) + zerosAfter > cap) return -1;
    const int all = total + zerosAfter;
    const int wholeDigits = all > decimals ? all - decimals : 0;
    const int len = (d.negative ? 1 : 0) + (wholeDigits > 0 ? wholeDigits : 1) + (decimals > 0 ? decimals + 1 : 0);
    const int pad = width > len ? width - len : 0;
    if (len + pad >= cap) return -1;
    char* o = out;
    for (int k = 0; k < pad; ++k) *o++ = ' ';
    if (d.negative) *o++ = '-';
    auto digitAt = [&](int k) { return k < total ? first[k] : '0'; };  // k-th of all
    if (wholeDigits == 0) *o++ = '0';
    for (int k = 0; k < wholeDigits; ++k) *o++ = digitAt(k);
    if (decimals > 0) {
        *o++ = '.';
        // Places above the digits are zeros.
        for (int k = all - decimals; k < all; ++k) *o++ = k < 0 ? '0' : digitAt(k);
    }
    *o = 0;
    return int(o - out);
}

bool doubleHoldsDecimal(double x, const TExactDecimal& d) {
    if (d.count == 0) return x == 0;
    // The power of ten of the leading digit.
    const int64_t lead = int64_t(d.count) - 1 + d.exponent;
    if (d.count <= 15 && lead > -307 && lead < 308) return true;
    if (!std::isfinite(x) || x == 0) return false;
    char text[TExactDecimal::kMaxDigits + 16];
    const int n = std::snprintf(text, sizeof text, "%.*e", d.count - 1, std::fabs(x));
    if (n <= 0 || n >= int(sizeof text)) return false;
    int k = 0;
    const char* p = text;
    for (; *p && *p != 'e'; ++p) {
        if (*p == '.') continue;
        if (k >= d.count || *p != d.digits[k]) return false;
        ++k;
    }
    return k == d.count && *p == 'e' && std::strtol(p + 1, nullptr, 10) == lead && (x < 0) == d.negative;
}
