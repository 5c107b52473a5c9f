// The palette file "korvane.pal": 64 bytes, the number of entries (63) and then the
// colour attribute of each application palette entry.
#pragma once

#include <string>

#include "tui/palette.h"

inline constexpr const char* kPaletteFileName = "korvane.pal";
inline constexpr size_t kPaletteFileSize = 64;

// 0 when written, -1 when the file cannot be created or written.
int writePaletteFile(const std::string& path, const TPalette& palette);
// Replaces the entries the file holds (at most the palette's size); 0 when read,
// -1 when the file cannot be opened.
int readPaletteFile(const std::string& path, TPalette& palette);
