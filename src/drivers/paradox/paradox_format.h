// The format row of "Paradox" tables (.DB), with the code definition files store.
#pragma once

#include <cstdint>

#include "core/file_format.h"

inline constexpr int16_t fileParadox = 2;

extern const TFileFormat kParadoxFormat;
