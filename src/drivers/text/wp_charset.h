// WordPerfect 5.x extended characters (the 4-byte code 0xC0 char set 0xC0): the characters a
// code names, and the code for a character, for every set the WordPerfect 5 readers know.
#pragma once

#include <cstdint>

constexpr uint8_t kWpExtendedChar = 0xC0;

// Writes the character(s) of character ch in set as UTF-8 at out (room for 4 bytes; no code
// names more); answers the number of bytes, 0 when the set has none there.
int wpExtendedToUtf8(uint8_t set, uint8_t ch, uint8_t* out);

// The set and character that write code point c; false when no set holds it (and for ASCII,
// which is written as it is).
bool wpUnicodeToExtended(uint32_t c, uint8_t& set, uint8_t& ch);

// Writes c as UTF-8 at out (room for 4 bytes); answers the number of bytes.
int wpPutUtf8(uint32_t c, uint8_t* out);
