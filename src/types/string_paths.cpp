// Conversions of string sources (codes 1-4) into every destination class.
#include <array>
#include <cstdint>
#include <cstring>

#include "types/converter_paths.h"
#include "types/field_format.h"
#include "types/number_text.h"
#include "types/text_transcoder.h"

namespace conversion_paths {

namespace {

// Whether a byte of [p, end) is not zero. Every record asks it of the slot after a
// memo's text, so eight bytes are looked at a time.
bool anyByteSet(const uint8_t* p, const uint8_t* end) {
    for (; end - p >= 8; p += 8) {
        uint64_t word;
        std::memcpy(&word, p, sizeof word);
        if (word) return true;
    }
    for (; p < end; ++p)
        if (*p) return true;
    return false;
}

// The bytes of a fixed text (or a Pascal string's counted ones) before its first zero
// byte, where it ends: only zeros and blanks after it pad it; anything else is cut there,
// which is counted.
int zeroEndedText(TConverterState& s, const uint8_t* p, int count) {
    const int k = boundedLength(p, count);
    if (k < count && !s.display && !isBlankText(p + k, count - k)) s.loss.note(TValueLossKind::nulInText);
    return k;
}

// The source text through the Format into the text buffer: up to its first zero byte,
// which in a fixed text only pads it; a text record's piece keeps its zero bytes.
int formattedText(TConverterState& s, const char* t, int count) {
    const int n = applyStringFormat(s.format, t, count, s.text, s.textCapacity);
    if (s.sourceExact && s.src.code == ftStrVar) return n;
    return boundedLength(reinterpret_cast<const uint8_t*>(s.text), n);
}

// The counted characters of the source for a time or a logic value, which are read up to
// a zero byte: one inside a text record's piece cuts the value there, which is counted.
int sourceCountToZero(TConverterState& s) {
    const int n = s.sourceCount();
    if (s.sourceExact && s.src.code == ftStrVar && n < s.src.length && !s.display)
        s.loss.note(TValueLossKind::nulInText);
    return n;
}

// The bytes a plain decimal is made of: digits and points.
constexpr auto kDecimalByte = [] {
    std::array<bool, 256> bytes{};
    for (int c = '0'; c <= '9'; ++c) bytes[size_t(c)] = true;
    bytes['.'] = true;
    return bytes;
}();

}  // namespace

void stringToString(TConverterState& s) {
    const uint8_t* p = s.src.address;
    int count;
    int bounded = -1;  // a fixed text's bytes before its first zero byte, once known
    switch (s.src.code) {
        case ftStrPascal:
            count = p[0];
            if (count > s.src.length - 1) count = s.src.length > 0 ? s.src.length - 1 : 0;
            ++p;
            bounded = zeroEndedText(s, p, count);
            break;
        case ftStrC:
            count = boundedLength(p, s.src.length - 1);
            break;
        default:
            // A text record's piece is its whole length, zero bytes and all; the
            // destination's writer keeps them or counts the cut.
            if (s.sourceExact && s.src.code == ftStrVar) {
                count = s.src.length;
                break;
            }
            count = s.sourceSpan();
            if (!isVariableTextType(s.src.code)) {
                bounded = zeroEndedText(s, p, count);
                break;
            }
            // Anywhere else a zero byte ends the text; zeros that only pad a value to its
            // slot (R:BASE) lose nothing. A memo's slot is not looked at.
            if (count < s.src.length && !s.display && !s.sourcePadded && anyByteSet(p + count + 1, p + s.src.length))
                s.loss.note(TValueLossKind::nulInText);
            break;
    }
    // A variable text's span already ends at its terminator.
    const int plain = isVariableTextType(s.src.code) ? count : bounded >= 0 ? bounded : boundedLength(p, count);
    int n;
    if (s.transcoder && !s.display) {
        // Recoded whole, then cut where a whole character ends: a value never ends in
        // half a character.
        const char* t = reinterpret_cast<const char*>(p);
        if (s.format[0]) {
            n = formattedText(s, t, count);
            t = s.text;
        } else {
            n = plain;
        }
        // The shared scratch has room for every character of the longest text at four
        // bytes each, so the whole value is recoded and a cut is seen and counted as
        // writeText would.
        char* out = s.scratch;
        int fit = 0;
        int32_t replaced = 0;
        const int k = s.transcoder->run(reinterpret_cast<const uint8_t*>(t), n, out, s.scratchCapacity - 1,
                                        s.textRoom(), fit, replaced);
        out[k] = '\0';
        if (replaced && !s.sourceReplaced) s.loss.note(TValueLossKind::unmappable);
        if (fit < k) s.noteCut(out, k, fit);
        s.putText(out, fit);
        return;
    }
    if (s.format[0]) {
        n = formattedText(s, reinterpret_cast<const char*>(p), count);
    } else {
        n = plain;
        // Every text field of a plain transfer to a variable or padded text: no filter
        // and no display read the text buffer, and those writes move (memmove) from
        // anywhere, so the source goes straight to the destination.
        if (!s.filter && !s.display && (s.dst.code == ftStrVar || s.dst.code == ftStrPadded)) {
            s.writeText(reinterpret_cast<const char*>(p), n);
            return;
        }
        // The text buffer is sized for the source when the sides are set; a display of
        // a longer text shows what it holds.
        if (n > s.textCapacity - 1) {
            if (!s.display) s.noteCut(reinterpret_cast<const char*>(p), n, s.textCapacity - 1);
            n = s.textCapacity - 1;
        }
        std::memcpy(s.text, p, size_t(n));
        s.text[n] = '\0';
    }
    s.putText(s.text, n);
}

void stringToDate(TConverterState& s) {
    const int n = s.copySourceText();
    int y = 1900, d = 1, m = 1;
    parseDateText(s.text, n, y, d, m);
    s.src.date->setMonthDayYear(m, d, y);
    s.dst.date->setMonthDayYear(m, d, y);
    s.finishDate();
}

void stringToTime(TConverterState& s) {
    const int n = sourceCountToZero(s);
    s.encodeTimeValue(parseTimeText(reinterpret_cast<const char*>(s.sourceTextStart()), n));
}

void stringToLogic(TConverterState& s) {
    const uint8_t* p = s.sourceTextStart();
    const int n = sourceCountToZero(s);
    bool v = true;  // an empty or blank text is true
    for (int i = 0; i < n; ++i) {
        const uint8_t c = p[i];
        if (c == 'F' || c == 'f' || c == 'N' || c == 'n' || c == '0') {
            v = false;
            break;
        }
    }
    s.putLogic(v);
}

template <bool Binary>
void stringToNumber(TConverterState& s) {
    if constexpr (!Binary) {
        // A text record's piece that is nothing but a plain decimal (a minus, digits and
        // points) is its own cleaned text: into a Numeric Text without a Format it prints
        // from where it stands, as the general steps below would print it.
        const uint8_t* p = s.src.address;
        const int n = s.src.length;
        if (s.dst.code == ftNumText && !s.format[0] && !s.display && s.sourceExact && s.src.code == ftStrVar && n > 0 &&
            n < 40 && n < s.textCapacity) {
            // Its shape: a minus, whole digits, a point and the decimals after it.
            const int sign = p[0] == '-' ? 1 : 0;
            int i = sign;
            while (i < n && unsigned(p[i] - '0') < 10u) ++i;
            const int whole = i - sign, point = i;
            bool plain = true;
            for (; i < n; ++i) plain &= kDecimalByte[p[i]];
            if (plain) {
                std::memcpy(s.text, p, size_t(n));
                s.text[n] = '\0';
                const int width = s.dst.length, decimals = s.dst.decimals;
                // Printed as it is written (no leading zero to drop, as many decimals as the
                // field has): the field's blanks before it, and no number to make.
                if (!s.filter && whole > 0 && (p[sign] != '0' || whole == 1) && n <= width && width <= 64 &&
                    decimals >= 0 && decimals <= 9 && whole + decimals <= 15 &&
                    (decimals == 0 ? point == n : point + 1 + decimals == n && p[point] == '.')) {
                    bool digits = true;
                    for (int k = point + 1; k < n; ++k) digits &= unsigned(p[k] - '0') < 10u;
                    if (digits) {
                        char buf[72];
                        std::memset(buf, ' ', size_t(width - n));
                        std::memcpy(buf + width - n, p, size_t(n));
                        buf[width] = '\0';
                        s.putNumericText(buf, width, false);
                        return;
                    }
                }
                char buf[720];
                double x = 0;
                const char* t = reinterpret_cast<const char*>(p);
                const int m = number_text::reprintFixed(t, t + n, s.dst.length, s.dst.decimals, buf, sizeof buf,
                                                        s.filter ? &x : nullptr);
                if (m >= 0 && m <= s.dst.length) {
                    s.testNumber(x);
                    s.putNumericText(buf, m, false);
                    return;
                }
            }
        }
    }
    const int n = s.copySourceText();
    // Cleaning keeps digits and points, and one leading minus: "$1,234.50-" is 1234.50.
    char clean[kValueBufferSize];
    int k = 0;
    bool started = false;
    for (int i = 0; i < n && k < int(sizeof clean); ++i) {
        const char c = s.text[i];
        if ((c >= '0' && c <= '9') || c == '.') {
            clean[k++] = c;
            started = true;
        } else if (c == '-' && !started) {
            clean[k++] = c;
            started = true;
        }
    }
    if constexpr (!Binary) {
        // A plain decimal into a Numeric Text without a Format prints as its own digits:
        // the text reading and printing it would give, without the number.
        if (s.dst.code == ftNumText && !s.format[0] && !s.display) {
            char buf[720];
            double x = 0;
            const int m = number_text::reprintFixed(clean, clean + k, s.dst.length, s.dst.decimals, buf, sizeof buf,
                                                    s.filter ? &x : nullptr);
            if (m >= 0 && m <= s.dst.length) {
                s.testNumber(x);
                s.putNumericText(buf, m, false);
                return;
            }
            // More digits than a double holds, or too wide for the field's decimals:
            // decimal to decimal, which also finds fewer decimals that fit.
            if (putDecimalText(s, clean, k)) return;
            if (m >= 0) {
                s.testNumber(x);
                s.putNumericText(buf, m, false);
                return;
            }
        }
    }
    if constexpr (Binary) {
        if (putDecimalBinary(s, clean, k)) {
            if (s.filter) s.testNumber(number_text::readDecimal(clean, clean + k));
            return;
        }
    }
    // Into a binary code as a double source (code 60) would go.
    const double x = applyFormatArithmetic(s.format, number_text::readDecimal(clean, clean + k));
    s.putNumber(x, Binary);
    if constexpr (Binary) noteRoundedDecimal(s, clean, k, x);
}
template void stringToNumber<false>(TConverterState&);
template void stringToNumber<true>(TConverterState&);

}  // namespace conversion_paths
