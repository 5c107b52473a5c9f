// ASCII Fixed stores every type as text by rules; binary offers every binary encoding and
// stores each as itself.
#include "drivers/fixed/fixed_type_lists.h"

#include "types/field_types.h"

namespace {

// Holds the type lists of both formats and the mappings that turn a requested code into a stored
// field. The ASCII mapping reduces each request to text, logic, time, date or number, testing from
// the highest code down so that the first match decides. The binary mapping replaces two codes
// itself and leaves the others to the shared binary encoding.
constexpr auto E = typeListEntry;

constexpr TTypeListEntry kAsciiFixedList[] = {
    E("Character String", 1, "S", 1, 0, 1, 0), E("Date", 10, "D", 1, 0, 1, 0),           E("Time", 20, "T", 1, 0, 1, 0),
    E("Logic", 32, "L", 0, 0, 1, 0),           E("Numeric String", 40, "N", 1, 1, 1, 0), kTypeListEnd,
};

constexpr auto kBinaryList = joinTypeRows(
    {
        E("String - Space Padded", 1, "S", 1, 0, 1, 0),
        E("String - \"C\" Type", 3, "SC", 1, 0, 1, 0),
        E("String - Pascal Type", 2, "SP", 1, 0, 1, 0),
    },
    binary_type_rows::kDates, binary_type_rows::kTimes, binary_type_rows::kLogicToShort,
    {E("Binary Integer (3 Bytes)", 54, "B3", 0, 0, 1, 0)}, binary_type_rows::kLongs,
    {
        E("Binary Floating Point", 57, "BF", 0, 0, 1, 0),
        E("Binary Pascal Real", 59, "BR", 0, 0, 1, 0),
        E("Binary Double Floating Point", 60, "BD", 0, 0, 1, 0),
        E("Binary Long Double Floating Pt", 62, "BLD", 0, 0, 1, 0),
    },
    binary_type_rows::kTail);

bool inRange(int16_t c, int lo, int hi) {
    return c >= lo && c <= hi;
}

}  // namespace

const TTypeListEntry* asciiFixedTypeList() {
    return kAsciiFixedList;
}

TFieldMapping mapAsciiFixedField(int16_t code, int32_t length, int16_t decimals) {
    if (code >= 57) return {ftNumText, 15, 4};
    if (inRange(code, 55, 56)) return {ftNumText, 11, 0};
    // The binary number ranges get a set width and lose their decimals: code 54 asked for with
    // length 3 and decimals 2 becomes 6 and 0. Only code 40 keeps the length and decimals
    // requested.
    if (inRange(code, 52, 54)) return {ftNumText, 6, 0};
    if (inRange(code, 50, 51)) return {ftNumText, 4, 0};
    if (code == 41) return {ftNumText, 10, 2};
    if (code == 40) return {ftNumText, length, decimals};
    // Codes 40 and 41 have returned already, which is why logic is tested as two ranges around
    // them.
    if (inRange(code, 30, 39) || inRange(code, 42, 49)) return {ftLogicTF, 1, 0};
    if (inRange(code, 20, 29)) return {ftTimeText, length, 0};
    // A date text keeps its room; any other date gets room for the whole date.
    if (code == ftDateText) return {ftDateText, length > 0 ? length : kDateTextRoom, 0};
    if (inRange(code, 10, 19)) return {ftDateText, kDateTextRoom, 0};
    if (code == 2 || code == 3) return {ftStrPadded, lengthWithoutPrefix(length), 0};
    return {ftStrPadded, length, 0};
}

const TTypeListEntry* binaryTypeList() {
    return kBinaryList.data();
}

TFieldMapping mapBinaryField(int16_t code, int32_t length, int16_t decimals) {
    // A Btrieve date or time becomes its "C" type.
    if (code == 19) return {18, 4, 0};
    // Here, as for 19, the requested length and decimals are ignored: the replacement is 4 bytes
    // with no decimals.
    if (code == 23) return {22, 4, 0};
    return mapToBinaryEncoding(code, length, decimals);
}
