// File type detection: names the format of a data file from its name and first bytes,
// so the right table driver can be made without asking the user.
#pragma once

#include <cstdint>

// Answers a file type code (SQLite by its header whatever the name; dBase/FoxBase, Paradox,
// R:BASE, WordPerfect tab, 5.1 merge or 5.0 merge, as in types/file_type_codes.h), 0 when the format is
// not recognized, or -1 when the file has to be read and cannot be opened.
int16_t detectFileType(const char* fileName);

// The version bytes (byte 0) of the .DBF family: FoxBase, dBase III, IV, 5 and 7, their
// SQL and memo variants, FoxPro 2 and Visual FoxPro.
bool isDBaseVersionByte(uint8_t version);
