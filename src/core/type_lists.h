// What every format's type list and add-field mapping are made of: the entries and the
// lookups over them, the builders the families write their tables with, and the rows they share.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

// One entry of a type list; a list ends with an entry whose name is empty.
struct TTypeListEntry {
    char name[32];  // zero-padded; a 32-character name has no terminator (see typeNameLength)
    int16_t code;
    char mnemonic[4];  // at most 3 significant characters, zero-padded
    int16_t lengthEditable;
    int16_t decimalsEditable;
    int16_t formatEditable;
    int16_t dateBaseEditable;
};

// Characters of the entry's name (at most 32; a full-width name is not zero-terminated).
inline int typeNameLength(const TTypeListEntry& e) {
    int n = 0;
    while (n < 32 && e.name[n] != 0) ++n;
    return n;
}

// First entry with the code (a list may offer one code under two names), or nullptr.
const TTypeListEntry* findInTypeList(const TTypeListEntry* list, int16_t code);

// Number of entries before the terminating one.
int typeListCount(const TTypeListEntry* list);

// The room a fixed-record output (ASCII Fixed, binary, Btrieve) gives a date text field,
// and the Format a new such field gets: the whole date, its year in four digits, so that
// it reads back as the same date ("09/18/1992").
inline constexpr int16_t kDateTextRoom = 10;
inline constexpr const char* kDateTextFormat = "MM/DD/YYYY";

// Result of an add-field mapping: the code, length and decimals the field is stored with.
// A requested code the format cannot store gives code 0, length 0, decimals 0.
struct TFieldMapping {
    int16_t code;
    int32_t length;
    int16_t decimals;
};

// An entry: name, code, mnemonic, then whether length, decimals, Format and date base are
// editable.
constexpr TTypeListEntry typeListEntry(const char* name, int16_t code, const char* mnemonic, int16_t length,
                                       int16_t decimals, int16_t format, int16_t dateBase) {
    TTypeListEntry e{};
    for (int i = 0; i < 32 && name[i]; ++i) e.name[i] = name[i];  // a 32-character name has no zero
    for (int i = 0; i < 3 && mnemonic[i]; ++i) e.mnemonic[i] = mnemonic[i];
    e.code = code;
    e.lengthEditable = length;
    e.decimalsEditable = decimals;
    e.formatEditable = format;
    e.dateBaseEditable = dateBase;
    return e;
}

inline constexpr TTypeListEntry kTypeListEnd{};

// A list joined from groups of rows, so that lists sharing rows write them once.
template <size_t... N>
constexpr auto joinTypeRows(const TTypeListEntry (&... parts)[N]) {
    std::array<TTypeListEntry, (N + ...)> rows{};
    size_t at = 0;
    ((std::copy(parts, parts + N, rows.begin() + at), at += N), ...);
    return rows;
}

// A mapping table's row: requested code, stored code, length, decimals; a table ends with
// 0, 0, 0, 0. A length of -1 keeps the requested length and decimals; decimals of -1 keep
// the requested decimals.
struct TTypeMapRow {
    int8_t requested, stored, length, decimals;
};

// The first row of the code, or code 0 when none has it.
TFieldMapping mapByTypeTable(const TTypeMapRow* rows, int16_t code, int32_t length, int16_t decimals);

// A string's length without the terminator or length byte of codes 2 and 3; a length
// that is already 0 stays 0 rather than going negative.
constexpr int32_t lengthWithoutPrefix(int32_t length) {
    return length > 0 ? length - 1 : 0;
}

// The variable-length types: what a format of texts without stored sizes offers (the
// delimited texts, the databases of typed columns), and the mapping into them.
const TTypeListEntry* variableTypeList();
TFieldMapping mapToVariableType(int16_t code, int32_t length, int16_t decimals);

// The binary encodings of the value layer, as the lists of fixed-record formats offer them
// (their strings, floating points and codes of their own around them).
namespace binary_type_rows {
inline constexpr TTypeListEntry kDates[] = {
    typeListEntry("Date - String", 10, "DS", 1, 1, 1, 0),
    typeListEntry("Date - Binary Packed Integer", 14, "DP", 0, 1, 0, 0),
    typeListEntry("Date - Binary Integer", 16, "DI", 0, 1, 0, 1),
    typeListEntry("Date - Binary Long Integer", 15, "DL", 0, 1, 0, 1),
    typeListEntry("Date - Binary 3 Byte MDY", 17, "D3", 0, 1, 0, 0),
    typeListEntry("Date - Binary \"C\" Type", 18, "DC", 0, 1, 0, 0),
};
inline constexpr TTypeListEntry kTimes[] = {
    typeListEntry("Time - String", 20, "TS", 1, 1, 1, 0),
    typeListEntry("Time - \"C\" Type", 22, "TC", 0, 1, 0, 0),
    typeListEntry("Time - Binary Long Integer", 24, "TL", 0, 1, 0, 0),
};
inline constexpr TTypeListEntry kLogicToShort[] = {
    typeListEntry("Logic - T/F", 32, "TF", 0, 0, 1, 0),
    typeListEntry("Logic - Y/N", 30, "YN", 0, 0, 1, 0),
    typeListEntry("Logic - 1/0", 31, "10", 0, 0, 1, 0),
    typeListEntry("Logic - Binary", 33, "LB", 0, 0, 1, 0),
    typeListEntry("Numeric String", 40, "N", 1, 1, 1, 0),
    typeListEntry("Binary Byte (Signed)", 50, "BB+", 0, 0, 1, 0),
    typeListEntry("Binary Byte (Unsigned)", 51, "BB", 0, 0, 1, 0),
    typeListEntry("Binary Integer (Signed)", 52, "BI+", 0, 0, 1, 0),
    typeListEntry("Binary Integer (Unsigned)", 53, "BI", 0, 0, 1, 0),
};
inline constexpr TTypeListEntry kLongs[] = {
    typeListEntry("Binary Long Integer (Signed)", 55, "BL+", 0, 0, 1, 0),
    typeListEntry("Binary Long Integer (Unsigned)", 56, "BL", 0, 0, 1, 0),
};
// The last rows, with the list's end.
inline constexpr TTypeListEntry kTail[] = {
    typeListEntry("Binary BFloat (4-Byte)", 58, "BBS", 0, 0, 1, 0),
    typeListEntry("Binary BFloat (8-Byte)", 61, "BBD", 0, 0, 1, 0),
    typeListEntry("Binary Packed Decimal", 64, "BPD", 1, 1, 1, 0),
    kTypeListEnd,
};
}  // namespace binary_type_rows

// The add-field mapping of a fixed-record format into the binary encodings, for every code
// but 19 and 23 (a Btrieve date and time), which each format maps its own way.
TFieldMapping mapToBinaryEncoding(int16_t code, int32_t length, int16_t decimals);
