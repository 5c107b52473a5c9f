// Code page 437, the character set of the screen cells, and its Unicode glyphs:
// the terminal shows each cell as the Unicode equivalent of its CP437 character.
#pragma once

#include <cstdint>
#include <string>

// Unicode code point of a CP437 character (control codes 1..31 and 127 are the PC's glyphs).
char32_t cp437ToUnicode(uint8_t c);
// CP437 character for a code point; 0 when the code page has none.
uint8_t unicodeToCp437(char32_t u);
// UTF-8 form of one code point, appended to out.
void appendUtf8(std::string& out, char32_t u);
// UTF-8 rendering of CP437 text, as it appears on the terminal.
std::string cp437ToUtf8(const std::string& text);
// The character of the UTF-8 text at i, i moved past it; a byte that starts no whole
// character is answered as kNotUtf8 | byte, i moved past that byte.
constexpr char32_t kNotUtf8 = 0x80000000u;
char32_t nextUtf8(const std::string& text, size_t& i);
// Characters of UTF-8 text (each a screen column), and the byte offset after the first n.
int utf8Length(const std::string& text);
size_t utf8Offset(const std::string& text, int n);

// How a character is shown where the locale cannot show the glyphs (not UTF-8): a
// character of the terminal's VT100 line-drawing set, named by its letter ('q' for a
// horizontal line), or else plain ASCII (acs is then 0).
struct TAsciiGlyph {
    char acs;
    char ascii;
};
TAsciiGlyph cp437AsciiGlyph(uint8_t c);
