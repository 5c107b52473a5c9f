// Delimiter text: the typed form of a delimiter byte string ("\\" a backslash, "\" and
// three decimal digits any byte, every other character itself).
#pragma once

#include <cstdint>
#include <string>

// Decodes text into at most 32 bytes; answers false when the text holds an invalid
// escape or decodes to more than 32 bytes. count gets the number of bytes.
bool decodeDelimiterText(const char* text, uint8_t* bytes, int16_t& count);
// Encodes bytes as delimiter text of at most 32 characters.
std::string encodeDelimiterText(const uint8_t* bytes, int count);
