// The per-format type lists and the add-field mappings: fixed tables for binary,
// Btrieve and Paradox, rules for the text, ASCII fixed, dBase and R:BASE formats.
#include "core/type_lists.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "types/field_types.h"

namespace {

constexpr TTypeListEntry E(const char* name, int16_t code, const char* mnemonic, int16_t l, int16_t d, int16_t f,
                           int16_t b) {
    TTypeListEntry e{};
    for (int i = 0; i < 32 && name[i]; ++i) e.name[i] = name[i];  // a 32-character name has no zero
    for (int i = 0; i < 3 && mnemonic[i]; ++i) e.mnemonic[i] = mnemonic[i];
    e.code = code;
    e.lengthEditable = l;
    e.decimalsEditable = d;
    e.formatEditable = f;
    e.dateBaseEditable = b;
    return e;
}

constexpr TTypeListEntry kEnd{};

constexpr TTypeListEntry kTextList[] = {
    E("Character String", 4, "S", 0, 0, 1, 0),
    E("Date", 13, "D", 0, 0, 1, 0),
    E("Time", 25, "T", 0, 0, 1, 0),
    E("Numeric String", 41, "N", 0, 0, 1, 0),
    kEnd,
};

constexpr TTypeListEntry kAsciiFixedList[] = {
    E("Character String", 1, "S", 1, 0, 1, 0), E("Date", 10, "D", 1, 0, 1, 0),           E("Time", 20, "T", 1, 0, 1, 0),
    E("Logic", 32, "L", 0, 0, 1, 0),           E("Numeric String", 40, "N", 1, 1, 1, 0), kEnd,
};

// The lists of binary and Btrieve share most of their rows, in the same order.
template <size_t... N>
constexpr auto joinRows(const TTypeListEntry (&... parts)[N]) {
    std::array<TTypeListEntry, (N + ...)> rows{};
    size_t at = 0;
    ((std::copy(parts, parts + N, rows.begin() + at), at += N), ...);
    return rows;
}

constexpr TTypeListEntry kBinaryDates[] = {
    E("Date - String", 10, "DS", 1, 1, 1, 0),
    E("Date - Binary Packed Integer", 14, "DP", 0, 1, 0, 0),
    E("Date - Binary Integer", 16, "DI", 0, 1, 0, 1),
    E("Date - Binary Long Integer", 15, "DL", 0, 1, 0, 1),
    E("Date - Binary 3 Byte MDY", 17, "D3", 0, 1, 0, 0),
    E("Date - Binary \"C\" Type", 18, "DC", 0, 1, 0, 0),
};
constexpr TTypeListEntry kBinaryTimes[] = {
    E("Time - String", 20, "TS", 1, 1, 1, 0),
    E("Time - \"C\" Type", 22, "TC", 0, 1, 0, 0),
    E("Time - Binary Long Integer", 24, "TL", 0, 1, 0, 0),
};
constexpr TTypeListEntry kBinaryLogicToShort[] = {
    E("Logic - T/F", 32, "TF", 0, 0, 1, 0),
    E("Logic - Y/N", 30, "YN", 0, 0, 1, 0),
    E("Logic - 1/0", 31, "10", 0, 0, 1, 0),
    E("Logic - Binary", 33, "LB", 0, 0, 1, 0),
    E("Numeric String", 40, "N", 1, 1, 1, 0),
    E("Binary Byte (Signed)", 50, "BB+", 0, 0, 1, 0),
    E("Binary Byte (Unsigned)", 51, "BB", 0, 0, 1, 0),
    E("Binary Integer (Signed)", 52, "BI+", 0, 0, 1, 0),
    E("Binary Integer (Unsigned)", 53, "BI", 0, 0, 1, 0),
};
constexpr TTypeListEntry kBinaryLongs[] = {
    E("Binary Long Integer (Signed)", 55, "BL+", 0, 0, 1, 0),
    E("Binary Long Integer (Unsigned)", 56, "BL", 0, 0, 1, 0),
};
constexpr TTypeListEntry kBinaryTail[] = {
    E("Binary BFloat (4-Byte)", 58, "BBS", 0, 0, 1, 0),
    E("Binary BFloat (8-Byte)", 61, "BBD", 0, 0, 1, 0),
    E("Binary Packed Decimal", 64, "BPD", 1, 1, 1, 0),
    kEnd,
};

constexpr auto kBinaryList = joinRows(
    {
        E("String - Space Padded", 1, "S", 1, 0, 1, 0),
        E("String - \"C\" Type", 3, "SC", 1, 0, 1, 0),
        E("String - Pascal Type", 2, "SP", 1, 0, 1, 0),
    },
    kBinaryDates, kBinaryTimes, kBinaryLogicToShort, {E("Binary Integer (3 Bytes)", 54, "B3", 0, 0, 1, 0)},
    kBinaryLongs,
    {
        E("Binary Floating Point", 57, "BF", 0, 0, 1, 0),
        E("Binary Pascal Real", 59, "BR", 0, 0, 1, 0),
        E("Binary Double Floating Point", 60, "BD", 0, 0, 1, 0),
        E("Binary Long Double Floating Pt", 62, "BLD", 0, 0, 1, 0),
    },
    kBinaryTail);

constexpr auto kBtrieveList = joinRows(
    {
        E("Character String", 1, "S", 1, 0, 1, 0),
        E("C String", 3, "SZ", 1, 0, 1, 0),
        E("Pascal String", 2, "SL", 1, 0, 1, 0),
    },
    kBinaryDates, {E("Date - Binary Btrieve Type", 19, "DB", 0, 0, 1, 0)}, kBinaryTimes,
    {E("Time - Binary Btrieve Type", 23, "TB", 0, 0, 1, 0)}, kBinaryLogicToShort, kBinaryLongs,
    {
        E("Binary Floating Point (IEEE)", 57, "BF", 0, 0, 1, 0),
        E("Binary Double Float Point (IEEE)", 60, "BD", 0, 0, 1, 0),
        E("Binary Pascal Real", 59, "BR", 0, 0, 1, 0),
    },
    kBinaryTail);

constexpr TTypeListEntry kDbaseList[] = {
    E("Character String", 1, "C", 1, 0, 1, 0),
    E("Date", 12, "D", 0, 0, 1, 0),
    E("Logic", 30, "L", 0, 0, 1, 0),
    E("Numeric String", 40, "N", 1, 1, 1, 0),
    kEnd,
};

constexpr TTypeListEntry kParadoxList[] = {
    E("Alphanumeric", 1, "A", 1, 0, 1, 0), E("Currency", 60, "$", 0, 0, 1, 0),      E("Date", 18, "D", 0, 0, 1, 0),
    E("Number", 60, "N", 0, 0, 1, 0),      E("Short Numeric", 52, "S", 0, 0, 1, 0), kEnd,
};

constexpr TTypeListEntry kRbaseList[] = {
    E("ASCII Text/Numeric", 1, "A", 1, 0, 1, 0),
    E("Currency", 63, "C", 1, 0, 1, 0),
    E("Date", 15, "D", 0, 0, 1, 0),
    E("Double", 60, "BD", 0, 0, 1, 0),
    E("Integer", 55, "BI", 0, 0, 1, 0),
    E("Note", 4, "N", 0, 0, 1, 0),
    E("Real", 57, "BR", 0, 0, 1, 0),
    E("Time", 24, "T", 0, 0, 1, 0),
    kEnd,
};

// Mapping rows: requested code, stored code, length, decimals; ended by 0, 0, 0, 0.
// A length of -1 keeps the requested length and decimals; decimals of -1 keep the
// requested decimals.
struct TMapRow {
    int8_t requested, stored, length, decimals;
};

// The Btrieve table differs only in the rows for 19 and 23, which it stores as themselves.
#define KORVANE_FIXED_RECORD_ROWS(D19, T23)                                                                         \
    {1, 1, -1, 0}, {2, 2, -1, 0}, {3, 3, -1, 0}, {4, 1, 30, 0}, {10, 10, -1, 0}, {12, 14, 2, 0},                    \
        {13, 10, kDateTextRoom, 0}, {14, 14, 2, 0}, {15, 15, 4, 0}, {16, 16, 2, 0}, {17, 17, 3, 0}, {18, 18, 4, 0}, \
        {19, D19, 4, 0}, {20, 20, -1, 0}, {22, 22, 4, 0}, {23, T23, 4, 0}, {24, 24, 4, 0}, {25, 20, 8, 0},          \
        {30, 30, 1, 0}, {31, 31, 1, 0}, {32, 32, 1, 0}, {33, 33, 1, 0}, {40, 40, -1, -1}, {41, 40, 10, 2},          \
        {50, 50, 1, 0}, {51, 51, 1, 0}, {52, 52, 2, 0}, {53, 53, 2, 0}, {54, 54, 3, 0}, {55, 55, 4, 0},             \
        {56, 56, 4, 0}, {57, 57, 4, 0}, {59, 59, 6, 0}, {60, 60, 8, 0}, {62, 62, 10, 0}, {58, 58, 4, 0},            \
        {61, 61, 8, 0}, {64, 64, -1, -1}, {                                                                         \
        0, 0, 0, 0                                                                                                  \
    }

constexpr TMapRow kBinaryMap[] = {KORVANE_FIXED_RECORD_ROWS(18, 22)};
constexpr TMapRow kBtrieveMap[] = {KORVANE_FIXED_RECORD_ROWS(19, 23)};
#undef KORVANE_FIXED_RECORD_ROWS

constexpr TMapRow kParadoxMap[] = {
    {1, 1, -1, 0},  {2, 1, -1, 0},  {3, 1, -1, 0},  {4, 1, 30, 0},  {10, 18, 4, 0}, {12, 18, 4, 0}, {13, 18, 4, 0},
    {14, 18, 4, 0}, {15, 18, 4, 0}, {16, 18, 4, 0}, {18, 18, 4, 0}, {19, 18, 4, 0}, {17, 18, 4, 0}, {20, 1, -1, 0},
    {22, 1, 8, 0},  {23, 1, 8, 0},  {24, 1, 8, 0},  {25, 1, 8, 0},  {30, 52, 2, 0}, {31, 52, 2, 0}, {32, 52, 2, 0},
    {33, 52, 2, 0}, {40, 60, 8, 0}, {41, 60, 8, 0}, {50, 52, 2, 0}, {51, 52, 2, 0}, {52, 52, 2, 0}, {53, 60, 8, 0},
    {55, 60, 8, 0}, {56, 60, 8, 0}, {57, 60, 8, 0}, {60, 60, 8, 0}, {62, 60, 8, 0}, {63, 60, 8, 0}, {59, 60, 8, 0},
    {64, 60, 8, 0}, {58, 60, 8, 0}, {61, 60, 8, 0}, {0, 0, 0, 0},
};

TFieldMapping mapByTable(const TMapRow* rows, int16_t code, int32_t length, int16_t decimals) {
    for (const TMapRow* r = rows; r->requested != 0; ++r) {
        if (r->requested != code) continue;
        if (r->length == -1) return {r->stored, length, decimals};
        return {r->stored, r->length, r->decimals == -1 ? decimals : int16_t(r->decimals)};
    }
    return {0, 0, 0};
}

// The terminator or length byte of codes 2 and 3 is dropped; a length that is already
// 0 stays 0 rather than going negative.
int32_t withoutPrefix(int32_t length) {
    return length > 0 ? length - 1 : 0;
}

bool inRange(int16_t c, int lo, int hi) {
    return c >= lo && c <= hi;
}

TFieldMapping mapText(int16_t code) {
    if (code >= 40) return {ftNumVar, 0, 0};
    if (code >= 30) return {ftStrVar, 0, 0};
    if (code >= 20) return {ftTimeVar, 0, 0};
    if (code >= 10) return {ftDateVar, 0, 0};
    return {ftStrVar, 0, 0};
}

TFieldMapping mapAsciiFixed(int16_t code, int32_t length, int16_t decimals) {
    if (code >= 57) return {ftNumText, 15, 4};
    if (inRange(code, 55, 56)) return {ftNumText, 11, 0};
    if (inRange(code, 52, 54)) return {ftNumText, 6, 0};
    if (inRange(code, 50, 51)) return {ftNumText, 4, 0};
    if (code == 41) return {ftNumText, 10, 2};
    if (code == 40) return {ftNumText, length, decimals};
    if (inRange(code, 30, 39) || inRange(code, 42, 49)) return {ftLogicTF, 1, 0};
    if (inRange(code, 20, 29)) return {ftTimeText, length, 0};
    // A date text keeps its room; any other date gets room for the whole date.
    if (code == ftDateText) return {ftDateText, length > 0 ? length : kDateTextRoom, 0};
    if (inRange(code, 10, 19)) return {ftDateText, kDateTextRoom, 0};
    if (code == 2 || code == 3) return {ftStrPadded, withoutPrefix(length), 0};
    return {ftStrPadded, length, 0};
}

TFieldMapping mapDbase(int16_t code, int32_t length, int16_t decimals) {
    if (code >= 57) return {ftNumText, 10, 2};
    if (inRange(code, 55, 56)) return {ftNumText, 11, decimals};
    if (inRange(code, 52, 54)) return {ftNumText, 6, decimals};
    if (inRange(code, 50, 51)) return {ftNumText, 4, decimals};
    if (code == 41) return {ftNumText, 10, 2};
    if (code == 40) return {ftNumText, length, decimals};
    if (inRange(code, 30, 39) || inRange(code, 42, 49)) return {ftLogicYN, 1, decimals};
    if (inRange(code, 20, 29)) return {ftStrPadded, length, decimals};
    if (inRange(code, 10, 19)) return {ftDateYmd, 8, decimals};
    if (code == 2 || code == 3) return {ftStrPadded, withoutPrefix(length), decimals};
    return {ftStrPadded, length, decimals};
}

TFieldMapping mapRbase(int16_t code, int32_t length, int16_t decimals) {
    if (code == 63) return {ftCurrency, 8, decimals};
    if (inRange(code, 60, 62) || code == 64) return {ftDouble, 8, decimals};
    if (inRange(code, 57, 59)) return {ftFloat, 4, decimals};
    if (inRange(code, 50, 56)) return {ftInt32, 4, decimals};
    if (code == 41) return {ftStrPadded, 10, decimals};
    if (code == 40) return {ftStrPadded, length, 0};
    if (inRange(code, 30, 39) || inRange(code, 42, 49)) return {ftInt32, 4, decimals};
    if (inRange(code, 20, 29)) return {ftTimeLong, 4, decimals};
    if (inRange(code, 10, 19)) return {ftDateLong, 4, decimals};
    if (code == 2 || code == 3) return {ftStrPadded, withoutPrefix(length), decimals};
    if (code == 4) return {ftStrVar, 4, decimals};
    int32_t l = length < 4 ? 4 : length;
    if (l & 1) l = l < 255 ? l + 1 : 254;  // even, and still within the 255 cap
    return {ftStrPadded, l, decimals};
}

}  // namespace

