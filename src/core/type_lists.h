// The type lists each file format offers and the add-field mappings by which a format
// turns a requested type code into one it can store.
#pragma once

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

// The seven lists.
enum class TTypeListId : int16_t { text, asciiFixed, binary, btrieve, dbase, paradox, rbase };

const TTypeListEntry* typeList(TTypeListId id);

// First entry with the code (Paradox 60 finds "Currency" before "Number"), or nullptr.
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

TFieldMapping mapAddField(TTypeListId format, int16_t code, int32_t length, int16_t decimals);
