// Date and time field encodings: decoding into date and time values, encoding back,
// the date and time text parsers and the time format writer.
#include "types/date_time.h"

#include <array>
#include <cstring>

#include "types/byte_order.h"
#include "types/field_types.h"
#include "types/number_text.h"
#include "types/text_out.h"

namespace {

constexpr bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
constexpr bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
char upper(char c) {
    return c >= 'a' && c <= 'z' ? char(c - 32) : c;
}
constexpr bool isDateSeparator(char c) {
    return c == ' ' || c == ',' || c == '-' || c == '.' || c == '/' || c == '\\';
}

// Leading digits as an integer; saturates instead of overflowing on long digit runs.
int leadingValue(const char* s, int len) {
    int v = 0;
    for (int i = 0; i < len && isDigit(s[i]); ++i) v = v > 100000000 ? 999999999 : v * 10 + (s[i] - '0');
    return v;
}

// Characters before the first zero byte, at most limit.
int boundedLength(const uint8_t* p, int limit) {
    int n = 0;
    while (n < limit && p[n] != 0) ++n;
    return n;
}

// A variable-length text (13, 25) lives in a field's value buffer; a length of 0 means
// "the whole buffer".
int textLimit(int16_t code, int length) {
    if ((code == ftDateVar || code == ftTimeVar) && (length <= 0 || length > kMaxValueLength)) return kMaxValueLength;
    return length > 0 ? length : 0;
}

// Each byte's class for the date parser: the zero byte ends the text, separators split
// it, and a part is classed by its first byte.
enum : uint8_t { kEnd, kSeparator, kDigit, kLetter, kOther };
constexpr auto kDateClass = [] {
    std::array<uint8_t, 256> classes{};
    for (int c = 1; c < 256; ++c)
        classes[size_t(c)] = isDateSeparator(char(c)) ? kSeparator
                             : isDigit(char(c))       ? kDigit
                             : isLetter(char(c))      ? kLetter
                                                      : kOther;
    return classes;
}();

struct TPart {
    const char* text;
    int length;
};

int monthByName(const TPart& p) {
    char caps[64];
    int n = 0;
    for (; n < p.length && n < 63; ++n) caps[n] = upper(p.text[n]);
    caps[n] = 0;
    for (int m = 1; m <= 12; ++m)
        if (std::strstr(caps, kMonthAbbrevCaps[m])) return m;
    return 1;
}

int yearOf(const TPart& p) {
    int v = leadingValue(p.text, p.length);
    return v < 100 && p.length < 4 ? v + 1900 : v;
}

int monthOf(const TPart& p) {
    if (isLetter(p.text[0])) return monthByName(p);
    int v = leadingValue(p.text, p.length);
    return v > 12 ? 1 : v;
}

}  // namespace

