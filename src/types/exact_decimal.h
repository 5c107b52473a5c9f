// A number read from its text as the exact decimal it is, and printed back without a
// binary double: numeric text to numeric text keeps every digit the source stored.
#pragma once

#include <cstdint>

struct TExactDecimal {
    static constexpr int kMaxDigits = 64;
    bool negative = false;
    int16_t count = 0;        // significant digits; 0 for zero
    int32_t exponent = 0;     // the value is digits x 10^exponent
    char digits[kMaxDigits];  // '0'-'9', neither leading nor trailing zeros
    // Digits after the point its plain form has (0 for a whole number).
    int decimals() const { return count > 0 && exponent < 0 ? -exponent : 0; }
};

enum class TDecimalRead : uint8_t {
    number,  // a decimal, read exactly
    blank,   // no value: blanks, zero bytes, all '*' (a writer's "none" or "too wide"), only '.' or '-'
    other,   // anything else: letters, more than one number, too many digits
};

// Reads the n bytes at p: blanks and zero bytes around, an optional sign, digits with at
// most one point, an optional exponent ("1.111049E-01", "9.95e+005").
TDecimalRead readExactDecimal(const char* p, int n, TExactDecimal& d);

// Whether the double x, printed with as many significant digits as d has, is d: what a
// reader of a double field gets back (any decimal of 15 digits or fewer in the double's
// range is; 16 and more need not be).
bool doubleHoldsDecimal(double x, const TExactDecimal& d);

// The value's blank markers alone (see TDecimalRead::blank), without reading a number.
bool isBlankNumberTextScan(const uint8_t* p, int n);
// Asked of every number of every record: a number stands at one end of its field (most
// often the right one), so a digit there answers at once, inline.
inline bool isBlankNumberText(const uint8_t* p, int n) {
    if (n > 0 && (uint8_t(p[n - 1] - '0') < 10 || uint8_t(p[0] - '0') < 10)) return false;
    return isBlankNumberTextScan(p, n);
}

// The shortest plain decimal equal to the n bytes at p when they are a plain number
// (blanks around, a sign, digits with at most one point, no exponent), in one pass;
// zero-terminated at out, its length. -1 for any other text (out may have been written).
int reprintPlainDecimal(const char* p, int n, char* out, int cap);

// The shortest plain decimal equal to d ("0.1111049", "1", "-0.5"), zero-terminated at
// out; its length, or -1 when it needs cap bytes or more.
int printPlainDecimal(const TExactDecimal& d, char* out, int cap);

// d with exactly `decimals` digits after the point (none and no point for 0), rounded
// half away from zero where it has more, signed as its text was ("-0.000" as printf
// prints a negative zero); zero-terminated, right-aligned with blanks to
// at least width. Its length, or -1 when it needs cap bytes or more.
int printFixedDecimal(const TExactDecimal& d, int decimals, int width, char* out, int cap);