const TTypeListEntry* typeList(TTypeListId id) {
    switch (id) {
        case TTypeListId::text:
            return kTextList;
        case TTypeListId::asciiFixed:
            return kAsciiFixedList;
        case TTypeListId::binary:
            return kBinaryList.data();
        case TTypeListId::btrieve:
            return kBtrieveList.data();
        case TTypeListId::dbase:
            return kDbaseList;
        case TTypeListId::paradox:
            return kParadoxList;
        case TTypeListId::rbase:
            return kRbaseList;
    }
    return kTextList;
}

const TTypeListEntry* findInTypeList(const TTypeListEntry* list, int16_t code) {
    if (!list) return nullptr;
    for (; list->name[0] != 0; ++list)
        if (list->code == code) return list;
    return nullptr;
}

int typeListCount(const TTypeListEntry* list) {
    int n = 0;
    if (list)
        while (list[n].name[0] != 0) ++n;
    return n;
}

TFieldMapping mapAddField(TTypeListId format, int16_t code, int32_t length, int16_t decimals) {
    switch (format) {
        case TTypeListId::text:
            return mapText(code);
        case TTypeListId::asciiFixed:
            return mapAsciiFixed(code, length, decimals);
        case TTypeListId::binary:
            return mapByTable(kBinaryMap, code, length, decimals);
        case TTypeListId::btrieve:
            return mapByTable(kBtrieveMap, code, length, decimals);
        case TTypeListId::dbase:
            return mapDbase(code, length, decimals);
        case TTypeListId::paradox:
            return mapByTable(kParadoxMap, code, length, decimals);
        case TTypeListId::rbase:
            return mapRbase(code, length, decimals);
    }
    return {0, 0, 0};
}
