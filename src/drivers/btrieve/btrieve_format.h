// The format row of "Btrieve" files, with the code definition files store, and the page
// size new files are made with.
#pragma once

#include <cstdint>

#include "core/file_format.h"

inline constexpr int16_t fileBtrieve = 3;

extern const TFileFormat kBtrieveFormat;

// The page size new Btrieve files are created with (the settings' value; 1024 until set).
void setBtrievePageSize(uint16_t size);
