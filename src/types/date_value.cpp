// TDateValue and the Gregorian calendar arithmetic behind day numbers and date bases,
// with the date format writer.
#include "types/date_value.h"

#include <cstdint>
#include <cstring>

#include "types/number_text.h"
#include "types/text_out.h"

const char* const kMonthAbbrev[13] = {"---", "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kMonthAbbrevCaps[13] = {"---", "JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                          "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
const char* const kMonthFull[13] = {"-",    "January", "February",  "March",   "April",    "May",     "June",
                                    "July", "August",  "September", "October", "November", "December"};
const char* const kWeekdayNames[7] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

namespace {

constexpr int kDaysBefore[2][13] = {
    {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334},
    {0, 0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335},
};

// Index 0 (month 0) reads 0; months outside 0-12 (possible only through a base read
// from a file) read 0 as well rather than indexing past the table.
int daysBefore(int m, bool leap) {
    return m >= 1 && m <= 12 ? kDaysBefore[leap][m] : 0;
}

int yearLength(int64_t y) {
    return isLeapYear(int(y)) ? 366 : 365;
}

int64_t floorDiv(int64_t a, int64_t b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}
int64_t leapsThrough(int64_t y) {
    return floorDiv(y, 4) - floorDiv(y, 100) + floorDiv(y, 400);
}
// Days in the years a .. b-1.
int64_t daysInYears(int64_t a, int64_t b) {
    return 365 * (b - a) + leapsThrough(b - 1) - leapsThrough(a - 1);
}

int32_t clampToInt32(int64_t v) {
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return int32_t(v);
}

int64_t dateKey(int m, int d, int y) {
    return int64_t(y) * 10000 + m * 100 + d;
}

}  // namespace

bool isCalendarYmd(const uint8_t* p) {
    for (int i = 0; i < 8; ++i)
        if (p[i] < '0' || p[i] > '9') return false;
    const int y = (p[0] - '0') * 1000 + (p[1] - '0') * 100 + (p[2] - '0') * 10 + (p[3] - '0');
    const int m = (p[4] - '0') * 10 + (p[5] - '0'), d = (p[6] - '0') * 10 + (p[7] - '0');
    static constexpr uint8_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m < 1 || m > 12 || d < 1) return false;
    return d <= kDays[m - 1] + (m == 2 && isLeapYear(y) ? 1 : 0);
}

bool isLeapYear(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int dayOfYear(int m, int d, int y) {
    return daysBefore(m, isLeapYear(y)) + d;
}

int32_t dayNumberFrom(int m, int d, int y, int bm, int bd, int by) {
    if (y < by) return 0;
    // Within the base year both days are counted with that year's own table: with the
    // common-year table 1 March would not come after a base of 29 February.
    if (y == by) {
        int n = dayOfYear(m, d, y) - dayOfYear(bm, bd, by);
        return n > 0 ? n : 0;
    }
    int64_t rest = yearLength(by) - dayOfYear(bm, bd, by);
    return clampToInt32(rest + daysInYears(int64_t(by) + 1, y) + dayOfYear(m, d, y));
}

namespace {

// Days from 1 January 1970 to 1 January of year y, and the date of a day count from
// 1 January 1970, in the proleptic Gregorian calendar (400-year eras, March-based years
// so that the leap day ends a year).
int64_t daysToNewYear(int64_t y) {
    --y;  // 1 January belongs to the March-based year before
    const int64_t era = floorDiv(y, 400);
    const int64_t yoe = y - era * 400;
    return era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + 306 - 719468;
}

void civilFromDays(int64_t z, int& m, int& d, int64_t& y) {
    z += 719468;
    const int64_t era = floorDiv(z, 146097);
    const int64_t doe = z - era * 146097;                                       // 0 .. 146096
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;  // 0 .. 399
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);                // 0 .. 365
    const int64_t mp = (5 * doy + 2) / 153;                                     // 0 = March
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = yoe + era * 400 + (m <= 2);
}

}  // namespace

void dateFromDayNumber(int32_t n, int bm, int bd, int by, int& m, int& d, int& y) {
    if (n < 0) {
        m = bm, d = bd, y = by;
        return;
    }
    int64_t year = by;
    int64_t t = int64_t(dayOfYear(bm, bd, by)) + n;
    if (t >= 1) {
        // The date is day t counted from 1 January of the base year: found directly
        // rather than by stepping over years and months, since every date a transfer
        // writes as text comes this way.
        int64_t yy;
        civilFromDays(daysToNewYear(year) + (t - 1), m, d, yy);
        y = int(yy);
        return;
    }
    // Day 0 (a base of day 0 in January and n = 0): the stepping below gives 1/0/by.
    if (t > yearLength(year)) {
        int64_t rest = int64_t(n) - (yearLength(year) - dayOfYear(bm, bd, by));
        ++year;
        // Skip whole years in strides: k years hold at most 366k days, so the count
        // stays positive, and few strides reach the year of the date.
        while (rest > yearLength(year)) {
            int64_t k = (rest - 1) / 366;
            if (k < 1) k = 1;
            rest -= daysInYears(year, year + k);
            year += k;
        }
        t = rest;
    }
    bool leap = isLeapYear(int(year));
    int month = 12;
    while (month > 1 && daysBefore(month, leap) >= t) --month;
    m = month;
    d = int(t - daysBefore(month, leap));
    y = int(year);
}

