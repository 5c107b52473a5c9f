// TDateValue: day numbers, bases, rebasing, the range rule and the date format writer.
#include "types/date_value.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

struct Ymd {
    int m, d, y;
    bool operator==(const Ymd&) const = default;
};
void PrintTo(const Ymd& v, std::ostream* os) {
    *os << v.m << "/" << v.d << "/" << v.y;
}

// The date of day number n from the base, as dateFromDayNumber gives it.
Ymd dateOfDay(int32_t n, const Ymd& base) {
    Ymd r{};
    dateFromDayNumber(n, base.m, base.d, base.y, r.m, r.d, r.y);
    return r;
}
// The value's date and its base.
Ymd dateOf(const TDateValue& v) {
    Ymd r{};
    v.monthDayYear(r.m, r.d, r.y);
    return r;
}
Ymd baseOf(const TDateValue& v) {
    Ymd r{};
    v.base(r.m, r.d, r.y);
    return r;
}

TEST(Calendar, LeapYears) {
    EXPECT_TRUE(isLeapYear(1992));
    EXPECT_TRUE(isLeapYear(2000));
    EXPECT_FALSE(isLeapYear(1900));
    EXPECT_FALSE(isLeapYear(1993));
    EXPECT_EQ(dayOfYear(3, 1, 1900), 60);
    EXPECT_EQ(dayOfYear(3, 1, 2000), 61);
    EXPECT_EQ(dayOfYear(0, 5, 2000), 5);  // month 0 reads 0 days before
}

TEST(Calendar, DayNumbersFromABase) {
    struct Case {
        Ymd date, base;
        int32_t n;
    };
    const Case cases[] = {
        {{1, 1, 1900}, {1, 1, 1900}, 0},      {{1, 2, 1900}, {1, 1, 1900}, 1},
        {{3, 1, 1900}, {1, 1, 1900}, 59},     {{1, 1, 2000}, {1, 1, 1900}, 36524},
        {{3, 15, 1992}, {1, 1, 1900}, 33676}, {{12, 31, 1979}, {1, 1, 1980}, 0},  // before the base
        {{6, 1, 1979}, {7, 1, 1979}, 0},      {{12, 31, 1900}, {1, 1, 1900}, 364},
        {{1, 1, 1901}, {12, 31, 1900}, 1},    {{3, 1, 2000}, {2, 28, 2000}, 2},  // across 29 February
        {{1, 1, 1601}, {1, 1, 1201}, 146097}, {{1, 1, 1}, {1, 1, 0}, 366},       // year 0 is a leap year
        {{3, 1, 1996}, {2, 29, 1996}, 1},                                        // the day after a leap-day base
        {{2, 29, 1996}, {3, 1, 1996}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.date.m << "/" << c.date.d << "/" << c.date.y << " base " << c.base.m << "/"
                                        << c.base.d << "/" << c.base.y);
        EXPECT_EQ(dayNumberFrom(c.date.m, c.date.d, c.date.y, c.base.m, c.base.d, c.base.y), c.n);
        if (c.n > 0) {
            EXPECT_EQ(dateOfDay(c.n, c.base), c.date);
        }
    }
}

TEST(Calendar, DayNumbersRoundTripOverCenturies) {
    const Ymd bases[] = {{1, 1, 1900}, {3, 1, 1980}, {12, 31, 1899}, {2, 29, 1996}};
    for (const Ymd& b : bases)
        for (int32_t n = 1; n < 300000; n += 37) {
            int m, d, y;
            dateFromDayNumber(n, b.m, b.d, b.y, m, d, y);
            ASSERT_EQ(dayNumberFrom(m, d, y, b.m, b.d, b.y), n) << n << " base " << b.y;
            ASSERT_GE(d, 1);
            ASSERT_LE(d, 31);
        }
    EXPECT_GT(dateOfDay(INT32_MAX, {1, 1, 1900}).y, 5000000);   // far out, but no overflow and quick
    EXPECT_EQ(dateOfDay(-5, {7, 4, 1976}), (Ymd{7, 4, 1976}));  // negative reads as the base
}

