// Conversions of date sources (codes 10-19) into string, date and number destinations.
#include "types/converter_paths.h"
#include "types/field_format.h"

namespace conversion_paths {

namespace {

// Date text sources (10, 13) are read through the date text parser.
void decodeSource(TConverterState& s) {
    decodeDate(s.src.code, s.src.address, s.sourceSpan(), *s.src.date, *s.dst.date);
}

// An eight-digit year-month-day text of a real month and day, into a variable date text
// without a Format: the default form "MM/DD/YY" is those digits in another order. Both
// date values are left as decoding and encoding would leave them. false (nothing done)
// for any other text.
bool reprintYmdDate(TConverterState& s) {
    const uint8_t* p = s.src.address;
    if (s.src.length < 8) return false;
    // All eight bytes digits, at once: each high half 3, and each low half at most 9
    // (adding 6 to a larger one carries into its high half).
    uint64_t w;
    std::memcpy(&w, p, 8);
    constexpr uint64_t kHigh = 0xF0F0F0F0F0F0F0F0ULL, kThrees = 0x3030303030303030ULL, kSixes = 0x0606060606060606ULL;
    if ((w & kHigh) != kThrees || ((w + kSixes) & kHigh) != kThrees) return false;
    const int m = (p[4] - '0') * 10 + (p[5] - '0'), d = (p[6] - '0') * 10 + (p[7] - '0');
    // A month or day out of range leaves the date value's own in place, which the
    // general path then writes.
    if (m > 12 || d > 31) return false;
    const int y = (p[0] - '0') * 1000 + (p[1] - '0') * 100 + (p[2] - '0') * 10 + (p[3] - '0');
    s.src.date->setMonthDayYear(m, d, y);
    s.dst.date->setMonthDayYear(m, d, y);
    uint8_t* o = s.dst.address;
    o[0] = p[4], o[1] = p[5], o[2] = '/', o[3] = p[6], o[4] = p[7], o[5] = '/', o[6] = p[2], o[7] = p[3];
    o[8] = 0;
    return true;
}

// YYYY-MM-DD at o (with its terminator), the year as four digits (0000 to 9999).
void putIsoDate(uint8_t* o, int m, int d, int y) {
    if (y < 0) y = 0;
    if (y > 9999) y = 9999;
    o[0] = uint8_t('0' + y / 1000), o[1] = uint8_t('0' + y / 100 % 10), o[2] = uint8_t('0' + y / 10 % 10);
    o[3] = uint8_t('0' + y % 10), o[4] = '-', o[5] = uint8_t('0' + m / 10 % 10), o[6] = uint8_t('0' + m % 10);
    o[7] = '-', o[8] = uint8_t('0' + d / 10 % 10), o[9] = uint8_t('0' + d % 10), o[10] = 0;
}

// A date source that holds no date: a text of blanks (or zeros, for the digits-only
// year-month-day text), or binary bytes all zero.
bool isBlankDate(const TConverterState& s) {
    const uint8_t* p = s.src.address;
    switch (s.src.code) {
        case ftDateText:
        case ftDateVar:
        case ftDateC:
            return isBlankText(p, s.sourceSpan());
        case ftDateYmd:
            for (int i = 0, n = s.sourceSpan(); i < n; ++i)
                if (p[i] != ' ' && p[i] != 0 && p[i] != '0') return false;
            return true;
        default:
            for (int i = 0; i < s.src.length; ++i)
                if (p[i] != 0) return false;
            return true;
    }
}

// The mode for modern tools, into a variable date text without a Format: a blank date
// as an empty text, and dates as YYYY-MM-DD. false (nothing done) when neither applies.
bool printModernDate(TConverterState& s) {
    if (s.dst.code != ftDateVar || s.format[0] || s.display) return false;
    uint8_t* o = s.dst.address;
    if ((s.textMode & kTextEmptyBlanks) && isBlankDate(s)) {
        o[0] = 0;
        return true;
    }
    if (!(s.textMode & kTextIsoDates)) return false;
    const uint8_t* p = s.src.address;
    if (s.src.code == ftDateYmd && s.src.length >= 8 && !s.filter) {
        bool digits = true;
        for (int i = 0; i < 8; ++i) digits &= p[i] >= '0' && p[i] <= '9';
        const int m = (p[4] - '0') * 10 + (p[5] - '0'), d = (p[6] - '0') * 10 + (p[7] - '0');
        if (digits && m >= 1 && m <= 12 && d >= 1 && d <= 31) {
            o[0] = p[0], o[1] = p[1], o[2] = p[2], o[3] = p[3], o[4] = '-', o[5] = p[4], o[6] = p[5];
            o[7] = '-', o[8] = p[6], o[9] = p[7], o[10] = 0;
            return true;
        }
    }
    decodeSource(s);
    s.testDate(*s.dst.date);
    int m, d, y;
    s.dst.date->monthDayYear(m, d, y);
    putIsoDate(o, m, d, y);
    return true;
}

// A year-month-day text that is neither blank nor a real day, in a run that counts damage:
// its destination gets the blank form (a Filter judges it as an empty value) and the
// field a damaged value. false (nothing done) otherwise; classic runs keep the old bytes.
bool blankImpossibleDate(TConverterState& s) {
    if (!s.countsDamage || s.display || s.src.code != ftDateYmd || s.src.length < 8) return false;
    const uint8_t* p = s.src.address;
    if (isCalendarYmd(p) || isBlankDate(s)) return false;
    // Writers that pad a part with blanks ("2023 1 5") still name a day: read as the
    // digits they would be.
    uint8_t digits[8];
    bool padded = true;
    for (int part = 0, at = 0; part < 3; ++part) {
        const int n = part == 0 ? 4 : 2;
        bool seen = false;
        for (int i = at; i < at + n; ++i) {
            if (p[i] == ' ' && !seen) {
                digits[i] = '0';
                continue;
            }
            seen = true;
            padded &= p[i] >= '0' && p[i] <= '9';
            digits[i] = p[i];
        }
        at += n;
    }
    if (padded && isCalendarYmd(digits)) return false;
    s.testText("", 0);
    s.writeEmpty();
    s.loss.note(TValueLossKind::damaged);
    return true;
}

}  // namespace

void dateToString(TConverterState& s) {
    if (blankImpossibleDate(s)) return;
    decodeSource(s);
    const int n = s.dst.date->format(s.text, kValueBufferSize);
    s.putText(s.text, n);
}

void dateToDate(TConverterState& s) {
    const TValueSide& src = s.src;
    const TValueSide& dst = s.dst;
    if (s.display) {
        // The input side is decoded first; the output side shows the destination date
        // value as the last conversion left it.
        if (s.displaySide == 0) decodeSource(s);
        src.date->format(s.text, kValueBufferSize);
        return;
    }
    if (blankImpossibleDate(s)) return;
    if (s.textMode && printModernDate(s)) return;
    if (src.code == ftDateYmd && dst.code == ftDateVar && !s.filter && !dst.date->dateFormat()[0] && reprintYmdDate(s))
        return;
    int bm, bd, by, dm, dd, dy;
    src.date->base(bm, bd, by);
    dst.date->base(dm, dd, dy);
    // Day numbers copied between different date bases would change the date: those go
    // through the date values instead.
    const bool sameBase = bm == dm && bd == dd && by == dy;
    if (src.code == dst.code && (sameBase || (src.code != ftDateLong && src.code != ftDateInt))) {
        // Same encoding: copy the field. Text codes stop after their zero byte and zero-fill
        // the rest; the copy never runs past either field.
        const bool text = src.code == ftDateText || src.code == ftDateYmd || src.code == ftDateVar;
        int span = isVariableTextType(src.code) ? kMaxValueLength : src.length;
        const int room = isVariableTextType(dst.code) ? kMaxValueLength : dst.length;
        if (span > room) span = room;
        if (text) {
            int k = boundedLength(src.address, span);
            if (k < span) ++k;  // the terminator
            std::memcpy(dst.address, src.address, size_t(k));
            if (k < span) std::memset(dst.address + k, 0, size_t(span - k));
        } else if (span > 0) {
            std::memcpy(dst.address, src.address, size_t(span));
        }
        // A copied date still answers to the field's filter.
        if (s.filter) {
            decodeSource(s);
            s.testDate(*src.date);
        }
        return;
    }
    decodeSource(s);
    s.finishDate();
}

template <bool Binary>
void dateToNumber(TConverterState& s) {
    decodeSource(s);
    // Numbers take the day count from the destination's base; binary numbers from the source's.
    const TDateValue& base = Binary ? *s.src.date : *s.dst.date;
    s.putNumber(applyFormatArithmetic(s.format, double(base.dayNumber())), Binary);
}
template void dateToNumber<false>(TConverterState&);
template void dateToNumber<true>(TConverterState&);

}  // namespace conversion_paths
