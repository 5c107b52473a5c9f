// The code page of text that declares none, read from its bytes, and the spellings of a
// ".cpg" file beside a table.
#include "types/code_page_guess.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "types/code_page.h"

namespace {

std::string verdictOf(const std::vector<std::string>& values) {
    TCodePageGuess g;
    for (const std::string& v : values) g.add(reinterpret_cast<const uint8_t*>(v.data()), v.size());
    return g.verdict();
}

}  // namespace

TEST(CodePageGuess, NamesThePageTheBytesBelongTo) {
    struct Case {
        const char* what;
        std::vector<std::string> values;
        const char* verdict;
    } cases[] = {
        {"ASCII needs no guess", {"Smith", "Leeds 12"}, ""},
        {"UTF-8", {"Lom\xC3\xA9", "M\xC3\xBCller", "\xE2\x82\xAC 5"}, "UTF-8"},
        {"Windows letters", {"Lom\xE9", "M\xFCller", "Fran\xE7ois"}, "CP1252"},
        {"Windows quotes and letters",
         {"\x93"
          "Caf\xE9\x94",
          "na\xEFve"},
         "CP1252"},
        {"DOS letters", {"M\x81ller", "Caf\x82", "Espa\xA4ol"}, "CP437"},
        {"a byte CP1252 lacks", {"\x81"}, "CP437"},
        {"DOS letters CP437 draws as boxes", {"M\x81ller", "\xB5lvaro", "S\xC6o Paulo"}, "CP850"},
        // Each value is UTF-8 on its own: a character cut between two values is none.
        {"a character cut between values", {"Lom\xC3", "\xA9"}, "CP1252"},
        {"an overlong form", {"\xC0\xAF"}, "CP1252"},
        {"a surrogate",
         {"\xED\xA0\x80",
          "Ren\xE9"
          "e \xE0 Z\xFCrich"},
         "CP1252"},
        {"UTF-8, then one Windows byte", {"Lom\xC3\xA9", "Lom\xE9"}, "CP1252"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.verdict, verdictOf(c.values)) << c.what;
}

// ASCII is passed over 64 or eight bytes at a time: a high byte or a character must be
// seen wherever it stands against those blocks, and the ASCII before it measured exactly.
TEST(CodePageGuess, SeesHighBytesAtEveryPlaceOfALongValue) {
    constexpr size_t kLength = 140;
    for (size_t at = 0; at < kLength; ++at) {
        std::string value(kLength, 'a');
        value[at] = '\xE9';
        EXPECT_EQ(at, TCodePageGuess::asciiLength(reinterpret_cast<const uint8_t*>(value.data()), value.size())) << at;
        EXPECT_EQ("CP1252", verdictOf({value})) << at;
        std::string utf8 = std::string(at, 'a') + "\xC3\xA9" + std::string(kLength - 1 - at, 'a');
        EXPECT_EQ("UTF-8", verdictOf({utf8})) << at;
        EXPECT_EQ("CP1252", verdictOf({utf8, value})) << at;
    }
    const std::string ascii(kLength, 'a');
    EXPECT_EQ(ascii.size(), TCodePageGuess::asciiLength(reinterpret_cast<const uint8_t*>(ascii.data()), ascii.size()));
    EXPECT_EQ("", verdictOf({ascii}));
}

TEST(CodePageGuess, CpgFileSpellings) {
    struct Case {
        const char* text;
        const char* name;
    } cases[] = {
        {"UTF-8", "UTF-8"},
        {"utf8\r\n", "UTF-8"},
        {"65001", "UTF-8"},
        {"\xEF\xBB\xBFUTF-8\n", "UTF-8"},
        {"  ISO-8859-1 \n", "ISO-8859-1"},
        {"ISO88591", "ISO-8859-1"},
        {"88591", "ISO-8859-1"},
        {"8859-15", "ISO-8859-15"},
        {"iso_8859-2", "ISO-8859-2"},
        {"1252", "CP1252"},
        {"CP1251", "CP1251"},
        {"ANSI 1251", "CP1251"},
        {"windows-1250", "CP1250"},
        {"OEM 866", "CP866"},
        {"", ""},
        {"SYSTEM", ""},
        {"8859-x", ""},
        {"885985959885959", ""},
        {"LDID/87", "CP1252"},
        {"ldid/2", "CP850"},
        {"LDID/999", ""},
        {"no such page", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(c.name, codePageOfCpgText(c.text)) << c.text;
    // Zeros or control bytes make no name (an empty one would be iconv's locale page).
    EXPECT_EQ("", codePageOfCpgText(std::string("\0\0\x12", 3)));
    EXPECT_EQ("", codePageOfCpgText(std::string("UTF\x01-8")));
}
