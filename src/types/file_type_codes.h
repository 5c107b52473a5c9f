// The file type codes that name a data format, as definition files and settings store
// them; the format registry of the drivers layer says which driver each one makes.
#pragma once

#include <cstdint>

enum : int16_t {
    fileDbase = 1,  // dBase III, IV and FoxBase
    fileParadox = 2,
    fileBtrieve = 3,
    fileRbase = 5,
    fileAsciiFixed = 6,
    fileBinary = 7,
    fileDelimited = 0x1001,
    fileComma = 0x1002,
    fileTab = 0x1003,
    fileWpTab = 0x1005,
    fileWp51 = 0x1007,
    fileWp50 = 0x1009,
    // Databases, our own codes: their fields are variable-length values as the text
    // formats' are, hence the text bit.
    fileSqlite = 0x1101,
    filePostgres = 0x1102,
};

// Bit of the text formats, whose fields are delimited, variable-length texts.
constexpr int16_t kTextFileBit = 0x1000;

inline bool isTextFileType(int16_t code) {
    return (code & kTextFileBit) != 0;
}
