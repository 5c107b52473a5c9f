// The format rows of the text family: the delimited texts (ASCII Delimited, Comma, Tab)
// and the WordPerfect merge and tab documents, with the codes definition files store.
#pragma once

#include <cstdint>

#include "core/file_format.h"

inline constexpr int16_t fileDelimited = 0x1001;
inline constexpr int16_t fileComma = 0x1002;
inline constexpr int16_t fileTab = 0x1003;
inline constexpr int16_t fileWpTab = 0x1005;
inline constexpr int16_t fileWp51 = 0x1007;
inline constexpr int16_t fileWp50 = 0x1009;

extern const TFileFormat kCommaFormat;
extern const TFileFormat kDelimitedFormat;
extern const TFileFormat kTabFormat;
extern const TFileFormat kWp50Format;
extern const TFileFormat kWp51Format;
extern const TFileFormat kWpTabFormat;

// Which WordPerfect form a document is (fileWp51, fileWpTab or fileWp50), or 0.
int16_t wordPerfectForm(const TFileProbe& file);
