// Conversions of number sources, numeric text (codes 40-49) and binary numbers (50 and
// above), into every destination class.
#include <algorithm>
#include <charconv>
#include <cmath>

#include "types/byte_order.h"
#include "types/converter_paths.h"
#include "types/exact_decimal.h"
#include "types/field_format.h"
#include "types/number_text.h"
#include "types/numeric_codec.h"

namespace conversion_paths {

namespace {

bool isIntegerCode(int16_t code) {
    return code >= ftInt8 && code <= ftUInt32;
}

int integerWidth(int16_t code) {
    switch (code) {
        case ftInt8:
        case ftUInt8:
            return 1;
        case ftInt16:
        case ftUInt16:
            return 2;
        case ftUInt24:
            return 3;
        default:
            return 4;  // ftInt32, ftUInt32
    }
}

double numberFromNumericText(TConverterState& s) {
    // Outside a display nothing reads the text buffer after the number is taken, so the
    // field's bytes (up to the same bound) are read in place rather than through a copy.
    if (!s.display && s.src.code != ftStrPascal) {
        const int n = boundedLength(s.src.address, s.sourceSpan());
        const char* p = reinterpret_cast<const char*>(s.src.address);
        return number_text::readDecimal(p, p + n);
    }
    const int n = s.copySourceText();
    return number_text::readDecimal(s.text, s.text + n);
}

int32_t integerFromNumericText(TConverterState& s) {
    const int n = s.copySourceText();
    return number_text::readInt32(s.text, s.text + n);
}

// A Numeric String without a Format takes an everyday numeric text's digits as they
// stand, filled to the plain decimals: the text printing the number would give, without the
// number. false (nothing done) for any other case.
bool reprintNumericText(TConverterState& s) {
    if (s.dst.code != ftNumVar || s.format[0] || s.display) return false;
    // No need to find a terminator first: a zero byte ends the number's text as any
    // character that cannot continue it does.
    const int n = s.sourceSpan();
    const char* p = reinterpret_cast<const char*>(s.src.address);
    // The number itself is wanted only by a filter.
    double x = 0;
    if (number_text::reprintFixed(p, p + n, s.dst.length < 0 ? 0 : s.dst.length, kPlainNumberDecimals,
                                  reinterpret_cast<char*>(s.dst.address), kMaxValueLength, s.filter ? &x : nullptr) < 0)
        return false;
    s.testNumber(x);
    return true;
}

// The mode for modern tools, into a Numeric String without a Format: a blank source is
// an empty text, and a numeric text keeps its own decimals. false (nothing done) when
// neither applies.
bool printNumericTextAsHeld(TConverterState& s) {
    if (s.dst.code != ftNumVar || s.format[0] || s.display || s.src.code == ftStrPascal) return false;
    const int n = s.sourceSpan();
    const char* p = reinterpret_cast<const char*>(s.src.address);
    char* out = reinterpret_cast<char*>(s.dst.address);
    if ((s.textMode & kTextEmptyBlanks) && isBlankNumberText(s.src.address, n)) {
        out[0] = 0;
        return true;
    }
    if (!(s.textMode & kTextSourceNumbers) || s.src.code != ftNumText) return false;
    // The stored digits are the value: E-notation and digits past the declared decimals
    // are kept, and the declared decimals add no zeros.
    TExactDecimal d;
    if (reprintPlainDecimal(p, n, out, kMaxValueLength) >= 0 ||
        (readExactDecimal(p, n, d) == TDecimalRead::number && printPlainDecimal(d, out, kMaxValueLength) >= 0)) {
        if (s.filter) s.testNumber(number_text::readDecimal(p, p + boundedLength(s.src.address, n)));
        return true;
    }
    const int decimals = s.src.decimals < 0 ? 0 : s.src.decimals;
    double x = 0;
    if (decimals > 9 ||
        number_text::reprintFixed(p, p + n, 0, decimals, out, kMaxValueLength, s.filter ? &x : nullptr) < 0) {
        x = number_text::readDecimal(p, p + boundedLength(s.src.address, n));
        number_text::printFixed(out, kMaxValueLength, x, 0, decimals);
    }
    s.testNumber(x);
    return true;
}

double binarySource(const TConverterState& s) {
    return readNumber(s.src.code, s.src.address, s.src.length, s.src.decimals);
}

int32_t binarySourceInteger(const TConverterState& s) {
    return readInteger(s.src.code, s.src.address, s.src.length, s.src.decimals);
}

// The source as an integer, by its kind.
template <bool Binary>
int32_t sourceInteger(TConverterState& s) {
    if constexpr (Binary)
        return binarySourceInteger(s);
    else
        return integerFromNumericText(s);
}

void printNumber(TConverterState& s, double x) {
    int width = s.dst.length;
    if (s.dst.code == ftStrPascal || s.dst.code == ftStrC) --width;
    if (width < 0) width = 0;
    // A number needs no more than a number's width, however wide its text field.
    if (width > kMaxValueLength) width = kMaxValueLength;
    const int n = formatNumericPicture(s.format, x, width, s.text, kValueBufferSize);
    s.putText(s.text, n);
}

void dayNumberToDate(TConverterState& s, int32_t n) {
    // A day number of 0 or less is not stored: the date value keeps what it held.
    if (n > 0) s.dst.date->setDayNumber(n);
    s.finishDate();
}

void secondsToTime(TConverterState& s, int32_t seconds) {
    // Seconds since midnight, split as a code 24 field is.
    uint8_t bytes[4];
    putU32(bytes, uint32_t(seconds));
    s.encodeTimeValue(decodeTime(ftTimeLong, bytes, 4));
}

}  // namespace

template <bool Binary>
void numberToString(TConverterState& s) {
    printNumber(s, applyFormatArithmetic(s.format, Binary ? binarySource(s) : numberFromNumericText(s)));
}

template <bool Binary>
void numberToDate(TConverterState& s) {
    dayNumberToDate(s, sourceInteger<Binary>(s));
}

template <bool Binary>
void numberToTime(TConverterState& s) {
    secondsToTime(s, sourceInteger<Binary>(s));
}

template <bool Binary>
void numberToLogic(TConverterState& s) {
    s.putLogic(sourceInteger<Binary>(s) != 0);
}

// A plain number into a Numeric Text without a Format, decimal to decimal: at the
// field's decimals where the value fits them, with fewer where it needs fewer and the
// field is too narrow (never "#" for a value that fits), and, in a field laid out as its
// source's (a copy), with the digits the source stored past its declared decimals. A
// display shows every digit.
bool putDecimalText(TConverterState& s, const char* p, int n) {
    TExactDecimal d;
    if (readExactDecimal(p, n, d) != TDecimalRead::number) return false;
    const int len = s.dst.length;
    const int declared = std::max<int>(s.dst.decimals, 0);
    const int need = d.decimals();
    const bool copy = s.src.code == ftNumText && s.src.length == len && s.src.decimals == s.dst.decimals;
    int decimals = s.display || copy ? std::max(declared, need) : declared;
    char buf[kValueBufferSize + 8];
    int k = printFixedDecimal(d, decimals, len, buf, sizeof buf);
    if (k < 0) return false;
    if (k > len && !s.display) {
        // Each decimal less saves a character, the last one its point too.
        int fewer = decimals - (k - len);
        if (fewer == -1) fewer = 0;
        if (fewer >= 0 && (fewer >= need || fewer >= declared))
            decimals = fewer;
        else if (decimals > declared)
            decimals = declared;  // rounded to the field's decimals, as a value from elsewhere is
        k = printFixedDecimal(d, decimals, len, buf, sizeof buf);
        if (k < 0) return false;
    }
    if (s.filter) s.testNumber(number_text::readDecimal(p, p + boundedLength(reinterpret_cast<const uint8_t*>(p), n)));
    s.putNumericText(buf, k, false);
    return true;
}

namespace {

// A decimal into a currency or packed decimal field, digit for digit: a double would round
// amounts of 16 digits and halves such as 1.005. Counted when it saturates or loses digits.
void putDecimalDigits(TConverterState& s, const TExactDecimal& d) {
    const bool fits = s.dst.code == ftCurrency ? writeCurrencyDecimal(d, s.dst.address)
                                               : writePackedDecimal(d, s.dst.address, s.dst.length, s.dst.decimals);
    if (!fits && !s.display) s.loss.note(TValueLossKind::outOfRange);
}

bool isDecimalBinary(int16_t code) {
    return code == ftCurrency || code == ftPacked;
}

// Numeric text without a Format (whose arithmetic is a double's) into a currency or
// packed decimal field.
bool putNumericTextAsDecimal(TConverterState& s) {
    if (s.src.code == ftStrPascal) return false;
    const int n = boundedLength(s.src.address, s.sourceSpan());
    if (!putDecimalBinary(s, reinterpret_cast<const char*>(s.src.address), n)) return false;
    if (s.filter) s.testNumber(numberFromNumericText(s));
    return true;
}

}  // namespace

void noteRoundedDecimal(TConverterState& s, const char* p, int n, double x) {
    if (!s.countsRounding || s.dst.code != ftDouble || s.format[0] || s.display) return;
    // A double holds every decimal of 15 digits in its normal range: most values are
    // passed over on a count of their digits.
    int digits = 0;
    for (int i = 0; i < n && digits <= 15; ++i) digits += uint8_t(p[i] - '0') < 10;
    if (digits <= 15 && std::fabs(x) >= 1e-300 && std::fabs(x) <= 1e300) return;
    TExactDecimal d;
    if (readExactDecimal(p, n, d) == TDecimalRead::number && !doubleHoldsDecimal(x, d))
        s.loss.note(TValueLossKind::rounded);
}

bool putDecimalBinary(TConverterState& s, const char* p, int n) {
    if (!isDecimalBinary(s.dst.code) || s.format[0] || s.display) return false;
    TExactDecimal d;
    if (readExactDecimal(p, n, d) != TDecimalRead::number) return false;
    putDecimalDigits(s, d);
    return true;
}

template <bool Binary>
void numericTextToNumber(TConverterState& s) {
    if (Binary && putNumericTextAsDecimal(s)) return;
    if (!Binary && s.textMode && printNumericTextAsHeld(s)) return;
    if (!Binary && reprintNumericText(s)) return;
    if (!Binary && s.dst.code == ftNumText && !s.format[0] &&
        putDecimalText(s, reinterpret_cast<const char*>(s.src.address), s.sourceSpan()))
        return;
    const double x = applyFormatArithmetic(s.format, numberFromNumericText(s));
    s.putNumber(x, Binary);
    if (Binary && s.countsRounding && s.src.code != ftStrPascal)
        noteRoundedDecimal(s, reinterpret_cast<const char*>(s.src.address),
                           boundedLength(s.src.address, s.sourceSpan()), x);
}

template void numberToString<false>(TConverterState&);
template void numberToString<true>(TConverterState&);
template void numberToDate<false>(TConverterState&);
template void numberToDate<true>(TConverterState&);
template void numberToTime<false>(TConverterState&);
template void numberToTime<true>(TConverterState&);
template void numberToLogic<false>(TConverterState&);
template void numberToLogic<true>(TConverterState&);
template void numericTextToNumber<false>(TConverterState&);
template void numericTextToNumber<true>(TConverterState&);

namespace {

// A packed decimal or currency as the decimal its digits are (no double, which would
// lose digits past its 15 or 16): false for digits a damaged value does not hold.
bool decimalOfBinary(const TConverterState& s, TExactDecimal& d) {
    const uint8_t* p = s.src.address;
    d.negative = false;
    d.count = 0;
    auto push = [&d](int digit) {
        if (digit == 0 && d.count == 0) return true;
        if (d.count >= TExactDecimal::kMaxDigits) return false;
        d.digits[d.count++] = char('0' + digit);
        return true;
    };
    if (s.src.code == ftPacked) {
        const int n = s.src.length;
        if (n <= 0 || n > TExactDecimal::kMaxDigits / 2) return false;
        // Two digits a byte, the last byte's low half the sign; 2n - 1 digits always fit.
        for (int i = 0; i < n; ++i) {
            const int high = p[i] >> 4, low = p[i] & 0x0F;
            if (high > 9) return false;
            if (high || d.count) d.digits[d.count++] = char('0' + high);
            if (i == n - 1) break;
            if (low > 9) return false;
            if (low || d.count) d.digits[d.count++] = char('0' + low);
        }
        d.negative = (p[n - 1] & 0x0F) == 0x0D;
        d.exponent = -std::max<int>(s.src.decimals, 0);
    } else {
        // Four words of four digits each, the lowest holding the hundredths, all of one sign.
        int words[4];
        for (int i = 0; i < 4; ++i) words[i] = int16_t(getU16(p + 2 * i));
        bool negative = false, positive = false;
        for (int w : words) negative |= w<0, positive |= w> 0;
        if (negative && positive) return false;
        for (int i = 3; i >= 0; --i) {
            const int w = words[i] < 0 ? -words[i] : words[i];
            if (w > 9999) return false;
            for (int k = 1000; k > 0; k /= 10) push(w / k % 10);
        }
        d.negative = negative;
        d.exponent = -2;
    }
    // The digits' trailing zeros go into the exponent, as the reader keeps them.
    while (d.count > 0 && d.digits[d.count - 1] == '0') --d.count, ++d.exponent;
    return true;
}

// A binary number as its source holds it, into a Numeric String without a Format:
// integers and fixed-point codes with their own decimals, floats as the shortest text
// that reads back to the same value at their precision (single for 57 and 58, the 48
// bits of a Pascal real for 59).
// A packed decimal printed from its nibbles at its own decimals, as printFixedDecimal prints
// the digits decimalOfBinary reads: false (nothing written) for a nibble that is no digit,
// or more decimals than digits.
bool printPackedAsHeld(const uint8_t* p, int n, int decimals, char* out) {
    const int count = 2 * n - 1;
    if (n <= 0 || n > TExactDecimal::kMaxDigits / 2 || decimals > count) return false;
    char digits[TExactDecimal::kMaxDigits];
    unsigned any = 0;
    for (int i = 0; i < n; ++i) {
        const unsigned high = p[i] >> 4, low = p[i] & 0x0Fu;
        if (high > 9) return false;
        digits[2 * i] = char('0' + high);
        any |= high;
        if (i == n - 1) break;
        if (low > 9) return false;
        digits[2 * i + 1] = char('0' + low);
        any |= low;
    }
    char* o = out;
    if (any && (p[n - 1] & 0x0F) == 0x0D) *o++ = '-';  // never "-0"
    const int whole = count - decimals;
    int first = 0;
    while (first < whole - 1 && digits[first] == '0') ++first;
    if (whole == 0) *o++ = '0';
    for (int k = first; k < whole; ++k) *o++ = digits[k];
    if (decimals > 0) {
        *o++ = '.';
        for (int k = whole; k < count; ++k) *o++ = digits[k];
    }
    *o = 0;
    return true;
}

void printBinaryAsHeld(TConverterState& s) {
    if (s.src.code == ftPacked && !s.filter &&
        printPackedAsHeld(s.src.address, s.src.length, s.src.decimals < 0 ? 0 : s.src.decimals,
                          reinterpret_cast<char*>(s.dst.address)))
        return;
    // Packed decimals and currency print from their digits: their double only serves a filter.
    if ((s.src.code == ftPacked || s.src.code == ftCurrency) && !s.filter) {
        const int decimals = s.src.code == ftCurrency ? 4 : (s.src.decimals < 0 ? 0 : s.src.decimals);
        char* out = reinterpret_cast<char*>(s.dst.address);
        TExactDecimal d;
        if (decimalOfBinary(s, d) && printFixedDecimal(d, decimals, 0, out, kMaxValueLength) >= 0) {
            if (d.count == 0 && d.negative) printFixedDecimal(TExactDecimal{}, decimals, 0, out, kMaxValueLength);
            return;
        }
    }
    double x = binarySource(s);
    s.testNumber(x);
    if (s.src.code == ftReal6) x = shortestReal6(s.src.address);
    char* out = reinterpret_cast<char*>(s.dst.address);
    char* end = out + kMaxValueLength;
    std::to_chars_result r{out, std::errc{}};
    const int16_t code = s.src.code;
    if (code == ftFloat || code == ftMbf4 || (code >= ftReal6 && code <= ftLongDouble)) {
        // Plain digits, not an exponent, as long as they fit.
        const bool single = code == ftFloat || code == ftMbf4;
        r = single ? std::to_chars(out, end, float(x), std::chars_format::fixed)
                   : std::to_chars(out, end, x, std::chars_format::fixed);
        if (r.ec != std::errc{}) r = single ? std::to_chars(out, end, float(x)) : std::to_chars(out, end, x);
    } else {
        const int decimals = code == ftCurrency ? 4 : (s.src.decimals < 0 ? 0 : s.src.decimals);
        TExactDecimal d;
        if ((code == ftPacked || code == ftCurrency) && decimalOfBinary(s, d) &&
            printFixedDecimal(d, decimals, 0, out, kMaxValueLength) >= 0) {
            if (d.count == 0 && d.negative) printFixedDecimal(TExactDecimal{}, decimals, 0, out, kMaxValueLength);
            return;
        }
        if (decimals == 0 && isIntegerCode(code)) {
            r = std::to_chars(out, end, int64_t(x));
        } else {
            out[number_text::printFixed(out, kMaxValueLength, x, 0, decimals)] = 0;
            return;
        }
    }
    *(r.ec == std::errc{} ? r.ptr : out) = 0;
}

}  // namespace

void binaryToNumericText(TConverterState& s) {
    if ((s.textMode & kTextSourceNumbers) && s.dst.code == ftNumVar && !s.format[0] && !s.display) {
        printBinaryAsHeld(s);
        return;
    }
    const double x = applyFormatArithmetic(s.format, binarySource(s));
    s.testNumber(x);
    // A display shows the number without its leading blanks.
    s.writeNumericText(x, s.display);
}

void binaryToBinary(TConverterState& s) {
    const uint8_t* p = s.src.address;
    uint8_t* d = s.dst.address;
    if (isIntegerCode(s.src.code) && isIntegerCode(s.dst.code)) {
        // Bits move directly: sign- or zero-extended by the source, low bytes kept.
        const uint32_t bits = uint32_t(binarySourceInteger(s));
        const int w = integerWidth(s.dst.code);
        for (int i = 0; i < w; ++i) d[i] = uint8_t(bits >> (8 * i));
    } else if (TExactDecimal x; isDecimalBinary(s.dst.code) && isDecimalBinary(s.src.code) && decimalOfBinary(s, x)) {
        putDecimalDigits(s, x);
    } else if (s.src.code == ftLongDouble && s.dst.code == ftLongDouble) {
        std::memmove(d, p, 10);  // the extended value itself, not through a double
    } else {
        const double x = binarySource(s);
        writeNumber(s.dst.code, x, d, s.dst.length, s.dst.decimals);
        // A packed decimal or currency of more digits than the double holds.
        if (TExactDecimal v; s.countsRounding && s.dst.code == ftDouble && isDecimalBinary(s.src.code) && !s.display &&
                             decimalOfBinary(s, v) && !doubleHoldsDecimal(x, v))
            s.loss.note(TValueLossKind::rounded);
    }
    if (s.filter) s.testNumber(binarySource(s));  // the source is read again only for a filter
}

}  // namespace conversion_paths
