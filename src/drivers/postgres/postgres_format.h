// The format row of "PostgreSQL" tables, with the code definition files store.
#pragma once

#include <cstdint>

#include "core/file_format.h"

// Our own code. Its fields are variable-length values, as the text formats' are.
inline constexpr int16_t filePostgres = 0x1102;

extern const TFileFormat kPostgresFormat;
