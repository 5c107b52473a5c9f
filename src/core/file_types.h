// The file type codes that name a data format, with their list names and the short
// names the command line takes.
#pragma once

#include <cstdint>

enum : int16_t {
    fileDbase = 1,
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
};

// Bit of the text formats, whose fields are delimited, variable-length texts.
constexpr int16_t kTextFileBit = 0x1000;

inline bool isTextFileType(int16_t code) { return (code & kTextFileBit) != 0; }

struct TFileTypeName {
    int16_t code;
    const char* name;       // as in the File Types list
    const char* shortName;  // for the command line
};

// The file types in the order of the File Types list; ends with a row of code 0.
extern const TFileTypeName kFileTypeNames[];

// The list name of a code ("dBase III, IV" for 1), or nullptr.
const char* fileTypeName(int16_t code);
// The code of a short name (case-insensitive), or 0.
int16_t fileTypeFromShortName(const char* shortName);
