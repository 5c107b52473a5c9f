// Paradox stores every type as alphanumeric, date, short or double, with their sizes.
#include "drivers/paradox/paradox_type_lists.h"

namespace {

constexpr auto E = typeListEntry;

constexpr TTypeListEntry kParadoxList[] = {
    E("Alphanumeric", 1, "A", 1, 0, 1, 0), E("Currency", 60, "$", 0, 0, 1, 0),      E("Date", 18, "D", 0, 0, 1, 0),
    E("Number", 60, "N", 0, 0, 1, 0),      E("Short Numeric", 52, "S", 0, 0, 1, 0), kTypeListEnd,
};

constexpr TTypeMapRow kParadoxMap[] = {
    {1, 1, -1, 0},  {2, 1, -1, 0},  {3, 1, -1, 0},  {4, 1, 30, 0},  {10, 18, 4, 0}, {12, 18, 4, 0}, {13, 18, 4, 0},
    {14, 18, 4, 0}, {15, 18, 4, 0}, {16, 18, 4, 0}, {18, 18, 4, 0}, {19, 18, 4, 0}, {17, 18, 4, 0}, {20, 1, -1, 0},
    {22, 1, 8, 0},  {23, 1, 8, 0},  {24, 1, 8, 0},  {25, 1, 8, 0},  {30, 52, 2, 0}, {31, 52, 2, 0}, {32, 52, 2, 0},
    {33, 52, 2, 0}, {40, 60, 8, 0}, {41, 60, 8, 0}, {50, 52, 2, 0}, {51, 52, 2, 0}, {52, 52, 2, 0}, {53, 60, 8, 0},
    {55, 60, 8, 0}, {56, 60, 8, 0}, {57, 60, 8, 0}, {60, 60, 8, 0}, {62, 60, 8, 0}, {63, 60, 8, 0}, {59, 60, 8, 0},
    {64, 60, 8, 0}, {58, 60, 8, 0}, {61, 60, 8, 0}, {0, 0, 0, 0},
};

}  // namespace

const TTypeListEntry* paradoxTypeList() {
    return kParadoxList;
}

TFieldMapping mapParadoxField(int16_t code, int32_t length, int16_t decimals) {
    return mapByTypeTable(kParadoxMap, code, length, decimals);
}
