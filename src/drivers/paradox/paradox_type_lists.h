// The Paradox type list and the mapping by which a Paradox table turns a requested type
// into one it stores.
#pragma once

#include <cstdint>

#include "core/type_lists.h"

const TTypeListEntry* paradoxTypeList();
TFieldMapping mapParadoxField(int16_t code, int32_t length, int16_t decimals);
