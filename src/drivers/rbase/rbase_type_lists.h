// The R:BASE type list and the mapping by which an R:BASE table turns a requested type
// into one it stores.
#pragma once

#include <cstdint>

#include "core/type_lists.h"

const TTypeListEntry* rbaseTypeList();
TFieldMapping mapRbaseField(int16_t code, int32_t length, int16_t decimals);