void parseDateText(const char* text, int count, int& year, int& day, int& month) {
    year = 1900, day = 1, month = 1;
    // Never read past count (the text need not be terminated within it), nor past its
    // first 63 characters or a zero byte. The parts are read where they stand.
    const int limit = text ? (count < 63 ? count : 63) : 0;
    {
        // The usual form, three runs of one to four digits between single separators
        // ("7/22/1959", "1959-07-22"): the general steps below read it as these do.
        const auto* t = reinterpret_cast<const uint8_t*>(text);
        int v[3], len[3], i = 0, k = 0;
        for (; k < 3; ++k) {
            if (k > 0) {
                if (i >= limit || kDateClass[t[i]] != kSeparator) break;
                ++i;
            }
            int value = 0;
            const int start = i;
            while (i < limit && i - start < 5 && unsigned(t[i] - '0') < 10u) value = value * 10 + (t[i++] - '0');
            len[k] = i - start;
            v[k] = value;
            if (len[k] == 0 || len[k] > 4) break;
        }
        if (k == 3 && (i == limit || t[i] == 0)) {
            const auto yearOfPart = [&](int j) { return v[j] < 100 && len[j] < 4 ? v[j] + 1900 : v[j]; };
            if (v[0] > 12)
                year = yearOfPart(0), month = v[1] > 12 ? 1 : v[1], day = v[2];
            else
                month = v[0], day = v[1], year = yearOfPart(2);
            return;
        }
    }
    TPart parts[8];
    char pattern[8];
    int np = 0;
    bool letters = false;
    const auto* t = reinterpret_cast<const uint8_t*>(text);
    for (int i = 0; i < limit && np < 8;) {
        while (i < limit && kDateClass[t[i]] == kSeparator) ++i;
        if (i >= limit || kDateClass[t[i]] == kEnd) break;
        const int start = i;
        const uint8_t c = kDateClass[t[i]];
        while (i < limit && kDateClass[t[i]] >= kDigit) ++i;
        parts[np] = {text + start, i - start};
        letters |= c == kLetter;
        pattern[np++] = c == kLetter ? 'A' : c == kDigit ? 'N' : '0';
    }
    // The first place the parts run as the three classes say, or -1.
    auto find = [&](char a, char b, char c) {
        for (int k = 0; k + 3 <= np; ++k)
            if (pattern[k] == a && pattern[k + 1] == b && pattern[k + 2] == c) return k;
        return -1;
    };
    int at;
    if (letters && (at = find('A', 'N', 'N')) >= 0) {
        const TPart* p = parts + at;
        month = monthOf(p[0]), day = leadingValue(p[1].text, p[1].length), year = yearOf(p[2]);
    } else if (letters && (at = find('N', 'A', 'N')) >= 0) {
        const TPart* p = parts + at;
        day = leadingValue(p[0].text, p[0].length), month = monthOf(p[1]), year = yearOf(p[2]);
    } else if ((at = find('N', 'N', 'N')) >= 0) {
        const TPart* p = parts + at;
        if (leadingValue(p[0].text, p[0].length) > 12)
            year = yearOf(p[0]), month = monthOf(p[1]), day = leadingValue(p[2].text, p[2].length);
        else
            month = monthOf(p[0]), day = leadingValue(p[1].text, p[1].length), year = yearOf(p[2]);
    }
}

// Leading blanks are skipped before the first component: " 10:30" from a delimited or
// right-aligned field would otherwise read as 00:10:30.
TTimeValue parseTimeText(const char* text, int count) {
    TTimeValue t;
    if (!text || count <= 0) return t;
    int n = 0;
    while (n < count && text[n]) ++n;
    bool afternoon = false;
    for (int i = 0; i < n; ++i)
        if (text[i] == 'p' || text[i] == 'P') afternoon = true;
    uint8_t comp[4] = {0, 0, 0, 0};
    int index = 0;
    unsigned acc = 0;
    int i = 0;
    while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
    for (; i < n; ++i) {
        if (isDigit(text[i])) {
            acc = (acc * 10 + unsigned(text[i] - '0')) & 0xFF;  // each component keeps its low 8 bits
            continue;
        }
        if (index < 4) comp[index] = uint8_t(acc);
        ++index;
        acc = 0;
    }
    if (index < 4) comp[index] = uint8_t(acc);
    t.hours = comp[0], t.minutes = comp[1], t.seconds = comp[2], t.hundredths = comp[3];
    if (afternoon && t.hours < 12) t.hours = uint8_t(t.hours + 12);
    return t;
}

int formatTime(const TTimeValue& t, const char* format, char* dst, int limit) {
    if (!dst || limit <= 0) return 0;
    TTextOut out(dst, limit);
    if (!format || !*format) {
        out.number(t.hours, 2);
        out.put(':');
        out.number(t.minutes, 2);
        out.put(':');
        out.number(t.seconds, 2);
        return out.finish();
    }
    bool twelve = std::strpbrk(format, "pP") != nullptr;
    int hours = t.hours;
    bool afternoon = false;
    if (twelve) {
        afternoon = hours >= 12 && hours <= 23;
        if (hours == 0)
            hours = 12;
        else if (hours >= 13 && hours <= 23)
            hours -= 12;
    }
    char kind = 0;
    int count = 0;
    auto flush = [&] {
        if (!count) return;
        int v = kind == 'H' ? hours : kind == 'M' ? t.minutes : kind == 'S' ? t.seconds : t.hundredths;
        out.number(v, count == 1 ? 0 : 2);
        count = 0;
    };
    for (const char* p = format; *p && !out.stopped(); ++p) {
        char c = *p, u = upper(c);
        if (u == 'H' || u == 'M' || u == 'S' || u == 'D') {
            if (!(count && u == kind)) {
                flush();
                kind = u;
            }
            ++count;
            continue;
        }
        flush();
        if (u == 'A' || u == 'P') {
            bool capital = c == u;
            out.text(afternoon ? (capital ? "PM" : "pm") : (capital ? "AM" : "am"));
            while (p[1] && std::strchr("MmAaPp/", p[1])) ++p;
            continue;
        }
        if (c == '[') {
            TTextOut::Literal end = out.literal(p);
            if (end == TTextOut::Literal::stop) return out.finish();
            if (end == TTextOut::Literal::unclosed) break;
            continue;
        }
        out.put(c);
    }
    flush();
    return out.finish();
}