int32_t rebasedDayNumber(int32_t n, int obm, int obd, int oby, int nbm, int nbd, int nby) {
    int64_t oldKey = dateKey(obm, obd, oby), newKey = dateKey(nbm, nbd, nby);
    if (oldKey == newKey) return n;
    if (newKey < oldKey) return clampToInt32(int64_t(n) + dayNumberFrom(obm, obd, oby, nbm, nbd, nby));
    return clampToInt32(int64_t(n) - dayNumberFrom(nbm, nbd, nby, obm, obd, oby));
}

TDateValue::TDateValue(int32_t dayNumber, int baseMonth, int baseDay, int baseYear)
    : dayNumber_(dayNumber),
      baseYear_(int16_t(baseYear)),
      year_(0),
      baseMonth_(uint8_t(baseMonth)),
      month_(0),
      baseDay_(uint8_t(baseDay)),
      day_(0),
      state_(-1),
      format_{} {}

// Components out of range keep their previous values. Negative months and days, and
// years beyond the 16-bit field, count as out of range too.
void TDateValue::setMonthDayYear(int m, int d, int y) {
    if (m >= 0 && m < 13) month_ = uint8_t(m);
    if (d >= 0 && d < 32) day_ = uint8_t(d);
    if (y >= 0 && y <= INT16_MAX) year_ = int16_t(y);
    state_ = 1;
}

void TDateValue::setDayNumber(int32_t n) {
    dayNumber_ = n;
    state_ = 0;
}

void TDateValue::monthDayYear(int& m, int& d, int& y) const {
    if (state_ == 0) {
        dateFromDayNumber(dayNumber_, baseMonth_, baseDay_, baseYear_, m, d, y);
        return;
    }
    m = month_, d = day_, y = year_;
}

int32_t TDateValue::dayNumber() const {
    if (state_ != 0) return dayNumberFrom(month_, day_, year_, baseMonth_, baseDay_, baseYear_);
    return dayNumber_;
}

void TDateValue::base(int& m, int& d, int& y) const {
    m = baseMonth_, d = baseDay_, y = baseYear_;
}

// The stored day number is re-counted; while the state says month, day and year hold the
// date they stay valid as they are, since they do not depend on the base.
void TDateValue::rebase(int m, int d, int y) {
    dayNumber_ = rebasedDayNumber(dayNumber_, baseMonth_, baseDay_, baseYear_, m, d, y);
    baseMonth_ = uint8_t(m);
    baseDay_ = uint8_t(d);
    baseYear_ = int16_t(y);
}

void TDateValue::setDateFormat(const char* text) {
    int i = 0;
    if (text)
        for (; i < 63 && text[i]; ++i) format_[i] = text[i];
    format_[i] = 0;
}

namespace {

int clampIndex(int v, int hi) {
    return v >= 0 && v <= hi ? v : 0;
}

void writeRun(TTextOut& out, char kind, int count, bool smallM, int m, int d, int y) {
    switch (kind) {
        case 'M':
            if (count == 1)
                out.number(m, 0);
            else if (count == 2)
                out.number(m, 2);
            else if (count == 3)
                out.text((smallM ? kMonthAbbrev : kMonthAbbrevCaps)[clampIndex(m, 12)]);
            else
                out.text(kMonthFull[clampIndex(m, 12)]);
            break;
        case 'D':
            if (count == 1)
                out.number(d, 0);
            else if (count == 2)
                out.number(d, 2);
            else
                out.text(kWeekdayNames[dayNumberFrom(m, d, y, 1, 1, 1900) % 7]);  // 1/1/1900 was a Monday
            break;
        default: {
            int yy = ((y % 100) + 100) % 100;
            if (count <= 3)
                out.number(yy, 2);
            else
                out.number(y, 4);
        }
    }
}

}  // namespace

int TDateValue::format(char* dst, int limit) const {
    if (!dst || limit <= 0) return 0;
    int m, d, y;
    monthDayYear(m, d, y);
    if (format_[0] == 0 && limit >= 9 && m >= 0 && m < 100 && d >= 0 && d < 100) {
        // The default form of every date a text output writes without a Format, put
        // together from digit pairs: the same text as the general writer below.
        const auto pair = [](char* at, int v) { std::memcpy(at, number_text::detail::kDigitPairs + 2 * v, 2); };
        pair(dst, m);
        dst[2] = '/';
        pair(dst + 3, d);
        dst[5] = '/';
        pair(dst + 6, ((y % 100) + 100) % 100);
        dst[8] = '\0';
        return 8;
    }
    TTextOut out(dst, limit);
    if (format_[0] == 0) {
        if (limit >= 9) {
            out.number(m, 2);
            out.put('/');
            out.number(d, 2);
            out.put('/');
            out.number(((y % 100) + 100) % 100, 2);
        } else {
            for (int i = 0; i < limit - 1; ++i) out.put('-');
        }
        return out.finish();
    }
    char kind = 0;
    int count = 0;
    bool smallM = false;
    auto flush = [&] {
        if (count) writeRun(out, kind, count, smallM, m, d, y);
        count = 0;
    };
    for (const char* p = format_; *p && !out.stopped(); ++p) {
        char c = *p;
        char u = (c >= 'a' && c <= 'z') ? char(c - 32) : c;
        if (u == 'M' || u == 'D' || u == 'Y') {
            if (!(count && u == kind)) {
                flush();
                kind = u;
            }
            ++count;
            smallM = c == 'm';
            continue;
        }
        flush();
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
