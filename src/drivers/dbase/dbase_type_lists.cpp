// A .DBF stores every type as one of its four: characters, date, logic, number.
#include "drivers/dbase/dbase_type_lists.h"

#include "types/field_types.h"

namespace {

// Offers four column types and turns a requested type code into the field code, length and
// decimals that get stored. The mapping returns at its first match, testing codes from the highest
// down, and its last line keeps whatever is left as padded text.
constexpr auto E = typeListEntry;

constexpr TTypeListEntry kDbaseList[] = {
    E("Character String", 1, "C", 1, 0, 1, 0),
    E("Date", 12, "D", 0, 0, 1, 0),
    E("Logic", 30, "L", 0, 0, 1, 0),
    E("Numeric String", 40, "N", 1, 1, 1, 0),
    kTypeListEnd,
};

bool inRange(int16_t c, int lo, int hi) {
    return c >= lo && c <= hi;
}

}  // namespace

const TTypeListEntry* dbaseTypeList() {
    return kDbaseList;
}

TFieldMapping mapDbaseField(int16_t code, int32_t length, int16_t decimals) {
    if (code >= 57) return {ftNumText, 10, 2};
    if (inRange(code, 55, 56)) return {ftNumText, 11, decimals};
    if (inRange(code, 52, 54)) return {ftNumText, 6, decimals};
    if (inRange(code, 50, 51)) return {ftNumText, 4, decimals};
    // Codes 40 and 41 sit between the two logic ranges below. 41 gets a set 10 and 2, while 40
    // keeps its request: 8 and 3 stay 8 and 3.
    if (code == 41) return {ftNumText, 10, 2};
    if (code == 40) return {ftNumText, length, decimals};
    if (inRange(code, 30, 39) || inRange(code, 42, 49)) return {ftLogicYN, 1, decimals};
    if (inRange(code, 20, 29)) return {ftStrPadded, length, decimals};
    if (inRange(code, 10, 19)) return {ftDateYmd, 8, decimals};
    if (code == 2 || code == 3) return {ftStrPadded, lengthWithoutPrefix(length), decimals};
    return {ftStrPadded, length, decimals};
}
