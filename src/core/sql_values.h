// What the database outputs share: quoted identifiers, table names made from file names,
// and how a number's text may be stored without changing its value.
#pragma once

#include <cstdint>
#include <string>

// "name" with every double quote doubled.
std::string quotedIdentifier(const std::string& name);

// A file's base name (no folder, no extension) made an identifier: letters, digits and
// "_" kept, every other byte "_", a leading digit or an empty name given a "t" before it.
std::string tableNameFromFile(const std::string& fileName);

// A number's text, as a value the database stores exactly.
struct TNumberText {
    enum Kind : uint8_t { none, whole, real, text } kind = none;
    int64_t integer = 0;  // kind whole
    double value = 0;     // kind real: the double whose shortest text is the same number
};
// none for text that is no number (blank, empty, letters); text for a number that neither
// a 64-bit integer nor a double holds exactly (more digits than 17, say).
TNumberText classifyNumberText(const char* text, int32_t length);

// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates).
bool isValidUtf8(const uint8_t* text, int32_t length);