// The date of a day number is computed directly; stepping over years and months from
// the base year is the definition it must agree with, for any base a definition file
// can hold (months and days out of range, years before 0) and any day number.
void steppedDate(int32_t n, int bm, int bd, int by, int& m, int& d, int& y) {
    static const int before[2][13] = {{0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334},
                                      {0, 0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335}};
    auto daysBefore = [&](int month, int64_t year) {
        return month >= 1 && month <= 12 ? before[isLeapYear(int(year))][month] : 0;
    };
    auto length = [](int64_t year) { return isLeapYear(int(year)) ? 366 : 365; };
    int64_t year = by;
    int64_t t = daysBefore(bm, by) + bd + int64_t(n);
    // Whole 400-year cycles first (146097 days each), so large day numbers stay quick.
    const int64_t cycles = t > 146097 * 2 ? t / 146097 - 1 : 0;
    t -= cycles * 146097;
    year += cycles * 400;
    while (t > length(year)) t -= length(year++);
    int month = 12;
    while (month > 1 && daysBefore(month, year) >= t) --month;
    m = month, d = int(t - daysBefore(month, year)), y = int(year);
}

TEST(Calendar, DateOfADayNumberAgreesWithSteppingFromTheBase) {
    std::mt19937 random(1992);
    std::vector<Ymd> bases = {{1, 1, 1900},  {2, 29, 1996},     {12, 31, 1899}, {0, 0, 2000}, {0, 1, 1},
                              {13, 5, 1950}, {255, 255, 32767}, {1, 1, -32768}, {3, 1, -1},   {2, 30, 2100}};
    for (int i = 0; i < 60; ++i) bases.push_back({int(random() % 16), int(random() % 40), int(random() % 5000) - 1000});
    for (const Ymd& b : bases) {
        std::vector<int32_t> days = {0, 1, 58, 59, 60, 365, 366, 146096, 146097, INT32_MAX};
        for (int i = 0; i < 200; ++i) days.push_back(int32_t(random() % (i % 4 ? 800000 : 2000000000)));
        for (int32_t n : days) {
            int m, d, y, em, ed, ey;
            dateFromDayNumber(n, b.m, b.d, b.y, m, d, y);
            steppedDate(n, b.m, b.d, b.y, em, ed, ey);
            ASSERT_EQ(std::vector<int>({m, d, y}), std::vector<int>({em, ed, ey}))
                << "n=" << n << " base " << b.m << "/" << b.d << "/" << b.y;
        }
    }
}

TEST(DateValue, NewValue) {
    TDateValue v;
    EXPECT_EQ(baseOf(v), (Ymd{1, 1, 1900}));
    EXPECT_EQ(v.state(), -1);
    EXPECT_STREQ(v.dateFormat(), "");
    EXPECT_EQ(dateOf(v), (Ymd{0, 0, 0}));
    EXPECT_EQ(v.dayNumber(), 0);
}

TEST(DateValue, StateSelectsTheHoldingForm) {
    TDateValue v;
    v.setDayNumber(59);
    EXPECT_EQ(v.state(), 0);
    EXPECT_EQ(dateOf(v), (Ymd{3, 1, 1900}));
    v.setMonthDayYear(1, 1, 2000);
    EXPECT_EQ(v.state(), 1);
    EXPECT_EQ(v.dayNumber(), 36524);
}

TEST(DateValue, OutOfRangeComponentsKeepTheirValues) {
    TDateValue v;
    v.setMonthDayYear(3, 15, 1992);
    v.setMonthDayYear(13, 32, -1);
    EXPECT_EQ(dateOf(v), (Ymd{3, 15, 1992}));
    v.setMonthDayYear(0, 0, 0);  // month 0 and day 0 are stored, they are below the limits
    EXPECT_EQ(dateOf(v), (Ymd{0, 0, 0}));
    v.setMonthDayYear(12, 31, 40000);  // beyond the 16-bit year
    EXPECT_EQ(dateOf(v).y, 0);
    v.setMonthDayYear(-1, -2, 5);
    EXPECT_EQ(dateOf(v).m, 12);
    EXPECT_EQ(dateOf(v).d, 31);
}

