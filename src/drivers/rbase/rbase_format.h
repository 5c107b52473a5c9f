// The format row of "R:BASE" databases (NAME1.RBF, NAME2.RBF, NAME3.RBF), with the code
// definition files store.
#pragma once

#include <cstdint>

#include "core/file_format.h"

inline constexpr int16_t fileRbase = 5;

extern const TFileFormat kRbaseFormat;
