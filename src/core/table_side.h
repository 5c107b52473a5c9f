// Which end of a conversion a table or field belongs to: the input it reads or the output
// it writes. The value converter below counts the same sides as 0 and 1.
#pragma once

#include <cstdint>

enum class TSide : int16_t { input, output };

// The converter's index of a side.
constexpr int sideIndex(TSide side) {
    return side == TSide::input ? 0 : 1;
}
