// The type lists and the add-field mappings every format row names.
#include "core/type_lists.h"

#include <gtest/gtest.h>

#include <string>

#include "format_codes.h"

namespace {

// A name that fills its 32 characters leaves no room for a closing zero, so the length has to come
// from typeNameLength and not from a search for the terminator.
std::string nameOf(const TTypeListEntry& e) {
    return std::string(e.name, size_t(typeNameLength(e)));
}

struct Row {
    const char* name;
    int16_t code;
    const char* mnemonic;
    // In this order: whether the length, the decimals, the format and the date base can be edited,
    // each as 0 or 1.
    int l, d, f, b;
};

// Compares a whole list with the expected rows, in order, and then checks that a blank entry
// closes it.
void expectList(const TFileFormat& format, std::initializer_list<Row> rows) {
    const TTypeListEntry* list = format.types();
    // A fatal check, since the loop below indexes the list by the expected rows: with a shorter
    // list it would run past the closing entry.
    ASSERT_EQ(typeListCount(list), int(rows.size()));
    int i = 0;
    for (const Row& r : rows) {
        const TTypeListEntry& e = list[i++];
        SCOPED_TRACE(r.name);
        EXPECT_EQ(nameOf(e), r.name);
        EXPECT_EQ(e.code, r.code);
        // The four characters are copied first and then compared up to the first zero, so a
        // mnemonic without a terminator cannot make the comparison read beyond the field.
        EXPECT_STREQ(std::string(e.mnemonic, 4).c_str(), r.mnemonic);
        // The fourth character must be zero, which limits a mnemonic to three characters, as in
        // "BB+" or "BLD".
        EXPECT_EQ(e.mnemonic[3], 0);
        EXPECT_EQ(e.lengthEditable, r.l);
        EXPECT_EQ(e.decimalsEditable, r.d);
        EXPECT_EQ(e.formatEditable, r.f);
        EXPECT_EQ(e.dateBaseEditable, r.b);
    }
    // The entry after the last row is still part of the array. Its name is zero throughout, and
    // this marks the end of a list that is passed around as a bare pointer.
    const TTypeListEntry& end = list[rows.size()];
    for (char c : end.name) EXPECT_EQ(c, 0);
}

TEST(TypeLists, TextAsciiDbaseParadoxRbase) {
    // No row lets the length be edited. This agrees with the mapping for this format further down,
    // which stores length 0 for each code tried there.
    expectList(kCommaFormat, {{"Character String", 4, "S", 0, 0, 1, 0},
                              {"Date", 13, "D", 0, 0, 1, 0},
                              {"Time", 25, "T", 0, 0, 1, 0},
                              {"Numeric String", 41, "N", 0, 0, 1, 0}});
    // Logic is the one row here whose length is fixed; the mapping below gives it length 1
    // whatever was requested.
    expectList(kAsciiFixedFormat, {{"Character String", 1, "S", 1, 0, 1, 0},
                                   {"Date", 10, "D", 1, 0, 1, 0},
                                   {"Time", 20, "T", 1, 0, 1, 0},
                                   {"Logic", 32, "L", 0, 0, 1, 0},
                                   {"Numeric String", 40, "N", 1, 1, 1, 0}});
    expectList(kDbaseFormat, {{"Character String", 1, "C", 1, 0, 1, 0},
                              {"Date", 12, "D", 0, 0, 1, 0},
                              {"Logic", 30, "L", 0, 0, 1, 0},
                              {"Numeric String", 40, "N", 1, 1, 1, 0}});
    // Currency and Number share code 60, so only their order and their mnemonics tell them apart.
    // A lookup by code returns the first of them, which makes the order of these rows matter.
    expectList(kParadoxFormat, {{"Alphanumeric", 1, "A", 1, 0, 1, 0},
                                {"Currency", 60, "$", 0, 0, 1, 0},
                                {"Date", 18, "D", 0, 0, 1, 0},
                                {"Number", 60, "N", 0, 0, 1, 0},
                                {"Short Numeric", 52, "S", 0, 0, 1, 0}});
    // Currency is the only numeric row here with an editable length, yet the mapping below stores
    // length 8 for a requested 3.
    expectList(kRbaseFormat, {{"ASCII Text/Numeric", 1, "A", 1, 0, 1, 0},
                              {"Currency", 63, "C", 1, 0, 1, 0},
                              {"Date", 15, "D", 0, 0, 1, 0},
                              {"Double", 60, "BD", 0, 0, 1, 0},
                              {"Integer", 55, "BI", 0, 0, 1, 0},
                              {"Note", 4, "N", 0, 0, 1, 0},
                              {"Real", 57, "BR", 0, 0, 1, 0},
                              {"Time", 24, "T", 0, 0, 1, 0}});
}

// The rows are compared in list order, which is not the order of the codes: 58 and 61 come after
// 62, for example. The date base can be edited in two rows only, the binary integer and the binary
// long integer date.
TEST(TypeLists, BinaryList) {
    expectList(kBinaryFormat, {
                                  {"String - Space Padded", 1, "S", 1, 0, 1, 0},
                                  {"String - \"C\" Type", 3, "SC", 1, 0, 1, 0},
                                  {"String - Pascal Type", 2, "SP", 1, 0, 1, 0},
                                  {"Date - String", 10, "DS", 1, 1, 1, 0},
                                  {"Date - Binary Packed Integer", 14, "DP", 0, 1, 0, 0},
                                  {"Date - Binary Integer", 16, "DI", 0, 1, 0, 1},
                                  {"Date - Binary Long Integer", 15, "DL", 0, 1, 0, 1},
                                  {"Date - Binary 3 Byte MDY", 17, "D3", 0, 1, 0, 0},
                                  {"Date - Binary \"C\" Type", 18, "DC", 0, 1, 0, 0},
                                  {"Time - String", 20, "TS", 1, 1, 1, 0},
                                  {"Time - \"C\" Type", 22, "TC", 0, 1, 0, 0},
                                  {"Time - Binary Long Integer", 24, "TL", 0, 1, 0, 0},
                                  {"Logic - T/F", 32, "TF", 0, 0, 1, 0},
                                  {"Logic - Y/N", 30, "YN", 0, 0, 1, 0},
                                  {"Logic - 1/0", 31, "10", 0, 0, 1, 0},
                                  {"Logic - Binary", 33, "LB", 0, 0, 1, 0},
                                  {"Numeric String", 40, "N", 1, 1, 1, 0},
                                  {"Binary Byte (Signed)", 50, "BB+", 0, 0, 1, 0},
                                  {"Binary Byte (Unsigned)", 51, "BB", 0, 0, 1, 0},
                                  {"Binary Integer (Signed)", 52, "BI+", 0, 0, 1, 0},
                                  {"Binary Integer (Unsigned)", 53, "BI", 0, 0, 1, 0},
                                  {"Binary Integer (3 Bytes)", 54, "B3", 0, 0, 1, 0},
                                  {"Binary Long Integer (Signed)", 55, "BL+", 0, 0, 1, 0},
                                  {"Binary Long Integer (Unsigned)", 56, "BL", 0, 0, 1, 0},
                                  {"Binary Floating Point", 57, "BF", 0, 0, 1, 0},
                                  {"Binary Pascal Real", 59, "BR", 0, 0, 1, 0},
                                  {"Binary Double Floating Point", 60, "BD", 0, 0, 1, 0},
                                  {"Binary Long Double Floating Pt", 62, "BLD", 0, 0, 1, 0},
                                  {"Binary BFloat (4-Byte)", 58, "BBS", 0, 0, 1, 0},
                                  {"Binary BFloat (8-Byte)", 61, "BBD", 0, 0, 1, 0},
                                  {"Binary Packed Decimal", 64, "BPD", 1, 1, 1, 0},
                              });
}

TEST(TypeLists, BtrieveListHasItsOwnNamesAndCodes) {
    const TTypeListEntry* list = kBtrieveFormat.types();
    // The binary list has 31 rows too, so the count alone would not notice if the two lists were
    // swapped. The names, codes and mnemonics below do.
    ASSERT_EQ(typeListCount(list), 31);
    // Names, codes and mnemonics are parallel arrays: index i must mean the same row in all three.
    // A new type has to go in at the same place in each, and the two counts of 31 must change with
    // it.
    const char* names[] = {"Character String",
                           "C String",
                           "Pascal String",
                           "Date - String",
                           "Date - Binary Packed Integer",
                           "Date - Binary Integer",
                           "Date - Binary Long Integer",
                           "Date - Binary 3 Byte MDY",
                           "Date - Binary \"C\" Type",
                           "Date - Binary Btrieve Type",
                           "Time - String",
                           "Time - \"C\" Type",
                           "Time - Binary Long Integer",
                           "Time - Binary Btrieve Type",
                           "Logic - T/F",
                           "Logic - Y/N",
                           "Logic - 1/0",
                           "Logic - Binary",
                           "Numeric String",
                           "Binary Byte (Signed)",
                           "Binary Byte (Unsigned)",
                           "Binary Integer (Signed)",
                           "Binary Integer (Unsigned)",
                           "Binary Long Integer (Signed)",
                           "Binary Long Integer (Unsigned)",
                           "Binary Floating Point (IEEE)",
                           "Binary Double Float Point (IEEE)",
                           "Binary Pascal Real",
                           "Binary BFloat (4-Byte)",
                           "Binary BFloat (8-Byte)",
                           "Binary Packed Decimal"};
    // Compared with the binary list, 19 and 23 are added and 54 and 62 are absent, which is why
    // both lists have the same number of rows.
    const int16_t codes[] = {1,  3,  2,  10, 14, 16, 15, 17, 18, 19, 20, 22, 24, 23, 32, 30,
                             31, 33, 40, 50, 51, 52, 53, 55, 56, 57, 60, 59, 58, 61, 64};
    // Some types have the code of the binary list but another mnemonic: code 3 is "SZ" here and
    // "SC" there, code 2 is "SL" here and "SP" there.
    const char* mnemonics[] = {"S",  "SZ",  "SL", "DS", "DP", "DI", "DL",  "D3",  "DC",  "DB", "TS",
                               "TC", "TL",  "TB", "TF", "YN", "10", "LB",  "N",   "BB+", "BB", "BI+",
                               "BI", "BL+", "BL", "BF", "BD", "BR", "BBS", "BBD", "BPD"};
    // The index is printed on failure because there is no trace here to name the row.
    for (int i = 0; i < 31; ++i) {
        EXPECT_EQ(nameOf(list[i]), names[i]) << i;
        EXPECT_EQ(list[i].code, codes[i]) << i;
        EXPECT_STREQ(std::string(list[i].mnemonic, 4).c_str(), mnemonics[i]) << i;
    }
    // The 32-character name fills the whole field.
    EXPECT_EQ(typeNameLength(list[26]), 32);
    // Flags of the two Btrieve-only entries.
    EXPECT_EQ(list[9].decimalsEditable, 0);
    // Index 9 is the date with code 19. Its format can be edited and its decimals cannot, the
    // reverse of the binary dates in the binary list.
    EXPECT_EQ(list[9].formatEditable, 1);
    // Index 13 is the time with code 23.
    EXPECT_EQ(list[13].decimalsEditable, 0);
    // The mapping can still store 54 and 62 for this format, so a lookup of a stored code may
    // return null here. The last test in this file makes an exception for these two codes.
    EXPECT_EQ(findInTypeList(list, 54), nullptr);
    EXPECT_EQ(findInTypeList(list, 62), nullptr);
}

TEST(TypeLists, FindTakesTheFirstEntryOfACode) {
    // Code 60 stands for both Currency and Number in this list, and the search stops at the first
    // match. Number can therefore not be reached by its code.
    const TTypeListEntry* px = findInTypeList(kParadoxFormat.types(), 60);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(nameOf(*px), "Currency");
    EXPECT_STREQ(px->mnemonic, "$");
    // Code 4 is a valid type in other lists, such as the comma one, but the answer depends on the
    // list searched. An absent code gives null and not some default entry.
    EXPECT_EQ(findInTypeList(kParadoxFormat.types(), 4), nullptr);
    // A null list counts as a list without entries, so a caller need not test for it first.
    EXPECT_EQ(findInTypeList(nullptr, 1), nullptr);
}

// The formats by the lists they name.
namespace F {
// These are pointers to the format objects themselves and not copies, so they can be compared with
// the pointers the registry returns, as the last test does.
constexpr const TFileFormat* text = &kCommaFormat;
constexpr const TFileFormat* asciiFixed = &kAsciiFixedFormat;
constexpr const TFileFormat* binary = &kBinaryFormat;
constexpr const TFileFormat* btrieve = &kBtrieveFormat;
constexpr const TFileFormat* dbase = &kDbaseFormat;
constexpr const TFileFormat* paradox = &kParadoxFormat;
constexpr const TFileFormat* rbase = &kRbaseFormat;
}  // namespace F

// One request and its result. For example, binary code 12 with length 8 is stored as code 14 with
// length 2 and no decimals, so the type as well as the size may change.
struct MapCase {
    const TFileFormat* format;
    // What the caller asks for. The code may be one that the format does not offer; the mapping
    // then picks a replacement or stores nothing.
    int16_t code, length, decimals;
    // Code, length and decimals as stored. Three zeros mean that the format has no mapping for the
    // requested code.
    TFieldMapping want;
};

// Some lengths follow from the source type. A C or Pascal string of 10 bytes spends one on its
// terminator or length byte, so ASCII fixed, dBase and R:BASE store 9 characters. A signed byte,
// code 50, becomes 4 characters of text in ASCII fixed, enough for -128.
TEST(AddFieldMapping, EdgeCases) {
    // The R:BASE rows for code 1 show a length that is made even and kept between 4 and 254: 5
    // becomes 6, 2 becomes 4, 8 stays 8 and 255 becomes 254. The same format stores 9 for code 2
    // or 3 with length 10, so the evening out does not apply to those.
    const MapCase cases[] = {
        // Codes without a row store nothing.
        {F::binary, 63, 8, 2, {0, 0, 0}},
        {F::btrieve, 63, 8, 2, {0, 0, 0}},
        {F::paradox, 54, 3, 0, {0, 0, 0}},
        {F::binary, 0, 5, 1, {0, 0, 0}},
        {F::paradox, 11, 5, 0, {0, 0, 0}},
        // 41 always becomes 40 with length 10 and 2 decimals.
        {F::binary, 41, 25, 5, {40, 10, 2}},
        {F::btrieve, 41, 3, 0, {40, 10, 2}},
        {F::asciiFixed, 41, 25, 5, {40, 10, 2}},
        {F::dbase, 41, 25, 5, {40, 10, 2}},
        // Length -1 rows keep the requested length and decimals.
        {F::binary, 1, 17, 3, {1, 17, 3}},
        {F::binary, 40, 12, 3, {40, 12, 3}},
        {F::binary, 64, 6, 2, {64, 6, 2}},
        {F::paradox, 20, 11, 0, {1, 11, 0}},
        // Fixed-length rows give their own.
        {F::binary, 4, 99, 1, {1, 30, 0}},
        {F::binary, 12, 8, 0, {14, 2, 0}},
        {F::binary, 25, 0, 0, {20, 8, 0}},
        {F::binary, 62, 0, 0, {62, 10, 0}},
        // The rows where binary and Btrieve differ.
        {F::binary, 19, 0, 0, {18, 4, 0}},
        {F::btrieve, 19, 0, 0, {19, 4, 0}},
        {F::binary, 23, 0, 0, {22, 4, 0}},
        {F::btrieve, 23, 0, 0, {23, 4, 0}},
        // Paradox stores its codes with their sizes.
        {F::paradox, 30, 1, 0, {52, 2, 0}},
        {F::paradox, 63, 8, 2, {60, 8, 0}},
        {F::paradox, 17, 3, 0, {18, 4, 0}},
        {F::paradox, 4, 0, 0, {1, 30, 0}},
        {F::paradox, 53, 2, 0, {60, 8, 0}},
        // Text formats: no sizes.
        {F::text, 64, 9, 2, {41, 0, 0}},
        {F::text, 40, 9, 2, {41, 0, 0}},
        {F::text, 33, 1, 0, {4, 0, 0}},
        {F::text, 22, 4, 0, {25, 0, 0}},
        {F::text, 12, 8, 0, {13, 0, 0}},
        {F::text, 2, 10, 0, {4, 0, 0}},
        {F::text, 0, 10, 0, {4, 0, 0}},
        // ASCII fixed.
        {F::asciiFixed, 62, 10, 0, {40, 15, 4}},
        {F::asciiFixed, 56, 4, 0, {40, 11, 0}},
        {F::asciiFixed, 54, 3, 0, {40, 6, 0}},
        {F::asciiFixed, 50, 1, 0, {40, 4, 0}},
        {F::asciiFixed, 40, 7, 3, {40, 7, 3}},
        {F::asciiFixed, 45, 7, 3, {32, 1, 0}},
        {F::asciiFixed, 33, 1, 0, {32, 1, 0}},
        {F::asciiFixed, 24, 12, 3, {20, 12, 0}},
        {F::asciiFixed, 14, 2, 0, {10, 10, 0}},  // room for a four-digit year
        {F::binary, 13, 0, 0, {10, 10, 0}},
        {F::btrieve, 10, 8, 0, {10, 8, 0}},  // a date text keeps its room
        {F::asciiFixed, 10, 9, 0, {10, 9, 0}},
        {F::asciiFixed, 2, 10, 4, {1, 9, 0}},
        {F::asciiFixed, 3, 10, 0, {1, 9, 0}},
        {F::asciiFixed, 4, 10, 4, {1, 10, 0}},
        // dBase keeps the requested decimals except where the rule names them.
        {F::dbase, 60, 8, 3, {40, 10, 2}},
        {F::dbase, 55, 4, 3, {40, 11, 3}},
        {F::dbase, 53, 2, 1, {40, 6, 1}},
        {F::dbase, 51, 1, 1, {40, 4, 1}},
        {F::dbase, 30, 1, 0, {30, 1, 0}},
        {F::dbase, 22, 4, 0, {1, 4, 0}},
        {F::dbase, 19, 4, 0, {12, 8, 0}},
        {F::dbase, 2, 10, 0, {1, 9, 0}},
        {F::dbase, 3, 10, 0, {1, 9, 0}},
        // R:BASE.
        {F::rbase, 63, 3, 2, {63, 8, 2}},
        {F::rbase, 64, 3, 2, {60, 8, 2}},
        {F::rbase, 61, 8, 0, {60, 8, 0}},
        {F::rbase, 58, 4, 0, {57, 4, 0}},
        {F::rbase, 50, 1, 0, {55, 4, 0}},
        {F::rbase, 41, 0, 2, {1, 10, 2}},
        {F::rbase, 40, 12, 2, {1, 12, 0}},
        {F::rbase, 31, 1, 0, {55, 4, 0}},
        {F::rbase, 23, 4, 0, {24, 4, 0}},
        {F::rbase, 12, 8, 0, {15, 4, 0}},
        {F::rbase, 2, 10, 0, {1, 9, 0}},
        {F::rbase, 3, 10, 0, {1, 9, 0}},
        {F::rbase, 4, 80, 0, {4, 4, 0}},
        {F::rbase, 1, 5, 0, {1, 6, 0}},
        {F::rbase, 1, 2, 0, {1, 4, 0}},
        {F::rbase, 1, 8, 0, {1, 8, 0}},
        {F::rbase, 1, 255, 0, {1, 254, 0}},
    };
    for (const MapCase& c : cases) {
        // The mapping is asked of the format object, so the same request can give different
        // results: code 19 is stored as 18 by binary and as 19 by Btrieve.
        TFieldMapping m = c.format->mapAddField(c.code, c.length, c.decimals);
        // The trace repeats the whole request, because the checks below are the same for each row
        // and their own messages would not say which one failed.
        SCOPED_TRACE(testing::Message() << c.format->listName << " code " << c.code << " length " << c.length
                                        << " decimals " << c.decimals);
        // The three parts are checked without stopping, so one run shows each part that differs,
        // in this row and in the ones after it.
        EXPECT_EQ(m.code, c.want.code);
        EXPECT_EQ(m.length, c.want.length);
        EXPECT_EQ(m.decimals, c.want.decimals);
    }
}

// Every stored code of a format is one its own list offers, so the added field finds a
// mnemonic; the exception is Btrieve, whose mapping keeps 54 and 62 though its list lacks them.
TEST(AddFieldMapping, StoredCodesAreOfferedByTheFormat) {
    // The loop takes its formats from the registry and not from the list above, so a newly
    // registered format is covered without a change here. Codes from 0 to 70 reach past 64, the
    // highest code in the lists above, and include numbers that no list uses.
    for (const TFileFormat* f : formatRegistry().formats())
        for (int code = 0; code <= 70; ++code) {
            // Length and decimals are the same for each code because only the stored code is
            // looked at. For example, Paradox turns code 30 into 52, and 52 must then be in the
            // Paradox list.
            TFieldMapping m = f->mapAddField(int16_t(code), 10, 2);
            // Code 0 means that nothing was stored, so there is nothing to look up. The Btrieve
            // exception compares addresses and therefore relies on the registry returning the same
            // object as kBtrieveFormat.
            if (m.code == 0 || (f == F::btrieve && (m.code == 54 || m.code == 62))) continue;
            // The lookup uses the stored code, while the message prints the requested one, which
            // is the number needed to repeat the call.
            EXPECT_NE(findInTypeList(f->types(), m.code), nullptr) << f->listName << " " << code;
        }
}

}  // namespace
