// TDateValue: a date held as a day number from a date base or as month, day and year,
// with the date format it is written under; and the calendar helpers behind it.
#pragma once

#include <cstdint>

class TDateValue {
public:
    // A new value has base 1 January 1900, day number 0, state -1, empty date format.
    explicit TDateValue(int32_t dayNumber = 0, int baseMonth = 1, int baseDay = 1, int baseYear = 1900);

    // Stores m only below 13, d only below 32, y only when >= 0; state becomes 1.
    void setMonthDayYear(int m, int d, int y);
    void setDayNumber(int32_t n);  // state becomes 0

    void monthDayYear(int& m, int& d, int& y) const;
    int32_t dayNumber() const;
    void base(int& m, int& d, int& y) const;
    void rebase(int m, int d, int y);
    int16_t state() const { return state_; }

    void setDateFormat(const char* text);  // at most 63 characters
    const char* dateFormat() const { return format_; }

    // Writes the date as text under the date format (or the default) into dst, at most
    // limit - 1 characters and a terminator; answers the text length.
    int format(char* dst, int limit) const;

private:
    int32_t dayNumber_;
    int16_t baseYear_, year_;
    uint8_t baseMonth_, month_;
    uint8_t baseDay_, day_;
    int16_t state_;
    char format_[64];
};

// Calendar helpers (Gregorian).
bool isLeapYear(int y);
// Eight digits at p that name a day of the calendar: YYYYMMDD, month 1-12, day within it.
bool isCalendarYmd(const uint8_t* p);
int dayOfYear(int m, int d, int y);  // days-before(m) + d
// Day number of (m, d, y) counted from base (bm, bd, by); 0 for dates before the base.
int32_t dayNumberFrom(int m, int d, int y, int bm, int bd, int by);
// Month, day, year of day number n >= 0 counted from base (bm, bd, by); a negative n
// reads as the base date.
void dateFromDayNumber(int32_t n, int bm, int bd, int by, int& m, int& d, int& y);
// Day number n of base (obm, obd, oby) re-counted from base (nbm, nbd, nby); may be negative.
int32_t rebasedDayNumber(int32_t n, int obm, int obd, int oby, int nbm, int nbd, int nby);

extern const char* const kMonthAbbrev[13];      // "---", "Jan" ... "Dec"
extern const char* const kMonthAbbrevCaps[13];  // "---", "JAN" ... "DEC"
extern const char* const kMonthFull[13];        // "-", "January" ... "December"
extern const char* const kWeekdayNames[7];      // "Monday" ... "Sunday"
