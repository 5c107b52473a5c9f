// The format rows of the fixed-record family, "ASCII Fixed Length" and "Binary", with
// the codes definition files store. Neither is detected: the user names and lays them out.
#pragma once

#include <cstdint>

#include "core/file_format.h"

inline constexpr int16_t fileAsciiFixed = 6;
inline constexpr int16_t fileBinary = 7;

extern const TFileFormat kAsciiFixedFormat;
extern const TFileFormat kBinaryFormat;
