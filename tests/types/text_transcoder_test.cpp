// Code page names and declarations, the transcoder's recoding, replacements and cuts, and
// a converter's text path through it.
#include "types/text_transcoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "types/code_page.h"
#include "types/field_types.h"
#include "types/value_converter.h"

namespace {

TEST(CodePage, TypedNamesAreCanonicalOrRefusedWithAReason) {
    struct Case {
        const char* typed;
        bool usable;
        const char* name;
    } cases[] = {
        {"raw", true, ""},           {"RAW", true, ""},
        {"utf8", true, "UTF-8"},     {"UTF-8", true, "UTF-8"},
        {"cp850", true, "CP850"},    {"850", true, "CP850"},
        {"ibm866", true, "CP866"},   {"windows-1251", true, "CP1251"},
        {"cp936", true, "GBK"},      {"mazovia", true, "MAZOVIA"},
        {"no-such-page", false, ""}, {"UTF-16", false, ""},
    };
    for (const Case& c : cases) {
        std::string name = "unset", reason;
        EXPECT_EQ(c.usable, canonicalCodePage(c.typed, name, reason)) << c.typed;
        if (c.usable)
            EXPECT_EQ(c.name, name) << c.typed;
        else
            EXPECT_NE(std::string::npos, reason.find(c.typed)) << reason;
    }
}

TEST(CodePage, DeclarationsOfDBaseAndParadoxHeaders) {
    struct Case {
        uint8_t ldid;
        const char* name;
    } cases[] = {{0x00, ""},      {0x01, "CP437"},   {0x02, "CP850"},  {0x03, "CP1252"},
                 {0x64, "CP852"}, {0x65, "CP866"},   {0xC9, "CP1251"}, {0x4D, "GBK"},
                 {0x7A, "GBK"},   {0x69, "MAZOVIA"}, {0xFF, ""}};
    for (const Case& c : cases) EXPECT_STREQ(c.name, codePageOfLanguageDriver(c.ldid)) << int(c.ldid);
    // The byte written is one that reads back as the same code page.
    for (const char* name : {"CP437", "CP850", "CP1252", "CP866", "CP1251", "GBK"})
        EXPECT_STREQ(name, codePageOfLanguageDriver(languageDriverOfCodePage(name))) << name;
    EXPECT_EQ(0, languageDriverOfCodePage("UTF-8"));
    EXPECT_EQ(0, languageDriverOfCodePage(""));
    EXPECT_EQ("CP850", codePageOfLanguageDriverName("DB850US0"));
    EXPECT_EQ("CP1252", codePageOfLanguageDriverName("DBWINUS0"));
    EXPECT_EQ("", codePageOfLanguageDriverName(""));
    EXPECT_EQ("CP850", codePageOfNumber(850));
    EXPECT_EQ("", codePageOfNumber(0));
    EXPECT_EQ(1251, numberOfCodePage("CP1251"));
    EXPECT_EQ(0, numberOfCodePage("MAZOVIA"));
    EXPECT_TRUE(isMultiByteCodePage("UTF-8"));
    EXPECT_TRUE(isMultiByteCodePage("GBK"));
    EXPECT_FALSE(isMultiByteCodePage("CP850"));
}

TEST(CodePage, APrefixOfWholeCharactersWhateverTheCodePage) {
    struct {
        const char* codePage;
        std::string text;
        int room, whole;
    } cases[] = {
        {"UTF-8", "A\xC3\x84\xC3\x84", 4, 3},    // the cut falls inside Ä
        {"UTF-8", "A\xC3\x84\xC3", 9, 3},        // the text ends inside a character
        {"UTF-8", "A\x84\xE2\x82\xAC", 4, 2},    // a stray byte counts as one; the euro does not fit
        {"UTF-8", "\xF0\x9D\x84\x9E!", 5, 5},    // four bytes, then one
        {"GBK", "A\xD6\xD0\xCE\xC4\xD7", 4, 3},  // lead and trail bytes look alike
        {"GBK", "AB\xD6\xD0\xCE\xC4", 4, 4},
        {"GBK", "\xD6\xD0\xCE", 3, 2},  // ends on a lead byte
        {"CP850", "M\x81NZE", 2, 2},    // one byte, one character
        {"", "\xD6\xD0\xCE", 2, 2},     // raw: bytes
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.whole, wholeCharacterPrefix(c.codePage, c.text.data(), int(c.text.size()), c.room))
            << c.codePage << " " << c.room;
}

TEST(TextTranscoder, RecodesReplacesAndCutsOnWholeCharacters) {
    struct Case {
        const char* from;
        const char* to;
        const char* in;
        int room;
        const char* out;  // everything written
        int fit;          // the whole characters within room
        int replaced;
    } cases[] = {
        {"CP850", "UTF-8", "M\x81ller", 99, "M\xC3\xBCller", 7, 0},
        {"UTF-8", "CP850", "M\xC3\xBCller", 99, "M\x81ller", 6, 0},
        {"CP1251", "UTF-8", "\xCD\xC8\xC8", 99, "\xD0\x9D\xD0\x98\xD0\x98", 6, 0},
        {"CP1251", "CP850", "A\xE0\xE1", 99, "A??", 3, 2},    // no Cyrillic in CP850
        {"CP437", "CP850", "\x81\xE0", 99, "\x81?", 2, 1},    // ü in both, α only in CP437
        {"UTF-8", "CP850", "1\xE2\x82\xAC", 99, "1?", 2, 1},  // no euro sign in CP850
        {"UTF-8", "UTF-8",
         "a\xFF"
         "b",
         99, "a?b", 3, 1},                               // a byte that starts no character
        {"UTF-8", "CP1252", "ab\xC3", 99, "ab?", 3, 1},  // a character cut off at the end
        {"CP850", "UTF-8", "\x81\x81\x81", 5, "\xC3\xBC\xC3\xBC\xC3\xBC", 4, 0},
        {"GBK", "UTF-8", "\xC4\xE3\xBA\xC3", 99, "\xE4\xBD\xA0\xE5\xA5\xBD", 6, 0},
        {"UTF-8", "GBK", "\xE4\xBD\xA0\xE5\xA5\xBD", 3, "\xC4\xE3\xBA\xC3", 2, 0},
        {"MAZOVIA", "UTF-8", "\x86\x98\x9E", 99, "\xC4\x85\xC5\x9A\xC5\x9B", 6, 0},
        {"UTF-8", "MAZOVIA",
         "\xC5\x81\xC3\xB3"
         "d\xC5\xBA",
         99,
         "\x9C\xA2"
         "d\xA6",
         4, 0},
    };
    for (const Case& c : cases) {
        TTextTranscoder t;
        std::string reason;
        ASSERT_TRUE(t.prepare(c.from, c.to, reason)) << c.from << " " << c.to << ": " << reason;
        ASSERT_TRUE(t.active());
        char out[64];
        int fit = -1;
        int32_t replaced = 0;
        const int n = t.run(reinterpret_cast<const uint8_t*>(c.in), int(std::strlen(c.in)), out, sizeof out, c.room,
                            fit, replaced);
        EXPECT_EQ(c.out, std::string(out, size_t(n))) << c.from << " -> " << c.to << " " << c.in;
        EXPECT_EQ(c.fit, fit) << c.from << " -> " << c.to << " " << c.in;
        EXPECT_EQ(c.replaced, replaced) << c.from << " -> " << c.to << " " << c.in;
    }
}

TEST(TextTranscoder, RawOrEqualSingleByteSidesLeaveBytesAlone) {
    for (auto [from, to] : {std::pair{"", "UTF-8"}, {"CP850", ""}, {"CP850", "CP850"}}) {
        TTextTranscoder t;
        std::string reason;
        EXPECT_TRUE(t.prepare(from, to, reason));
        EXPECT_FALSE(t.active()) << from << " " << to;
        // An empty value may come without an address (an empty vector's data()).
        char out[4];
        int fit = -1;
        int32_t replaced = 0;
        EXPECT_EQ(0, t.run(nullptr, 0, out, sizeof out, 4, fit, replaced));
        EXPECT_EQ(0, fit);
    }
}

TEST(TextTranscoder, AConverterCutsAtAWholeCharacterAndNotesTheLoss) {
    TTextTranscoder t;
    std::string reason;
    ASSERT_TRUE(t.prepare("CP1251", "UTF-8", reason));
    uint8_t src[4] = {'A', 0xC1, 0xC2, 'x'};  // A Б В x, "Б" and "В" two bytes each in UTF-8
    uint8_t dst[4] = {};
    TValueConverter c;
    c.setSide(0, src, ftStrPadded, 4, 0);
    c.setSide(1, dst, ftStrPadded, 4, 0);
    c.setTranscoder(&t);
    c.convert();
    EXPECT_EQ(std::string("A\xD0\x91 ", 4), std::string(reinterpret_cast<char*>(dst), 4));
    EXPECT_EQ(1, c.loss().of(TValueLossKind::cut));
    EXPECT_EQ(0, c.loss().of(TValueLossKind::unmappable));

    ASSERT_TRUE(t.prepare("CP1251", "CP850", reason));
    c.resetLoss();
    c.convert();
    EXPECT_EQ("A??x", std::string(reinterpret_cast<char*>(dst), 4));
    EXPECT_EQ(1, c.loss().of(TValueLossKind::unmappable));
    EXPECT_EQ(0, c.loss().of(TValueLossKind::cut));
}

}  // namespace