TEST(DateValue, Rebasing) {
    TDateValue v;
    v.setDayNumber(36524);
    v.rebase(1, 1, 2000);
    EXPECT_EQ(v.dayNumber(), 0);
    v.rebase(1, 1, 1900);
    EXPECT_EQ(v.dayNumber(), 36524);
    v.rebase(1, 1, 1900);  // same base: unchanged
    EXPECT_EQ(v.dayNumber(), 36524);

    // A date before the new base is held negative and reads as the base date.
    TDateValue w;
    w.setDayNumber(10);
    w.rebase(1, 1, 1901);
    EXPECT_EQ(w.dayNumber(), 10 - 365);
    EXPECT_EQ(dateOf(w), (Ymd{1, 1, 1901}));
    w.rebase(1, 1, 1900);
    EXPECT_EQ(w.dayNumber(), 10);

    // Month, day and year keep the date whatever the base.
    TDateValue u;
    u.setMonthDayYear(3, 15, 1992);
    u.rebase(3, 1, 1992);
    EXPECT_EQ(u.dayNumber(), 14);
    EXPECT_EQ(rebasedDayNumber(100, 1, 1, 1900, 1, 1, 1900), 100);
}

std::string formatted(int m, int d, int y, const char* fmt, int limit = 64) {
    TDateValue v;
    v.setMonthDayYear(m, d, y);
    v.setDateFormat(fmt);
    char buf[300];
    std::memset(buf, 'x', sizeof buf);
    int n = v.format(buf, limit);
    EXPECT_EQ(int(strlen(buf)), n);
    EXPECT_LT(n, limit);
    return buf;
}

TEST(DateFormat, Runs) {
    struct Case {
        const char* fmt;
        const char* text;
    };
    const Case cases[] = {
        {"MM/DD/YY", "03/15/92"}, {"DDD, MMMM D, YYYY", "Sunday, March 15, 1992"},
        {"Mmm", "Mar"},           {"MMM", "MAR"},
        {"mmM", "MAR"},           {"mMm", "Mar"},
        {"M/D/Y", "3/15/92"},     {"YYY", "92"},
        {"YYYYYY", "1992"},       {"mmmmmm", "March"},
        {"[Day ]D", "Day 15"},    {"MM[/]DD", "03/15"},
        {"MM[!]DD", "03"},        {"YYYY[x!y]MM", "1992x"},
        {"DD[open", "15open"},    {"yyyy-mm-dd", "1992-03-15"},
        {"MMDDYYYY", "03151992"}, {"Q MM", "Q 03"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatted(3, 15, 1992, c.fmt), c.text) << c.fmt;
}

TEST(DateFormat, WeekdaysAndMonthZero) {
    EXPECT_EQ(formatted(1, 1, 1900, "DDD"), "Monday");
    EXPECT_EQ(formatted(1, 7, 1900, "DDDD"), "Sunday");
    EXPECT_EQ(formatted(2, 29, 2000, "DDD"), "Tuesday");
    EXPECT_EQ(formatted(0, 5, 1992, "MMM MMMM"), "--- -");
    EXPECT_EQ(formatted(0, 5, 1992, "Mmm"), "---");
}

TEST(DateFormat, DefaultAndLimits) {
    EXPECT_EQ(formatted(3, 15, 1992, "", 9), "03/15/92");
    EXPECT_EQ(formatted(3, 15, 1992, "", 8), "-------");
    EXPECT_EQ(formatted(3, 15, 2005, "", 255), "03/15/05");
    EXPECT_EQ(formatted(3, 15, 1992, "", 1), "");
    EXPECT_EQ(formatted(3, 15, 1992, "DDD, MMMM D, YYYY", 7), "Sunday");
    EXPECT_EQ(formatted(3, 15, 1992, "MMMM", 4), "Mar");
    // The day number, when it holds the date, is what is written.
    TDateValue v;
    v.setDayNumber(33676);
    char buf[16];
    v.format(buf, sizeof buf);
    EXPECT_STREQ(buf, "03/15/92");
}

TEST(DateFormat, FormatIsCappedAt63Characters) {
    std::string longFmt(100, 'x');
    TDateValue v;
    v.setDateFormat(longFmt.c_str());
    EXPECT_EQ(strlen(v.dateFormat()), 63u);
    v.setDateFormat(nullptr);
    EXPECT_STREQ(v.dateFormat(), "");
}

}  // namespace
