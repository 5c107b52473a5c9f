// The Btrieve type list and the mapping by which a Btrieve table turns a requested type
// into one it stores.
#pragma once

#include <cstdint>

#include "core/type_lists.h"

const TTypeListEntry* btrieveTypeList();
TFieldMapping mapBtrieveField(int16_t code, int32_t length, int16_t decimals);