// Decimal integer of a fixed slice: leading blanks skipped, an optional sign, digits up
// to the first other character (all blanks read as 0).
static int sliceValue(const uint8_t* p, int len) {
    int i = 0;
    while (i < len && p[i] == ' ') ++i;
    bool negative = false;
    if (i < len && (p[i] == '-' || p[i] == '+')) negative = p[i++] == '-';
    int v = leadingValue(reinterpret_cast<const char*>(p + i), len - i);
    return negative ? -v : v;
}

void decodeDate(int16_t code, const uint8_t* src, int length, TDateValue& source, TDateValue& dest) {
    int m = 0, d = 0, y = 0;
    switch (code) {
        case ftDateText:
        case ftDateVar: {
            // Date text is read as a string source would be (the choice for these codes).
            int n = boundedLength(src, textLimit(code, length));
            parseDateText(reinterpret_cast<const char*>(src), n, y, d, m);
            break;
        }
        case ftDateYmd: {
            // Nearly every stored date is eight digits: read them straight, which is what
            // the slices give for digits, without their blank and sign scans.
            bool digits = true;
            for (int i = 0; i < 8; ++i) digits &= src[i] >= '0' && src[i] <= '9';
            if (digits) {
                auto at = [src](int i) { return src[i] - '0'; };
                y = at(0) * 1000 + at(1) * 100 + at(2) * 10 + at(3);
                m = at(4) * 10 + at(5);
                d = at(6) * 10 + at(7);
            } else {
                y = sliceValue(src, 4), m = sliceValue(src + 4, 2), d = sliceValue(src + 6, 2);
            }
            break;
        }
        case ftDatePacked: {
            uint16_t v = getU16(src);
            d = v & 0x1F, m = (v >> 5) & 0x0F, y = (v >> 9) + 1900;
            break;
        }
        case ftDateMdy3:
            m = src[0], d = src[1], y = src[2] + 1900;
            break;
        case ftDateC:
            y = getU16(src), d = src[2], m = src[3];
            break;
        case ftDateBtrieve:
            d = src[0], m = src[1], y = getU16(src + 2);
            break;
        case ftDateLong:
        case ftDateInt: {
            int32_t v = code == ftDateLong ? int32_t(getU32(src)) : int16_t(getU16(src));
            if (v <= 0) return;
            source.setDayNumber(v);
            int obm, obd, oby, nbm, nbd, nby;
            source.base(obm, obd, oby);
            dest.base(nbm, nbd, nby);
            int32_t r = rebasedDayNumber(v, obm, obd, oby, nbm, nbd, nby);
            if (r > 0) dest.setDayNumber(r);
            return;
        }
        default:
            return;
    }
    source.setMonthDayYear(m, d, y);
    dest.setMonthDayYear(m, d, y);
}

