// The format rows of the .DBF family, "dBase III, IV" and "FoxBase" (one code, one
// driver), with the code definition files store.
#pragma once

#include <cstdint>

#include "core/file_format.h"

inline constexpr int16_t fileDbase = 1;

extern const TFileFormat kDbaseFormat;
extern const TFileFormat kFoxBaseFormat;
