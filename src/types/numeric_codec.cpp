// Binary number codes 50-64: every layout is taken apart and put together bit by bit,
// so results do not depend on the host's floating-point formats beyond IEEE double.
#include "types/numeric_codec.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "types/exact_decimal.h"
#include "types/field_types.h"

namespace {

constexpr uint64_t kFrac52 = (uint64_t(1) << 52) - 1;

uint64_t bitsOf(double x) {
    return std::bit_cast<uint64_t>(x);
}
double fromBits(uint64_t b) {
    return std::bit_cast<double>(b);
}

// 10^n for n >= 0; exact up to 10^22.
double pow10(int n) {
    static constexpr double kExact[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    return n < 23 ? kExact[n] : std::pow(10.0, n);
}

// Microsoft binary format and Pascal real share the exponent bias 129 (double field E = e + 894).
constexpr int kBinaryBiasShift = 894;

double mbfToDouble(uint64_t fraction52, bool negative, int e) {
    if (e == 0) return 0.0;
    return fromBits((uint64_t(negative) << 63) | (uint64_t(e + kBinaryBiasShift) << 52) | fraction52);
}

// Splits x for the 129-biased formats. Answers false for NaN (written as zero: there is
// nothing nearer to choose). e = 0 means "too small": the value becomes zero. Finite
// values above the range and infinities saturate to exponent 255 and an all-ones fraction.
bool splitBiased129(double x, bool& negative, int& e, uint64_t& fraction52, bool& saturated) {
    saturated = false;
    uint64_t b = bitsOf(x);
    negative = (b >> 63) != 0;
    int E = int((b >> 52) & 0x7FF);
    fraction52 = b & kFrac52;
    if (E == 0x7FF && fraction52 != 0) return false;
    e = E == 0 ? 0 : E - kBinaryBiasShift;
    if (e < 1) {
        e = 0;
        fraction52 = 0;
    } else if (e > 255) {
        e = 255;
        fraction52 = kFrac52;
        saturated = true;
    }
    return true;
}

double readMbf4(const uint8_t* p) {
    uint32_t group = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
    return mbfToDouble(uint64_t(group & 0x7FFFFF) << 29, (group >> 23) != 0, p[3]);
}

double readMbf8(const uint8_t* p) {
    uint64_t group = getU64(p) & ((uint64_t(1) << 56) - 1);
    uint64_t m = group & ((uint64_t(1) << 55) - 1);
    return mbfToDouble(m >> 3, (group >> 55) != 0, p[7]);
}

void writeMbf(double x, uint8_t* dst, bool eightBytes) {
    bool negative = false;
    int e = 0;
    uint64_t f = 0;
    bool saturated = false;
    if (!splitBiased129(x, negative, e, f, saturated)) negative = false, e = 0, f = 0;
    if (eightBytes) {
        uint64_t m = saturated ? (uint64_t(1) << 55) - 1 : f << 3;
        uint64_t group = m | (uint64_t(negative) << 55) | (uint64_t(e) << 56);
        putU64(dst, group);
    } else {
        uint32_t group = uint32_t(f >> 29) | (uint32_t(negative) << 23);
        dst[0] = uint8_t(group);
        dst[1] = uint8_t(group >> 8);
        dst[2] = uint8_t(group >> 16);
        dst[3] = uint8_t(e);
    }
}

double readReal6(const uint8_t* p) {
    bool negative = (p[5] & 0x80) != 0;
    if (p[0] == 0) return negative ? -0.0 : 0.0;
    uint64_t m = uint64_t(p[1]) | (uint64_t(p[2]) << 8) | (uint64_t(p[3]) << 16) | (uint64_t(p[4]) << 24) |
                 (uint64_t(p[5] & 0x7F) << 32);
    return mbfToDouble(m << 13, negative, p[0]);
}

// Zero keeps the double's sign in bit 7 of byte 5; the fraction is truncated to 39 bits.
void writeReal6(double x, uint8_t* dst) {
    bool negative = false;
    int e = 0;
    uint64_t f = 0;
    bool saturated = false;
    if (!splitBiased129(x, negative, e, f, saturated)) negative = false, e = 0, f = 0;
    uint64_t m = f >> 13;
    dst[0] = uint8_t(e);
    dst[1] = uint8_t(m);
    dst[2] = uint8_t(m >> 8);
    dst[3] = uint8_t(m >> 16);
    dst[4] = uint8_t(m >> 24);
    dst[5] = uint8_t(((m >> 32) & 0x7F) | (negative ? 0x80 : 0));
}

void writeSingle(double x, uint8_t* dst) {
    constexpr double kMax = std::numeric_limits<float>::max();
    float f;
    if (std::isnan(x) || std::isinf(x))
        f = float(x);  // both are representable as they are
    else if (x > kMax)
        f = std::numeric_limits<float>::max();
    else if (x < -kMax)
        f = -std::numeric_limits<float>::max();
    else
        f = float(x);
    putU32(dst, std::bit_cast<uint32_t>(f));
}

double readCurrency(const uint8_t* p) {
    double w0 = int16_t(getU16(p)), w1 = int16_t(getU16(p + 2));
    double w2 = int16_t(getU16(p + 4)), w3 = int16_t(getU16(p + 6));
    return w0 / 100 + w1 * 100 + w2 * 1e6 + w3 * 1e10;
}

// Hundredths as four words of four digits, lowest first, each of the amount's sign.
void putCurrencyWords(int64_t hundredths, bool negative, uint8_t* dst) {
    for (int i = 0; i < 4; ++i) {
        int w = int(hundredths % 10000);
        hundredths /= 10000;
        putU16(dst + 2 * i, uint16_t(negative ? -w : w));
    }
}

// Rounds the amount scaled to hundredths, halves away from zero, as the packed writer
// does (0.29 is stored as 0.29 although the double lies just below it). Amounts beyond
// the four digits saturate at 99 999 999 999 999.99; NaN is 0.
void writeCurrency(double x, uint8_t* dst) {
    constexpr int64_t kMaxHundredths = 10000000000000000LL - 1;
    bool negative = x < 0;
    double a = std::fabs(x);
    int64_t h;
    if (std::isnan(a))
        h = 0;
    else if (a >= 1e14)
        h = kMaxHundredths;
    else
        h = std::min<int64_t>(std::llround(a * 100), kMaxHundredths);
    putCurrencyWords(h, negative, dst);
}

double readPacked(const uint8_t* p, int n, int decimals) {
    if (n <= 0) return 0.0;
    if (n <= 10) {
        // Up to 19 digit nibbles, even of value 15, stay below 2^64, so the general
        // path below would never leave its exact integer: a byte (two nibbles) per
        // step halves the chain of multiplications.
        uint64_t v = 0;
        for (int i = 0; i < n - 1; ++i) v = v * 100 + (p[i] >> 4) * 10 + (p[i] & 0x0F);
        v = v * 10 + (p[n - 1] >> 4);
        double total = double(v);
        if ((p[n - 1] & 0x0F) == 0x0D) total = -total;
        if (decimals > 0) total /= pow10(decimals);
        return total;
    }
    uint64_t exact = 0;
    double big = 0.0;
    bool useBig = false;
    auto add = [&](unsigned nibble) {
        if (!useBig && exact > (std::numeric_limits<uint64_t>::max() - 15) / 10) {
            useBig = true;
            big = double(exact);
        }
        if (useBig)
            big = big * 10 + nibble;
        else
            exact = exact * 10 + nibble;
    };
    for (int i = 0; i < n - 1; ++i) {
        add(p[i] >> 4);
        add(p[i] & 0x0F);
    }
    add(p[n - 1] >> 4);
    double total = useBig ? big : double(exact);
    if ((p[n - 1] & 0x0F) == 0x0D) total = -total;
    if (decimals > 0) total /= pow10(decimals);
    return total;
}

// The lowest count decimal digits of the integer y >= 0, least significant first.
void lowDigits(double y, uint8_t* digits, int count) {
    if (y < 18446744073709551616.0) {
        uint64_t v = uint64_t(y);
        for (int i = 0; i < count; ++i, v /= 10) digits[i] = uint8_t(v % 10);
        return;
    }
    // y = m * 2^k exactly, k > 0: expand into base-10^9 limbs (at most 309 digits).
    int ex = 0;
    double f = std::frexp(y, &ex);
    uint64_t m = uint64_t(std::ldexp(f, 53));
    int k = ex - 53;
    uint32_t limbs[40] = {};
    int used = 0;
    for (; m != 0; m /= 1000000000) limbs[used++] = uint32_t(m % 1000000000);
    while (k > 0) {
        int s = k > 29 ? 29 : k;  // limb * 2^29 + carry stays below 2^64
        k -= s;
        uint64_t carry = 0;
        for (int i = 0; i < used; ++i) {
            uint64_t t = (uint64_t(limbs[i]) << s) + carry;
            limbs[i] = uint32_t(t % 1000000000);
            carry = t / 1000000000;
        }
        while (carry != 0 && used < 40) {
            limbs[used++] = uint32_t(carry % 1000000000);
            carry /= 1000000000;
        }
    }
    for (int i = 0; i < count; ++i) {
        int limb = i / 9;
        if (limb >= used) {
            digits[i] = 0;
            continue;
        }
        uint32_t v = limbs[limb];
        for (int j = i % 9; j > 0; --j) v /= 10;
        digits[i] = uint8_t(v % 10);
    }
}

// Rounds to the nearest unit of the last decimal (halves away from zero); the highest
// digits that do not fit are lost. Infinity fills every digit with 9; NaN writes zero.
void writePacked(double x, uint8_t* dst, int n, int decimals) {
    if (n <= 0) return;
    if (std::isnan(x)) x = 0;
    if (decimals > 0) x *= pow10(decimals);
    double y = std::round(std::fabs(x));
    bool negative = x < 0 && y != 0;  // a value that rounds to zero is stored as +0
    const int count = 2 * n - 1;
    uint8_t digits[2 * kMaxValueLength - 1];  // the longest field's digits
    int c = count <= int(sizeof digits) ? count : int(sizeof digits);
    if (std::isinf(y))
        std::memset(digits, 9, sizeof digits);
    else
        lowDigits(y, digits, c);
    auto digit = [&](int i) -> uint8_t { return i < c ? digits[i] : 0; };
    dst[n - 1] = uint8_t((digit(0) << 4) | (negative ? 0x0D : 0x0F));
    int i = 1;
    for (int b = n - 2; b >= 0; --b, i += 2) dst[b] = uint8_t(digit(i) | (digit(i + 1) << 4));
}

}  // namespace

bool writeCurrencyDecimal(const TExactDecimal& d, uint8_t* dst) {
    constexpr int64_t kMaxHundredths = 10000000000000000LL - 1;
    constexpr int kMaxDigits = 16;  // of hundredths
    // The digits at or above the hundredths, then the next one rounds.
    const int whole = d.count + d.exponent + 2;
    if (d.count > 0 && whole > kMaxDigits) {
        putCurrencyWords(kMaxHundredths, d.negative, dst);
        return false;
    }
    int64_t h = 0;
    for (int i = 0; d.count > 0 && i < whole; ++i) h = h * 10 + (i < d.count ? d.digits[i] - '0' : 0);
    if (whole >= 0 && whole < d.count && d.digits[whole] >= '5') ++h;
    const bool fits = h <= kMaxHundredths;
    putCurrencyWords(fits ? h : kMaxHundredths, d.negative && h != 0, dst);
    return fits;
}

bool writePackedDecimal(const TExactDecimal& d, uint8_t* dst, int n, int decimals) {
    if (n <= 0) return d.count == 0;
    // The value scaled to the last decimal is the integer of digits[0, whole); the digit
    // after it rounds.
    const int64_t whole = int64_t(d.count) + d.exponent + std::max(decimals, 0);
    const int count = std::min(2 * n - 1, 2 * kMaxValueLength - 1);
    uint8_t digits[2 * kMaxValueLength - 1];  // least significant first
    for (int i = 0; i < count; ++i) {
        const int64_t k = whole - 1 - i;
        digits[i] = k >= 0 && k < d.count ? uint8_t(d.digits[k] - '0') : 0;
    }
    const bool up = whole >= 0 && whole < d.count && d.digits[whole] >= '5';
    bool carry = up;
    for (int i = 0; carry && i < count; ++i) {
        carry = digits[i] == 9;
        digits[i] = carry ? 0 : uint8_t(digits[i] + 1);
    }
    const bool fits = whole < count || (whole == count && !carry) || d.count == 0;
    const bool negative = d.negative && d.count > 0 && (whole > 0 || up);
    auto digit = [&](int i) -> uint8_t { return i < count ? digits[i] : 0; };
    dst[n - 1] = uint8_t((digit(0) << 4) | (negative ? 0x0D : 0x0F));
    int i = 1;
    for (int b = n - 2; b >= 0; --b, i += 2) dst[b] = uint8_t(digit(i) | (digit(i + 1) << 4));
    return fits;
}

double shortestReal6(const uint8_t* src) {
    const double v = readReal6(src);
    if (src[0] == 0) return v;
    // writeReal6 truncates, so the decimals that read back to v lie in [v, v + ulp) (by
    // magnitude). Rounding the middle of that range to p digits lands inside it as soon as
    // any p-digit decimal does, and more digits never leave it: search p by halves.
    const double ulp = std::ldexp(1.0, int(src[0]) - 129 - 39);
    const double middle = v + std::copysign(ulp / 2, v);
    double best = v;
    int lo = 1, hi = 17;
    while (lo <= hi) {
        const int p = (lo + hi) / 2;
        char text[32];
        std::snprintf(text, sizeof text, "%.*e", p - 1, middle);
        const double y = std::strtod(text, nullptr);
        uint8_t back[6];
        writeReal6(y, back);
        if (std::memcmp(back, src, 6) == 0) {
            best = y;
            hi = p - 1;
        } else {
            lo = p + 1;
        }
    }
    return best;
}

int32_t truncateToInt32(double x) {
    if (std::isnan(x)) return 0;
    if (x >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (x <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return int32_t(x);
}

double readNumber(int16_t code, const uint8_t* src, int length, int decimals) {
    switch (code) {
        case ftInt8:
            return int8_t(src[0]);
        case ftUInt8:
            return src[0];
        case ftInt16:
            return int16_t(getU16(src));
        case ftUInt16:
            return getU16(src);
        case ftUInt24:
            return getU16(src) | (uint32_t(src[2]) << 16);
        case ftInt32:
            return int32_t(getU32(src));
        case ftUInt32:
            return getU32(src);
        case ftFloat:
            return std::bit_cast<float>(getU32(src));
        case ftMbf4:
            return readMbf4(src);
        case ftReal6:
            return readReal6(src);
        case ftDouble:
            return fromBits(getU64(src));
        case ftMbf8:
            return readMbf8(src);
        case ftLongDouble:
            return extendedToDouble(src);
        case ftCurrency:
            return readCurrency(src);
        case ftPacked:
            return readPacked(src, length, decimals);
        default:
            return 0.0;
    }
}

int32_t readInteger(int16_t code, const uint8_t* src, int length, int decimals) {
    switch (code) {
        case ftInt8:
            return int8_t(src[0]);
        case ftUInt8:
            return src[0];
        case ftInt16:
            return int16_t(getU16(src));
        case ftUInt16:
            return getU16(src);
        case ftUInt24:
            return int32_t(getU16(src) | (uint32_t(src[2]) << 16));
        case ftInt32:
        case ftUInt32:
            return int32_t(getU32(src));
        default:
            return truncateToInt32(readNumber(code, src, length, decimals));
    }
}

void writeInteger(int16_t code, int32_t v, uint8_t* dst) {
    uint32_t u = uint32_t(v);
    switch (code) {
        case ftInt8:
        case ftUInt8:
            dst[0] = uint8_t(u);
            break;
        case ftInt16:
        case ftUInt16:
            putU16(dst, uint16_t(u));
            break;
        case ftUInt24:
            putU16(dst, uint16_t(u));
            dst[2] = uint8_t(u >> 16);
            break;
        case ftInt32:
        case ftUInt32:
            putU32(dst, u);
            break;
        default:
            break;
    }
}

void writeNumber(int16_t code, double x, uint8_t* dst, int length, int decimals) {
    switch (code) {
        case ftInt8:
        case ftUInt8:
        case ftInt16:
        case ftUInt16:
        case ftUInt24:
        case ftInt32:
        case ftUInt32:
            writeInteger(code, truncateToInt32(x), dst);
            break;
        case ftFloat:
            writeSingle(x, dst);
            break;
        case ftMbf4:
            writeMbf(x, dst, false);
            break;
        case ftReal6:
            writeReal6(x, dst);
            break;
        case ftDouble:
            putU64(dst, bitsOf(x));
            break;
        case ftMbf8:
            writeMbf(x, dst, true);
            break;
        case ftLongDouble:
            doubleToExtended(x, dst);
            break;
        case ftCurrency:
            writeCurrency(x, dst);
            break;
        case ftPacked:
            writePacked(x, dst, length, decimals);
            break;
        default:
            break;
    }
}

bool numberFits(int16_t code, double x, int length, int decimals) {
    if (std::isnan(x)) return !(code >= ftInt8 && code <= ftUInt32) && code != ftCurrency && code != ftPacked;
    const double t = std::trunc(x);
    switch (code) {
        case ftInt8:
            return t >= -128 && t <= 127;
        case ftUInt8:
            return t >= 0 && t <= 255;
        case ftInt16:
            return t >= -32768 && t <= 32767;
        case ftUInt16:
            return t >= 0 && t <= 65535;
        case ftUInt24:
            return t >= 0 && t <= 16777215;
        case ftInt32:
            return t >= -2147483648.0 && t <= 2147483647.0;
        case ftUInt32:
            return t >= 0 && t <= 2147483647.0;  // written through int32
        case ftCurrency:
            return std::fabs(x) < 1e14;
        case ftPacked: {
            if (length <= 0) return x == 0;
            const int digits = 2 * length - 1;
            if (digits > 300) return true;
            const double scaled = std::round(std::fabs(decimals > 0 ? x * pow10(decimals) : x));
            return scaled < pow10(digits);
        }
        default:
            return true;
    }
}

// 80-bit extended: bytes 0-7 the 64-bit significand with its explicit integer bit 63,
// bytes 8-9 the 15-bit exponent (bias 16383) and the sign in bit 15.
double extendedToDouble(const uint8_t* src) {
    uint64_t sig = getU64(src);
    uint16_t se = getU16(src + 8);
    bool negative = (se & 0x8000) != 0;
    int exp = se & 0x7FFF;
    uint64_t sign = uint64_t(negative) << 63;
    if (exp == 0x7FFF) {
        uint64_t payload = sig & ~(uint64_t(1) << 63);
        if (payload == 0) return fromBits(sign | (uint64_t(0x7FF) << 52));
        uint64_t f = (payload >> 11) & kFrac52;
        if (f == 0) f = uint64_t(1) << 51;  // a payload only in the low bits stays a NaN
        return fromBits(sign | (uint64_t(0x7FF) << 52) | f);
    }
    if (sig == 0) return fromBits(sign);
    // value = sig * 2^k; denormals (exponent 0) count as exponent 1. Unnormals (integer
    // bit clear) are read by the same arithmetic.
    int k = (exp == 0 ? 1 : exp) - 16383 - 63;
    int lz = std::countl_zero(sig);
    sig <<= lz;
    k -= lz;
    int unbiased = k + 63;  // value = 1.xxx * 2^unbiased
    if (unbiased > 1023) return fromBits(sign | (uint64_t(0x7FF) << 52));
    if (unbiased >= -1022) {
        uint64_t mant = sig >> 11;
        uint64_t rem = sig & 0x7FF;
        if (rem > 0x400 || (rem == 0x400 && (mant & 1))) ++mant;
        if (mant >> 53) {
            mant >>= 1;
            ++unbiased;
            if (unbiased > 1023) return fromBits(sign | (uint64_t(0x7FF) << 52));
        }
        return fromBits(sign | (uint64_t(unbiased + 1023) << 52) | (mant & kFrac52));
    }
    // Subnormal double: units of 2^-1074; shift > 11 here.
    int shift = -(k + 1074);
    uint64_t mant;
    if (shift >= 65)
        mant = 0;
    else if (shift == 64)
        mant = sig > (uint64_t(1) << 63) ? 1 : 0;
    else {
        mant = sig >> shift;
        uint64_t rem = sig & ((uint64_t(1) << shift) - 1);
        uint64_t half = uint64_t(1) << (shift - 1);
        if (rem > half || (rem == half && (mant & 1))) ++mant;
    }
    return fromBits(sign | mant);  // a carry into bit 52 is the smallest normal, as it should be
}

void doubleToExtended(double x, uint8_t* dst) {
    uint64_t b = bitsOf(x);
    uint16_t sign = (b >> 63) ? 0x8000 : 0;
    int E = int((b >> 52) & 0x7FF);
    uint64_t f = b & kFrac52;
    uint64_t sig;
    int exp;
    if (E == 0x7FF) {
        exp = 0x7FFF;
        sig = (uint64_t(1) << 63) | (f << 11);  // NaN payload and quiet bit keep their places
    } else if (E == 0) {
        if (f == 0) {
            exp = 0;
            sig = 0;
        } else {
            int lz = std::countl_zero(f);
            sig = f << lz;
            exp = 15372 - lz;
        }
    } else {
        exp = E + 15360;
        sig = (uint64_t(1) << 63) | (f << 11);
    }
    putU64(dst, sig);
    putU16(dst + 8, uint16_t(sign | exp));
}