// Years a binary code cannot hold keep their low bits (14: 7 bits of year - 1900, 17: 8
// bits, 16: the low 16 bits of the day number), as the layouts define.
void encodeDate(int16_t code, const TDateValue& dest, uint8_t* dst, int length) {
    // The text codes are written by the date format, which finds the date itself;
    // finding it here as well would do the calendar arithmetic twice per value.
    switch (code) {
        case ftDateText: {
            if (length <= 0) return;
            // A fixed field needs no terminator: a date that fills it is written whole.
            char text[kValueBufferSize + 1];
            const int room = length < kValueBufferSize ? length : kValueBufferSize;
            const int n = dest.format(text, room + 1);
            std::memcpy(dst, text, size_t(n));
            std::memset(dst + n, 0, size_t(length - n));
            return;
        }
        case ftDateVar:
            dest.format(reinterpret_cast<char*>(dst), kMaxValueLength);
            return;
        default:
            break;
    }
    int m, d, y;
    dest.monthDayYear(m, d, y);
    switch (code) {
        case ftDateYmd: {
            if (unsigned(y) < 10000 && unsigned(m) < 100 && unsigned(d) < 100) {
                // Every usual date: four digit pairs, the text the general writer gives.
                const auto pair = [](uint8_t* at, int v) {
                    std::memcpy(at, number_text::detail::kDigitPairs + 2 * v, 2);
                };
                pair(dst, y / 100);
                pair(dst + 2, y % 100);
                pair(dst + 4, m);
                pair(dst + 6, d);
                break;
            }
            char buf[40];
            TTextOut out(buf, sizeof buf);
            out.number(y, 4);
            out.number(m, 2);
            out.number(d, 2);
            out.finish();
            std::memcpy(dst, buf, 8);
            break;
        }
        case ftDatePacked:
            putU16(dst,
                   uint16_t((unsigned(d) & 0x1F) | ((unsigned(m) & 0x0F) << 5) | ((unsigned(y - 1900) & 0x7F) << 9)));
            break;
        case ftDateLong:
            putU32(dst, uint32_t(dest.dayNumber()));
            break;
        case ftDateInt:
            putU16(dst, uint16_t(uint32_t(dest.dayNumber())));
            break;
        case ftDateMdy3:
            dst[0] = uint8_t(m);
            dst[1] = uint8_t(d);
            dst[2] = y > 1900 ? uint8_t(unsigned(y - 1900)) : 0;
            break;
        case ftDateC:
            putU16(dst, uint16_t(y));
            dst[2] = uint8_t(d);
            dst[3] = uint8_t(m);
            break;
        case ftDateBtrieve:
            dst[0] = uint8_t(d);
            dst[1] = uint8_t(m);
            putU16(dst + 2, uint16_t(y));
            break;
        default:
            break;
    }
}

// Code 24 counts outside 0-86399 are split by C integer division and keep the low 8
// bits of each part; nothing is rejected.
TTimeValue decodeTime(int16_t code, const uint8_t* src, int length) {
    TTimeValue t;
    switch (code) {
        case ftTimeText:
        case ftTimeVar: {
            int n = boundedLength(src, textLimit(code, length));
            return parseTimeText(reinterpret_cast<const char*>(src), n);
        }
        case ftTimeC:
            t.minutes = src[0], t.hours = src[1], t.hundredths = src[2], t.seconds = src[3];
            break;
        case ftTimeBtrieve:
            t.hundredths = src[0], t.seconds = src[1], t.minutes = src[2], t.hours = src[3];
            break;
        case ftTimeLong: {
            int32_t s = int32_t(getU32(src));
            t.hours = uint8_t(unsigned(s / 3600));
            t.minutes = uint8_t(unsigned((s % 3600) / 60));
            t.seconds = uint8_t(unsigned(s % 60));
            break;
        }
        default:
            break;
    }
    return t;
}

void encodeTime(int16_t code, const TTimeValue& t, const char* format, uint8_t* dst, int length) {
    switch (code) {
        case ftTimeText: {
            if (length <= 0) return;
            int n = formatTime(t, format, reinterpret_cast<char*>(dst), length);
            std::memset(dst + n, 0, size_t(length - n));
            break;
        }
        case ftTimeVar:
            formatTime(t, format, reinterpret_cast<char*>(dst), kMaxValueLength);
            break;
        case ftTimeC:
            dst[0] = t.minutes, dst[1] = t.hours, dst[2] = t.hundredths, dst[3] = t.seconds;
            break;
        case ftTimeBtrieve:
            dst[0] = t.hundredths, dst[1] = t.seconds, dst[2] = t.minutes, dst[3] = t.hours;
            break;
        case ftTimeLong:
            putU32(dst, uint32_t(t.hours * 3600 + t.minutes * 60 + t.seconds));
            break;
        default:
            break;
    }
}
