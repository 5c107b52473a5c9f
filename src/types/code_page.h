// Code pages of tables: the names Korvane gives them (iconv's), what dBase and Paradox
// headers declare them as, and the check that a name is one Korvane can transcode.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The empty name is "raw": bytes as they are, never transcoded.
inline bool isRawCodePage(const std::string& name) {
    return name.empty();
}
// How a code page is shown: its name, or "raw".
inline std::string codePageLabel(const std::string& name) {
    return name.empty() ? "raw" : name;
}

// The code page a dBase language-driver byte (header offset 29) declares; "" for 0 and
// for bytes without a known code page.
const char* codePageOfLanguageDriver(uint8_t ldid);
// The byte a .DBF of this code page declares; 0 when no byte names it (raw, UTF-8, ...).
uint8_t languageDriverOfCodePage(const std::string& name);
// The code page a dBase 7 language-driver name declares ("DB850US0", "DBWINUS0", ...);
// "" when it names none Korvane knows.
std::string codePageOfLanguageDriverName(const char* name);
// A DOS or Windows code page number (a Paradox header's) as a name: 850 → "CP850";
// "" for 0. numberOfCodePage is the reverse, 0 for a name without a number.
std::string codePageOfNumber(int number);
int numberOfCodePage(const std::string& name);

// The name Korvane uses for a code page typed by the user ("raw" → "", "utf8" → "UTF-8",
// "windows-1251" → "CP1251", "ibm850" → "CP850"); false with the reason when it is none
// Korvane can transcode (unknown to iconv, or not a superset of ASCII).
bool canonicalCodePage(const std::string& text, std::string& name, std::string& reason);
// The code pages a user is offered by name, UTF-8 first, then the DOS, Windows, ISO and
// other pages that the files Korvane reads declare; only those this system's iconv has.
const std::vector<std::string>& knownCodePages();
// True for code pages some of whose characters take more than one byte (UTF-8, GBK).
bool isMultiByteCodePage(const std::string& name);

// How many of the n bytes of text in code page name (at most room) hold only whole characters:
// a text cut to room bytes ends there, never inside a character of UTF-8, GBK or another
// multi-byte code page, and a character cut by the end of the text is dropped. Bytes that
// make no character count as one each.
int wholeCharacterPrefix(const std::string& name, const char* text, int n, int room);

// The character each byte of a single-byte code page stands for (as iconv decodes it),
// 0xFFFFFFFF for a byte that stands for none. False for raw and multi-byte code pages.
bool singleByteCodePoints(const std::string& name, uint32_t points[256]);

// The code page a ".cpg" file beside a table names, as GIS tools spell it ("UTF-8",
// "ISO-8859-1", "88591", "1252", "ANSI 1251", "CP1251", "LDID/87", any case, trailing blanks and line
// ends ignored), canonical; "" when it names none Korvane can transcode.
std::string codePageOfCpgText(const std::string& text);
