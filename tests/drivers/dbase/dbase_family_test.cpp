// The .DBF family beyond dBase III: every version, the FoxPro and dBase 7 field types,
// nulls, memo files of each kind, and headers that contradict themselves, on tables made
// by the test generator.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/table_field.h"
#include "drivers/dbase/dbase_fixture.h"
#include "drivers/dbase/dbase_generator.h"
#include "drivers/dbase/dbase_table.h"
#include "drivers/registry.h"
#include "format_codes.h"
#include "types/field_types.h"

namespace {

// Only spaces are stripped, so line breaks inside a memo text stay in the comparison. An empty
// text and one of blanks both give "", which is why the tests that care about padding read the
// converted bytes instead.
std::string trimmed(const char* text) {
    std::string s(text);
    size_t b = s.find_first_not_of(' '), e = s.find_last_not_of(' ');
    // The two searches fail together, on a text without any character but spaces, so testing b
    // also guards the use of e in the length.
    return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

// Every live record as its fields' shown values, trimmed, joined by "|".
std::vector<std::string> rows(TDBaseTable& t) {
    std::vector<std::string> out;
    // Any status but 0 ends the loop, so a read error looks like the end of the table here.
    // Callers therefore compare the whole list or its size. It begins with readFirst(), so it does
    // not depend on where the table stood before.
    for (int s = t.readFirst(); s == 0; s = t.readNext()) {
        std::string row;
        for (int i = 0; i < t.fieldCount(); ++i) row += (i ? "|" : "") + trimmed(t.field(i)->valueText());
        out.push_back(row);
    }
    return out;
}

// The name decides more than the place: a memo file is matched to its table by the stem, so both
// must be saved with the same stem. Names must also differ between cases that need different
// neighbours, since files stay on disk until the process ends.
std::string save(const std::string& name, const std::string& bytes) {
    std::string path = tempPath(name);
    writeBytes(path, bytes);
    return path;
}

// A text longer than n is cut, not refused, so the record keeps its length but loses the tail.
std::string padded(std::string s, size_t n) {
    s.resize(n, ' ');
    return s;
}

TEST(DBaseFamilyTest, EveryVersionIsDetectedAndReadInPlace) {
    for (int version : {0x02, 0x03, 0x04, 0x05, 0x30, 0x31, 0x32, 0x43, 0x63, 0x83, 0x8B, 0x8C, 0xCB, 0xF5, 0xFB}) {
        TGenTable g;
        g.version = uint8_t(version);
        // The 18 characters of CUSTOMER_NAME_LONG are too many for the 11-byte name of an older
        // descriptor and fit in the 19 that the table keeps. The name must therefore come back
        // whole, which shows that the longer descriptor was read.
        const bool d7 = version == 0x04 || version == 0x8C;
        // dBase 7 names run to 31 characters; the table keeps the field's first 19.
        g.fields = {{d7 ? "CUSTOMER_NAME_LONG" : "NAME", 'C', 12}, {"AMOUNT", 'N', 8, 2}, {"BORN", 'D', 8}};
        // Each record is 1 flag byte + 12 + 8 + 8 = 29 bytes, so the number fills its 8 places
        // from the right and the date follows without a gap. The record flagged with * must not
        // show up in the rows.
        g.records = {" Ann            12.5019900315", "*Gone            1.0019900101", " Bob Smith      -3.2520011231"};
        std::string path = save("v" + std::to_string(version) + ".DbF", generateDbf(g));
        EXPECT_EQ(fileDbase, detectFormat(path.c_str())) << version;
        TCaptureReporter kept;
        TDBaseTable t(path.c_str(), TSide::input);
        ASSERT_EQ(0, t.open()) << version << kept.all();
        ASSERT_EQ(0, t.loadFieldsFromFile()) << version;
        ASSERT_EQ(3, t.fieldCount()) << version;
        EXPECT_STREQ(d7 ? "CUSTOMER_NAME_LONG" : "NAME", t.field(0)->name());
        EXPECT_EQ((std::vector<std::string>{"Ann|12.50|03/15/90", "Bob Smith|-3.25|12/31/01"}), rows(t)) << version;
        // Versions such as 0x83 and 0xF5 stand for tables with a memo file, but no field here is a
        // memo and no such file is written. The empty list shows that the version byte alone
        // brings no warning.
        EXPECT_TRUE(kept.messages.empty()) << version << kept.all();
        t.close();
    }
}

TEST(DBaseFamilyTest, FoxProFieldTypesMapToCodesThatHoldThemExactly) {
    TGenTable g;
    g.version = 0x30;
    g.fields = {{"I", 'I', 4}, {"B", 'B', 8},          {"Y", 'Y', 8},
                {"T", 'T', 8}, {"F", 'F', 10, 3},      {"V", 'V', 6, 0, 0x02},
                {"Q", 'Q', 3}, {"C", 'C', 4, 0, 0x02}, {"_NullFlags", '0', 1, 0, 0x05}};
    // The double is copied to an integer of the same size so that le() can write its bit pattern
    // byte by byte; a cast would convert the value -2.5 instead.
    double b = -2.5;
    uint64_t bits;
    std::memcpy(&bits, &b, 8);
    // 2024-02-29 is Julian day 2460370; 13:45:30.250 is 49530250 ms.
    // _NullFlags bits, lowest first: V's size bit and null bit, Q's size bit, C's null bit.
    std::string first = std::string(" ") + le(uint32_t(-123456), 4) + le(bits, 8) + le(uint64_t(-123456789), 8) +
                        le(2460370, 4) + le(49530250, 4) + "    -1.250" + std::string("Hi\0\0\0\x02", 6) +
                        std::string("\x01\xAB\x01", 3) + "abcd" + char(0x01 | 0x08);
    // The flag byte 0x02 sets V's null bit alone. So "abcdef" must not show, "xyz" fills Q and
    // shows as hex 78797A, and C shows "full" because bit 0x08 is clear. The currency is stored
    // times 10000: 50000 reads as 5.0000.
    std::string second = std::string(" ") + le(7, 4) + le(0, 8) + le(50000, 8) + std::string(8, '\0') + "     3.000" +
                         "abcdef" + "xyz" + "full" + char(0x02);
    g.records = {first, second};
    TCaptureReporter kept;
    std::string path = save("vfp_types.dbf", generateDbf(g));
    TDBaseTable t(path.c_str(), TSide::input);
    ASSERT_EQ(0, t.open()) << kept.all();
    ASSERT_EQ(0, t.loadFieldsFromFile());
    ASSERT_EQ(8, t.fieldCount());  // _NullFlags is read with the record, not shown
    // The currency goes to a number kept as text rather than to a double, which could not hold
    // -12345.6789 exactly. Its descriptor gives no decimals, so the 4 checked below come from the
    // type.
    const int16_t codes[] = {ftInt32,   ftDouble,    ftNumText,   ftStrPadded,
                             ftNumText, ftStrPadded, ftStrPadded, ftStrPadded};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(codes[i], t.field(i)->typeCode()) << t.field(i)->name();
    EXPECT_EQ(4, t.field(2)->decimals());
    std::vector<std::string> r = rows(t);
    ASSERT_EQ(2u, r.size());
    // The flag byte is 0x09. V's size bit makes its last byte, 2, the length, so the text is Hi.
    // Q's size bit is clear, so its three bytes all count and show as 01AB01. C's null bit hides
    // "abcd", and the last value is empty.
    EXPECT_EQ("-123456|-2.500000|-12345.6789|2024-02-29 13:45:30.250|-1.250|Hi|01AB01|", r[0]);
    // An empty date-time stays empty; V is null by its null bit.
    EXPECT_EQ("7|0.000000|5.0000||3.000||78797A|full", r[1]);
    EXPECT_TRUE(kept.messages.empty()) << kept.all();
    t.close();
}

TEST(DBaseFamilyTest, DBase7NumbersAreBigEndianWithTheSignFlipped) {
    // Flipping the top bit makes the big-endian bytes sort in number order: 1 becomes 80 00 00 01,
    // and -42 (FF FF FF D6) becomes 7F FF FF D6.
    auto flipped32 = [](int32_t v) { return be(uint32_t(v) ^ 0x80000000u, 4); };
    auto flipped64 = [](double x) {
        uint64_t bits;
        std::memcpy(&bits, &x, 8);
        // A negative has all its bits inverted, any other value just its sign bit set. So -1234.5
        // goes from C0934A0000000000 to 3F6CB5FFFFFFFFFF, and 0.125 from 3FC0000000000000 to
        // BFC0000000000000. A real 0 becomes 80 and seven zero bytes, which leaves eight zero
        // bytes free to mean null.
        bits = (bits >> 63) ? ~bits : bits | (uint64_t(1) << 63);
        return be(bits, 8);
    };
    TGenTable g;
    g.version = 0x04;
    g.fields = {{"ID", '+', 4}, {"COUNT", 'I', 4}, {"RATE", 'O', 8}, {"STAMP", '@', 8}};
    // 2000-08-16 17:21:41.310: day 730348 counted from 0001-01-01 as day 1.
    const double stamp = 730348.0 * 86400000.0 + 62501310.0;
    g.records = {" " + flipped32(1) + flipped32(-42) + flipped64(-1234.5) + flipped64(stamp),
                 " " + flipped32(2) + flipped32(2000000000) + flipped64(0.125) + std::string(8, '\0')};
    std::string path = save("dbase7.dbf", generateDbf(g));
    TDBaseTable t(path.c_str(), TSide::input);
    ASSERT_EQ(0, t.open());
    ASSERT_EQ(0, t.loadFieldsFromFile());
    EXPECT_EQ(ftInt32, t.field(0)->typeCode());
    EXPECT_EQ(ftDouble, t.field(2)->typeCode());
    EXPECT_EQ((std::vector<std::string>{"1|-42|-1234.500000|2000-08-16 17:21:41.310", "2|2000000000|0.125000|"}),
              rows(t));
    t.close();
}

// A null (by _NullFlags, or a dBase 7 number of all zero bytes) is no 0: it shows as
// nothing, reaches a text output as an empty value and a dBase number as blanks, while a
// real 0 in the next record still converts as 0.
TEST(DBaseFamilyTest, NullNumbersAndDatesConvertAsEmptyAndAZeroStaysZero) {
    auto flipped32 = [](int32_t v) { return be(uint32_t(v) ^ 0x80000000u, 4); };
    TGenTable vfp;
    vfp.version = 0x30;
    vfp.fields = {{"I", 'I', 4, 0, 0x02},
                  {"B", 'B', 8, 0, 0x02},
                  {"N", 'N', 6, 2, 0x02},
                  {"D", 'D', 8, 0, 0x02},
                  {"_NullFlags", '0', 1, 0, 0x05}};
    vfp.records = {" " + le(0, 4) + le(0, 8) + "      " + "        " + char(0x0F),
                   " " + le(0, 4) + le(0, 8) + "  0.00" + "20240229" + char(0x00)};
    TGenTable d7;
    d7.version = 0x04;
    d7.fields = {{"I", 'I', 4}, {"O", 'O', 8}};
    // The first record's 12 zero bytes cover I (4) and O (8), both null. In the second each number
    // is a real 0, stored as 80 followed by zero bytes.
    d7.records = {" " + std::string(12, '\0'), " " + flipped32(0) + be(uint64_t(1) << 63, 8)};
    struct TCase {
        const TGenTable* table;
        const char* file;
        int field;
        std::string shown0, text0, number0;  // the null record: shown, as text, as N(8,2)
        std::string shown1, text1, number1;  // the zero record
    } cases[] = {
        {&vfp, "null_vfp.dbf", 0, "", "", "        ", "0", "0.000000", "    0.00"},
        {&vfp, "null_vfp.dbf", 1, "", "", "        ", "0.000000", "0.000000", "    0.00"},
        {&vfp, "null_vfp.dbf", 2, "", "", "        ", "0.00", "0.000000", "    0.00"},
        {&d7, "null_d7.dbf", 0, "", "", "        ", "0", "0.000000", "    0.00"},
        {&d7, "null_d7.dbf", 1, "", "", "        ", "0.000000", "0.000000", "    0.00"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " field " + std::to_string(c.field));
        TCaptureReporter kept;
        std::string path = save(c.file, generateDbf(*c.table));
        TDBaseTable t(path.c_str(), TSide::input);
        ASSERT_EQ(0, t.open()) << kept.all();
        ASSERT_EQ(0, t.loadFieldsFromFile());
        TTableField* f = t.field(c.field);
        // The dBase number is compared by its width of 8, not up to a terminator, so its leading
        // blanks count in the comparison.
        uint8_t text[64], number[9] = {};
        int record = 0;
        for (int s = t.readFirst(); s == 0; s = t.readNext(), ++record) {
            EXPECT_EQ(record ? c.shown1 : c.shown0, trimmed(f->valueText())) << record;
            // One converter serves both outputs in turn, so its target must be set again before
            // each convert(). Without that, the second call would write to the text buffer again
            // and the number would go unchecked.
            f->converter()->setSide(1, text, ftNumVar, 0, 0);
            f->convert();
            EXPECT_EQ(record ? c.text1 : c.text0, reinterpret_cast<const char*>(text)) << record;
            f->converter()->setSide(1, number, ftNumText, 8, 2);
            f->convert();
            EXPECT_EQ(record ? c.number1 : c.number0, std::string(reinterpret_cast<const char*>(number), 8)) << record;
        }
        // The checks above sit inside the read loop, so a table that gave no records would pass
        // them all; this count catches that.
        EXPECT_EQ(2, record);
        t.close();
    }
    // A null date: an empty date text and a blank dBase date; the real date in the next record.
    std::string path = save("null_date.dbf", generateDbf(vfp));
    TDBaseTable t(path.c_str(), TSide::input);
    ASSERT_EQ(0, t.open());
    ASSERT_EQ(0, t.loadFieldsFromFile());
    TTableField* f = t.field(3);
    // The date of 8 digits has no room for a terminator in ymd, so the string below is built from
    // the pointer and the length 8.
    uint8_t text[16], ymd[8];
    std::string got;
    for (int s = t.readFirst(); s == 0; s = t.readNext()) {
        f->converter()->setSide(1, text, ftDateVar, 0, 0);
        f->convert();
        f->converter()->setSide(1, ymd, ftDateYmd, 8, 0);
        f->convert();
        got +=
            std::string(reinterpret_cast<const char*>(text)) + "|" + std::string(reinterpret_cast<char*>(ymd), 8) + ";";
    }
    EXPECT_EQ("|        ;02/29/24|20240229;", got);
    t.close();
}

// kind picks the generator, and version 0x30 picks the binary pointer form. blockSize is handed to
// the dBase IV and FoxPro generators alone; for kind 3 changing it has no effect.
struct TMemoCase {
    const char* name;
    uint8_t version;
    const char* memoExtension;  // as written beside the table: any case
    int kind;                   // 3 dBase III, 4 dBase IV, 0 FoxPro
    int blockSize;
};

TEST(DBaseFamilyTest, MemoTextIsReadFromEachKindOfMemoFile) {
    const std::string longText = std::string(5000, 'a') + std::string(5000, 'b');  // spans blocks
    const TMemoCase cases[] = {
        {"dbt3", 0x83, ".dbt", 3, 512},  {"dbt4", 0x8B, ".DBT", 4, 512}, {"dbt4small", 0x8B, ".Dbt", 4, 64},
        {"dbt7", 0x8C, ".dbt", 4, 1024}, {"fpt64", 0xF5, ".FPT", 0, 64}, {"fpt1", 0x30, ".fpt", 0, 1},
    };
    for (const TMemoCase& c : cases) {
        std::vector<int> blocks;
        std::vector<std::string> memos = {"First line\r\nsecond line", longText, "x"};
        std::string memo = c.kind == 3   ? generateDbt3(memos, blocks)
                           : c.kind == 4 ? generateDbt4(c.blockSize, memos, blocks)
                                         : generateFpt(c.blockSize, memos, blocks);
        // Version 0x30 stores the block number as 4 binary bytes, the other versions here as text
        // in a field of 10. The field length and the bytes in the record must switch together, or
        // AFTER would be read from the wrong place.
        const bool binaryPointer = c.version == 0x30;
        auto pointer = [&](int block) { return binaryPointer ? le(uint32_t(block), 4) : blockText(block); };
        TGenTable g;
        g.version = c.version;
        g.fields = {{"ID", 'N', 2}, {"NOTES", 'M', binaryPointer ? 4 : 10}, {"AFTER", 'C', 3}};
        // Block 0 means that the record has no memo: the third record must show an empty value and
        // cause no warning. The fourth goes back to a short memo after the long one of the second,
        // which the check at the end relies on.
        g.records = {"  1" + pointer(blocks[0]) + "one", "  2" + pointer(blocks[1]) + "two", "  3" + pointer(0) + "thr",
                     "  4" + pointer(blocks[2]) + "for"};
        std::string path = save(std::string(c.name) + ".dbf", generateDbf(g));
        // The stem is that of the table, while the case of the extension varies by row. On a file
        // system that tells case apart, the table has to find ".Dbt" as well as ".dbt".
        save(std::string(c.name) + c.memoExtension, memo);
        TCaptureReporter kept;
        TDBaseTable t(path.c_str(), TSide::input);
        ASSERT_EQ(0, t.open()) << c.name << kept.all();
        ASSERT_EQ(0, t.loadFieldsFromFile());
        EXPECT_EQ(ftStrVar, t.field(1)->typeCode());
        EXPECT_STREQ("M", t.field(1)->mnemonic());
        std::vector<std::string> r = rows(t);
        ASSERT_EQ(4u, r.size()) << c.name << " " << ::testing::PrintToString(r) << kept.all();
        EXPECT_EQ("1|First line\r\nsecond line|one", r[0]) << c.name;
        // A memo is held whole.
        EXPECT_EQ("2|" + longText + "|two", r[1]) << c.name;
        EXPECT_EQ("3||thr", r[2]) << c.name;
        EXPECT_EQ("4|x|for", r[3]) << c.name;
        EXPECT_TRUE(kept.messages.empty()) << c.name << kept.all();
        // A short memo after a long one holds nothing behind its terminator: the long one
        // left no bytes there that would read as a text cut at a zero byte.
        ASSERT_EQ(0, t.readFirst());
        // Three steps from the first record reach the fourth, whose memo is "x"; the long text was
        // read two records earlier.
        for (int k = 0; k < 3; ++k) ASSERT_EQ(0, t.readNext());
        const TTableField* notes = t.field(1);
        // The value is one letter at byte 0, so bytes 1 to length() - 1 must all be zero, the
        // terminator included.
        EXPECT_EQ(std::string(size_t(notes->length()) - 1, '\0'),
                  std::string(reinterpret_cast<const char*>(notes->data()) + 1, size_t(notes->length()) - 1))
            << c.name;
        t.close();
    }
}

// A memo longer than the longest text is cut to it: said once for the table, and counted
// for the run's report by the field it feeds, each value once.
TEST(DBaseFamilyTest, AMemoLongerThanTheLongestTextIsCutAndCounted) {
    std::string huge(70000, 'h');
    // A mark every 1000 characters makes the text uneven. Among 70,000 equal letters, a 64-byte
    // block read twice or skipped would not show in the comparison.
    for (size_t i = 0; i < huge.size(); i += 1000) huge[i] = '|';
    std::vector<int> blocks;
    std::string memo =
        generateFpt(64, {huge, huge.substr(0, size_t(kMaxTextValueLength)), std::string("ab\0cd", 5)}, blocks);
    TGenTable g;
    g.version = 0xF5;
    g.fields = {{"NOTES", 'M', 10}};
    // The second memo has exactly the longest length and must not count as cut, so the expected
    // count is 2 and not 3. The third record uses the first memo again, because the loss is
    // counted by value read and not by memo.
    g.records = {" " + blockText(blocks[0]), " " + blockText(blocks[1]), " " + blockText(blocks[0]),
                 " " + blockText(blocks[2])};
    std::string path = save("huge.dbf", generateDbf(g));
    save("huge.fpt", memo);
    TCaptureReporter kept;
    TDBaseTable t(path.c_str(), TSide::input);
    ASSERT_EQ(0, t.open()) << kept.all();
    ASSERT_EQ(0, t.loadFieldsFromFile());
    const std::string longest = huge.substr(0, size_t(kMaxTextValueLength));
    t.field(0)->converter()->resetLoss();  // as a run starts
    ASSERT_EQ(0, t.readFirst());
    // The step to the next record runs after the last comparison too, so the loop leaves the table
    // on the fourth record, the one with the zero byte. Comparing up to the terminator also proves
    // that the cut text ends right at the limit.
    for (int r = 0; r < 3; ++r, t.readNext())
        EXPECT_EQ(reinterpret_cast<const char*>(t.field(0)->data()), longest) << r;
    // A zero inside a memo ends its text, and is counted.
    EXPECT_STREQ(reinterpret_cast<const char*>(t.field(0)->data()), "ab");
    EXPECT_EQ(-1, t.readNext());
    const TValueLoss& loss = t.field(0)->converter()->loss();
    EXPECT_EQ(loss.of(TValueLossKind::nulInText), 1);
    EXPECT_EQ(loss.of(TValueLossKind::cut), 2);  // the first and the third record
    // The longest length is that of the memo before the cut, so a report can tell how much room
    // would have been needed.
    EXPECT_EQ(loss.longest, 70000);
    EXPECT_EQ(loss.room, kMaxTextValueLength);
    // Two records were cut, yet the table speaks once; the converter's counters carry the number.
    ASSERT_EQ(1u, kept.messages.size()) << kept.all();
    EXPECT_NE(std::string::npos, kept.messages[0].find("longer than 65535 characters are cut")) << kept.all();
    t.close();
}

TEST(DBaseFamilyTest, AMissingOrShortMemoFileIsAWarningAndEmptyValues) {
    struct Case {
        const char* name;
        bool writeMemo;
        int block;            // the second record's pointer
        const char* warning;  // said once
    } cases[] = {
        {"nomemo", false, 1, "memo file (.DBT) is missing"},
        {"pastend", true, 40, "lies past the end of the memo file"},
    };
    for (const Case& c : cases) {
        std::vector<int> blocks;
        // With one memo, the text starts in block 1, as block 0 is the file's header. The records
        // below use that number directly.
        std::string memo = generateDbt3({"kept"}, blocks);
        TGenTable g;
        g.version = 0x83;
        g.fields = {{"NOTES", 'M', 10}, {"N", 'N', 1}};
        // With the 512-byte blocks of dBase III, block 40 would start at byte 20,480, far behind
        // the end of this small file. Two records share the bad pointer, so a warning given per
        // record would be said twice and fail the count below.
        g.records = {" " + blockText(1) + "1", " " + blockText(c.block) + "2", " " + blockText(c.block) + "3"};
        std::string path = save(std::string(c.name) + ".dbf", generateDbf(g));
        if (c.writeMemo) save(std::string(c.name) + ".dbt", memo);
        TCaptureReporter kept;
        TDBaseTable t(path.c_str(), TSide::input);
        ASSERT_EQ(0, t.open()) << c.name;  // never a refused table
        ASSERT_EQ(0, t.loadFieldsFromFile());
        std::vector<std::string> r = rows(t);
        // N must be read in each record although the memo before it could not be: a lost memo
        // empties its own field and leaves the rest of the record alone.
        EXPECT_EQ((std::vector<std::string>{c.writeMemo ? "kept|1" : "|1", "|2", "|3"}), r) << c.name;
        ASSERT_EQ(1u, kept.messages.size()) << c.name << kept.all();
        EXPECT_NE(std::string::npos, kept.messages[0].find(c.warning)) << kept.all();
        t.close();
    }
}

TEST(DBaseFamilyTest, HeaderContradictionsAreSettledByDescriptorsAndFileSizeAndSaidOnce) {
    const std::vector<TGenField> fields = {{"A", 'C', 3}, {"B", 'N', 2}};
    const std::vector<std::string> records = {" abc 1", " def 2"};
    struct Case {
        const char* name;
        // In count, recordLength and headerLength, -1 leaves the generator's own value in place,
        // as the "agrees" case shows. Each other case spoils a single number, so its warning can
        // have one cause only.
        long count;
        int recordLength, headerLength;
        std::vector<std::string> expected;
        const char* warning;  // nullptr: nothing said
    } cases[] = {
        {"agrees", -1, -1, -1, {"abc|1", "def|2"}, nullptr},
        {"flagless", -1, 5, -1, {"abc|1", "def|2"}, "the header gives 5 bytes per record, the fields 6"},
        {"shortheader", -1, -1, 40, {"abc|1", "def|2"}, "ends inside the field descriptors"},
        {"fewer", 5, -1, -1, {"abc|1", "def|2"}, "The file holds 2 of its 5 records"},
        {"more", 1, -1, -1, {"abc|1", "def|2"}, "the header counts 1 records, the file holds 2"},
    };
    // The true record length is 1 + 3 + 2 = 6, so 5 is the sum without the flag byte. A header
    // length of 40 falls inside the first descriptor, which covers bytes 32 to 63. In every case
    // both records must still be read in full.
    for (const Case& c : cases) {
        TGenTable g;
        g.fields = fields;
        g.records = records;
        g.count = c.count;
        g.recordLength = c.recordLength;
        g.headerLength = c.headerLength;
        std::string path = save(std::string(c.name) + ".dbf", generateDbf(g));
        TCaptureReporter kept;
        TDBaseTable t(path.c_str(), TSide::input);
        ASSERT_EQ(0, t.open()) << c.name << kept.all();
        ASSERT_EQ(0, t.loadFieldsFromFile()) << c.name;
        EXPECT_EQ(c.expected, rows(t)) << c.name;
        if (!c.warning) {
            EXPECT_TRUE(kept.messages.empty()) << c.name << kept.all();
        } else {
            ASSERT_EQ(1u, kept.messages.size()) << c.name << kept.all();
            EXPECT_NE(std::string::npos, kept.messages[0].find(c.warning)) << kept.all();
        }
        // This number follows the file's size and not the header: it stays 2 when the header
        // counts 5 records, and also when it counts 1.
        EXPECT_EQ(2, t.layout().recordsInFile) << c.name;
        t.close();
    }
    // A longer record than the fields, which the file size confirms: the extra bytes are
    // passed over and every field stays in place.
    TGenTable g;
    g.fields = fields;
    // Each record is 8 bytes, 2 more than flag and fields need. If 6 were used as the step, the
    // second record would begin at the "xx" of the first.
    g.records = {" abc 1xx", " def 2yy"};
    g.recordLength = 8;
    std::string path = save("padded.dbf", generateDbf(g));
    TCaptureReporter kept;
    TDBaseTable t(path.c_str(), TSide::input);
    ASSERT_EQ(0, t.open());
    ASSERT_EQ(0, t.loadFieldsFromFile());
    EXPECT_EQ((std::vector<std::string>{"abc|1", "def|2"}), rows(t));
    ASSERT_EQ(1u, kept.messages.size()) << kept.all();
    EXPECT_NE(std::string::npos, kept.messages[0].find("passed over")) << kept.all();
    t.close();
}

TEST(DBaseFamilyTest, AFoxProCharacterFieldOver255KeepsEveryLaterFieldInPlace) {
    const std::string text300 = std::string(150, 'x') + std::string(150, 'y');
    for (bool junkDecimals : {false, true}) {
        TGenTable g;
        g.version = 0xF5;
        if (!junkDecimals) {
            // FoxPro keeps the high byte of such a length where the decimals would be: 300 is 44 +
            // 1 * 256. Reading the length byte alone would give 44 and move AFTER far to the left.
            g.fields = {{"ID", 'N', 3}, {"LONG", 'C', 300}, {"AFTER", 'C', 5}};
            g.records = {"  1" + text300 + "after", "  2" + padded("short", 300) + "last."};
            // The long records are written above without their flag byte; it is put in front here.
            // The records of the other branch already contain it.
            for (std::string& r : g.records) r = " " + r;
        } else {
            // A writer that left a byte in the decimals of a short C field: only the plain
            // lengths add up to the record length, so they are the ones used.
            g.fields = {{"ID", 'N', 3}, {"NAME", 'C', 5, 7}, {"AFTER", 'C', 5}};
            // The record is 1 + 3 + 5 + 5 = 14 bytes. Taking the 7 as a high byte would make NAME
            // 5 + 7 * 256 = 1797 bytes long, which cannot fit in it.
            g.records = {"   1abcdeafter", "   2fghijlast."};
        }
        std::string path = save(junkDecimals ? "junk.dbf" : "long.dbf", generateDbf(g));
        TCaptureReporter kept;
        TDBaseTable t(path.c_str(), TSide::input);
        ASSERT_EQ(0, t.open()) << kept.all();
        ASSERT_EQ(0, t.loadFieldsFromFile());
        std::vector<std::string> r = rows(t);
        ASSERT_EQ(2u, r.size());
        if (junkDecimals) {
            EXPECT_EQ("1|abcde|after", r[0]);
            EXPECT_TRUE(kept.messages.empty()) << kept.all();
        } else {
            EXPECT_EQ(text300.size(), t.layout().fields[1].size);
            // The flag byte, ID and LONG come first: 1 + 3 + 300 = 304.
            EXPECT_EQ(304, int(t.field(2)->data() - t.recordBuffer()));
            // The long text is held whole, and the field after it in place.
            EXPECT_EQ(300, t.field(1)->length());
            EXPECT_EQ("1|" + text300 + "|after", r[0]);
            EXPECT_EQ("2|short|last.", r[1]);
            EXPECT_TRUE(kept.messages.empty()) << kept.all();
        }
        t.close();
    }
}

TEST(DBaseFamilyTest, FieldsFromADefinitionFileTakeTheirPlacesAtOpen) {
    // As a definition file makes them: added before the file is opened, in file order.
    std::vector<int> blocks;
    std::string memo = generateFpt(64, {"the memo"}, blocks);
    TGenTable g;
    g.version = 0x30;
    g.fields = {{"NOTES", 'M', 4}, {"COUNT", 'I', 4}, {"NAME", 'C', 4}};
    g.records = {" " + le(uint32_t(blocks[0]), 4) + le(99, 4) + "abcd"};
    std::string path = save("kdf.dbf", generateDbf(g));
    save("kdf.FPT", memo);
    TDBaseTable t(path.c_str(), TSide::input);
    // The memo is declared as a variable text of 255, while its place in the record is a 4-byte
    // pointer. The open must take the widths in the record from the file, or COUNT and NAME would
    // be read from the wrong bytes.
    ASSERT_EQ(0, t.addField("NOTES", ftStrVar, 255, 0, nullptr));
    ASSERT_EQ(0, t.addField("COUNT", ftInt32, 4, 0, nullptr));
    ASSERT_EQ(0, t.addField("NAME", ftStrPadded, 4, 0, nullptr));
    ASSERT_EQ(0, t.open());
    // loadFieldsFromFile() is not called here: the fields already exist, and open() alone has to
    // make them readable.
    EXPECT_EQ((std::vector<std::string>{"the memo|99|abcd"}), rows(t));
    t.close();
}

}  // namespace

namespace {

TEST(DBaseFamilyTest, ALogicalThatIsUnknownStaysEmptyRatherThanFalse) {
    TGenTable g;
    g.fields = {{"L", 'L', 1}};
    for (const char* v : {"T", "y", "F", "n", "?", " "}) g.records.push_back(std::string(" ") + v);
    std::string path = save("logic.dbf", generateDbf(g));
    TDBaseTable t(path.c_str(), TSide::input);
    ASSERT_EQ(0, t.open());
    ASSERT_EQ(0, t.loadFieldsFromFile());
    TTableField* f = t.field(0);
    ASSERT_EQ(ftLogicYN, f->typeCode());
    // The T/F form is a single byte without a terminator, so it is added to the result as one
    // character and not as a string.
    uint8_t text[8], tf[1];
    std::string asText, asTF;
    for (int s = t.readFirst(); s == 0; s = t.readNext()) {
        f->converter()->setSide(1, text, ftStrVar, 0, 0);
        f->convert();
        asText += std::string(reinterpret_cast<const char*>(text)) + ",";
        f->converter()->setSide(1, tf, ftLogicTF, 1, 0);
        f->convert();
        asTF += char(tf[0]);
    }
    // Each value is followed by a comma, so the two unknown ones, "?" and a blank, leave just
    // their commas. In the one-byte form below they are two blanks.
    EXPECT_EQ("Y,Y,N,N,,,", asText);
    EXPECT_EQ("TTFF  ", asTF);
    t.close();
}

}  // namespace

namespace {

// The version byte 0x02 also occurs in the list of versions read above, so it cannot decide the
// layout. This table is built by hand because its header and descriptors are laid out differently
// from those in the 32-byte form.
TEST(DBaseFamilyTest, ADBase2TableIsToldFromAFoxBaseOneByItsDescriptors) {
    // 8-byte header: version 2, count 3, date, record length 1 + 6 + 3; 16-byte descriptors.
    std::string s = std::string("\x02", 1) + le(3, 2) + std::string("\x0C\x18\x5A", 3) + le(10, 2);
    // The name has bytes 0 to 10, and the type follows at 11, so a name of more than 11 characters
    // would be overwritten there. Bytes 13 and 14 stay zero.
    auto descriptor = [](const char* name, char type, int length, int decimals) {
        std::string d(16, '\0');
        d.replace(0, std::strlen(name), name);
        d[11] = type;
        d[12] = char(length);
        d[15] = char(decimals);
        return d;
    };
    s += descriptor("NAME", 'C', 6, 0) + descriptor("QTY", 'N', 3, 0) + "\x0D";
    // The header has a fixed size whatever the number of fields: 8 + 32 descriptors * 16 + 1 end
    // byte = 521. The records start there, not behind the 0x0D that closes the two descriptors in
    // use.
    s.resize(521, '\0');
    // Each record has 10 bytes: flag, 6 for NAME, 3 for QTY. The deleted one counts among the
    // header's 3 records but is missing from the rows, and the closing 0x1A must not be taken for
    // a record.
    s += " Ann     5*Gone    1 Bob    12\x1A";
    std::string path = save("dbase2.dbf", s);
    EXPECT_EQ(fileDbase, detectFormat(path.c_str()));
    TCaptureReporter kept;
    TDBaseTable t(path.c_str(), TSide::input);
    ASSERT_EQ(0, t.open()) << kept.all();
    ASSERT_EQ(0, t.loadFieldsFromFile());
    EXPECT_EQ((std::vector<std::string>{"Ann|5", "Bob|12"}), rows(t));
    EXPECT_TRUE(kept.messages.empty()) << kept.all();
    t.close();
}

}  // namespace
