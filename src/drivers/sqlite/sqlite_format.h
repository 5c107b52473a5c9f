// The format row of "SQLite" databases, with the code definition files store.
#pragma once

#include <cstdint>

#include "core/file_format.h"

// Our own code. Its fields are variable-length values, as the text formats' are.
inline constexpr int16_t fileSqlite = 0x1101;

extern const TFileFormat kSqliteFormat;
