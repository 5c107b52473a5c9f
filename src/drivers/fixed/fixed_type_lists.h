// The type lists of "ASCII Fixed Length" and "Binary" and the mappings by which each turns
// a requested type into one it stores.
#pragma once

#include <cstdint>

#include "core/type_lists.h"

const TTypeListEntry* asciiFixedTypeList();
TFieldMapping mapAsciiFixedField(int16_t code, int32_t length, int16_t decimals);

const TTypeListEntry* binaryTypeList();
TFieldMapping mapBinaryField(int16_t code, int32_t length, int16_t decimals);
