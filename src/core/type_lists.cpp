// The lookups over type lists and mapping tables, and the rows every format of variable
// texts or of binary encodings shares.
#include "core/type_lists.h"

#include "types/field_types.h"

namespace {

// Only the Format is editable in these entries, in keeping with mapToVariableType, which drops
// length and decimals.
constexpr TTypeListEntry kVariableList[] = {
    typeListEntry("Character String", 4, "S", 0, 0, 1, 0),
    typeListEntry("Date", 13, "D", 0, 0, 1, 0),
    typeListEntry("Time", 25, "T", 0, 0, 1, 0),
    typeListEntry("Numeric String", 41, "N", 0, 0, 1, 0),
    kTypeListEnd,
};

// Each requested code has one row, so the order of rows does not affect the result, but the zero
// row must stay last because it ends the search. Code 41, for example, is stored as 40 with length
// 10 and 2 decimals, whatever was asked.
constexpr TTypeMapRow kBinaryEncodingMap[] = {
    {1, 1, -1, 0},
    {2, 2, -1, 0},
    {3, 3, -1, 0},
    {4, 1, 30, 0},
    {10, 10, -1, 0},
    {12, 14, 2, 0},
    {13, 10, kDateTextRoom, 0},
    {14, 14, 2, 0},
    {15, 15, 4, 0},
    {16, 16, 2, 0},
    {17, 17, 3, 0},
    {18, 18, 4, 0},
    {20, 20, -1, 0},
    {22, 22, 4, 0},
    {24, 24, 4, 0},
    {25, 20, 8, 0},
    {30, 30, 1, 0},
    {31, 31, 1, 0},
    {32, 32, 1, 0},
    {33, 33, 1, 0},
    {40, 40, -1, -1},
    {41, 40, 10, 2},
    {50, 50, 1, 0},
    {51, 51, 1, 0},
    {52, 52, 2, 0},
    {53, 53, 2, 0},
    {54, 54, 3, 0},
    {55, 55, 4, 0},
    {56, 56, 4, 0},
    {57, 57, 4, 0},
    {59, 59, 6, 0},
    {60, 60, 8, 0},
    {62, 62, 10, 0},
    {58, 58, 4, 0},
    {61, 61, 8, 0},
    {64, 64, -1, -1},
    {0, 0, 0, 0},
};

}  // namespace

// A null list finds nothing, just as typeListCount counts it as 0.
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

TFieldMapping mapByTypeTable(const TTypeMapRow* rows, int16_t code, int32_t length, int16_t decimals) {
    for (const TTypeMapRow* r = rows; r->requested != 0; ++r) {
        if (r->requested != code) continue;
        // A length of -1 settles the decimals too, whatever the row's last column says: code 1
        // asked with length 20 and decimals 3 keeps both, though its row ends in 0.
        if (r->length == -1) return {r->stored, length, decimals};
        return {r->stored, r->length, r->decimals == -1 ? decimals : int16_t(r->decimals)};
    }
    return {0, 0, 0};
}

const TTypeListEntry* variableTypeList() {
    return kVariableList;
}

TFieldMapping mapToVariableType(int16_t code, int32_t, int16_t) {
    // The tests run from the highest range down, each relying on those before it having failed: 25
    // passes by 40 and 30 and becomes a time. Codes below 10 end as strings, so no code is refused
    // here.
    if (code >= 40) return {ftNumVar, 0, 0};
    if (code >= 30) return {ftStrVar, 0, 0};
    if (code >= 20) return {ftTimeVar, 0, 0};
    if (code >= 10) return {ftDateVar, 0, 0};
    return {ftStrVar, 0, 0};
}

TFieldMapping mapToBinaryEncoding(int16_t code, int32_t length, int16_t decimals) {
    return mapByTypeTable(kBinaryEncodingMap, code, length, decimals);
}
