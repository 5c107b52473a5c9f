// R:BASE stores every type as one of its eight, texts of an even length.
#include "drivers/rbase/rbase_type_lists.h"

#include "types/field_types.h"

namespace {

constexpr auto E = typeListEntry;

// The end mark closes the list because rbaseTypeList() hands out a bare pointer with no count.
// Each code offered here maps to a different stored type in mapRbaseField.
constexpr TTypeListEntry kRbaseList[] = {
    E("ASCII Text/Numeric", 1, "A", 1, 0, 1, 0),
    E("Currency", 63, "C", 1, 0, 1, 0),
    E("Date", 15, "D", 0, 0, 1, 0),
    E("Double", 60, "BD", 0, 0, 1, 0),
    E("Integer", 55, "BI", 0, 0, 1, 0),
    E("Note", 4, "N", 0, 0, 1, 0),
    E("Real", 57, "BR", 0, 0, 1, 0),
    E("Time", 24, "T", 0, 0, 1, 0),
    kTypeListEnd,
};

bool inRange(int16_t c, int lo, int hi) {
    return c >= lo && c <= hi;
}

}  // namespace

const TTypeListEntry* rbaseTypeList() {
    return kRbaseList;
}

// The tests run in order and the first match wins; a code that none of them takes falls through to
// padded text at the end. Fixed-size types ignore the requested length: code 55 with length 2
// still gives a 4-byte integer.
TFieldMapping mapRbaseField(int16_t code, int32_t length, int16_t decimals) {
    if (code == 63) return {ftCurrency, 8, decimals};
    if (inRange(code, 60, 62) || code == 64) return {ftDouble, 8, decimals};
    if (inRange(code, 57, 59)) return {ftFloat, 4, decimals};
    if (inRange(code, 50, 56)) return {ftInt32, 4, decimals};
    if (code == 41) return {ftStrPadded, 10, decimals};
    if (code == 40) return {ftStrPadded, length, 0};
    if (inRange(code, 30, 39) || inRange(code, 42, 49)) return {ftInt32, 4, decimals};
    if (inRange(code, 20, 29)) return {ftTimeLong, 4, decimals};
    if (inRange(code, 10, 19)) return {ftDateLong, 4, decimals};
    if (code == 2 || code == 3) return {ftStrPadded, lengthWithoutPrefix(length), decimals};
    if (code == 4) return {ftStrVar, 4, decimals};
    // Short, zero and negative lengths become 4. An odd length goes up by one, so 7 gives 8, but
    // 255 gives 254 because 256 would pass the cap.
    int32_t l = length < 4 ? 4 : length;
    if (l & 1) l = l < 255 ? l + 1 : 254;  // even, and still within the 255 cap
    return {ftStrPadded, l, decimals};
}
