// A source that holds no value for a record (setSourceBlank): every destination gets its
// empty form rather than a 0, Filters judge it as an empty value, displays show nothing,
// and the next record's value converts as usual.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "types/converter_cases.h"
#include "types/field_types.h"
#include "types/value_converter.h"

using namespace conv_test;

namespace {

constexpr uint8_t kUntouched = 0xEE;

struct TBlankCase {
    int16_t srcCode;
    Bytes src;  // a value of 0 (or an empty date), which must not show through
    int16_t dstCode, dstLen;
    Bytes blank;  // the destination's first bytes for the blank source
    Bytes value;  // and for the same source when it is not blank
};

TEST(BlankSource, EveryDestinationGetsItsEmptyFormAndTheNextValueConverts) {
    const TBlankCase cases[] = {
        {ftInt32, I32(0), ftNumVar, 0, Z(""), Z("0.000000")},
        {ftInt32, I32(0), ftNumText, 6, T("      "), T("     0")},
        {ftInt32, I32(0), ftInt32, 4, I32(0), I32(0)},
        {ftInt32, I32(0), ftStrPadded, 4, T("    "), T("0.00")},
        {ftInt32, I32(0), ftStrVar, 0, Z(""), Z("0.000000")},
        {ftDouble, D(0), ftNumVar, 0, Z(""), Z("0.000000")},
        {ftDouble, D(0), ftDouble, 8, D(0), D(0)},
        {ftDouble, D(0), ftInt16, 2, I16(0), I16(0)},
        {ftDouble, D(0), ftLogicYN, 1, T(" "), T("N")},
        {ftDouble, D(0), ftTimeVar, 0, Z(""), Z("00:00:00")},
        // A day number 0 keeps the date value as it was: the blank must not show a date.
        {ftInt32, I32(0), ftDateYmd, 8, T("        "), T("19000101")},
        {ftInt32, I32(0), ftDateVar, 0, Z(""), Z("01/01/00")},
        {ftNumText, T("  0.00"), ftNumVar, 0, Z(""), Z("0.000000")},
    };
    for (const TBlankCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.srcCode) + " -> " + std::to_string(c.dstCode));
        uint8_t src[16] = {}, dst[64];
        std::memcpy(src, c.src.data(), c.src.size());
        TValueConverter v;
        v.setSide(0, src, c.srcCode, int16_t(c.src.size()), c.srcCode == ftNumText ? 2 : 0);
        v.setSide(1, dst, c.dstCode, c.dstLen, 0);
        v.setDateBase(0, 1, 1, 1900);
        for (bool blank : {true, false}) {
            std::memset(dst, kUntouched, sizeof dst);
            v.setSourceBlank(blank);
            v.convert();
            const Bytes& want = blank ? c.blank : c.value;
            EXPECT_EQ(hexOf(dst, want.size()), hexOf(want.data(), want.size())) << (blank ? "blank" : "value");
            if (c.dstLen > 0) {
                EXPECT_EQ(dst[c.dstLen], kUntouched) << "written past the field";
            }
            EXPECT_EQ(v.destinationBlank(), blank);
        }
    }
}

TEST(BlankSource, FiltersJudgeAnEmptyValueAndDisplaysShowNothing) {
    uint8_t src[4], dst[32];
    std::memcpy(src, I32(5).data(), 4);
    TValueConverter v;
    v.setSide(0, src, ftInt32, 4, 0);
    v.setSide(1, dst, ftNumVar, 0, 0);
    v.setFilter("4-");
    v.setSourceBlank(true);
    v.convert();
    EXPECT_EQ(0, v.filterVerdict()) << "a missing value is not 4 or more";
    EXPECT_STREQ("", v.displayText(0));
    EXPECT_STREQ("", v.displayText(1));
    v.setSourceBlank(false);
    v.convert();
    EXPECT_EQ(1, v.filterVerdict());
    EXPECT_STREQ("5", v.displayText(0));
    // Setting a side again keeps the blank: the reader's flag is for the record, not the path.
    v.setSourceBlank(true);
    v.setSide(1, dst, ftInt16, 2, 0);
    std::memset(dst, kUntouched, sizeof dst);
    v.convert();
    EXPECT_EQ(hexOf(dst, 3), hexOf(Bytes{0, 0, kUntouched}.data(), 3));
    // A disabled converter writes nothing, so its destination holds no blank either.
    v.disable();
    EXPECT_FALSE(v.destinationBlank());
}

}  // namespace
