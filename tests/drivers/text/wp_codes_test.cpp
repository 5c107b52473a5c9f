#include "drivers/text/wp_codes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
// The terminating zero stays out, so a piece adds just its characters and later positions can be
// counted from the literal.
Bytes text(const char* s) {
    return Bytes(s, s + std::char_traits<char>::length(s));
}
// Takes a length because code constants are used at two sizes: 8 bytes of the field delimiter are
// the code itself, 9 add the hard return after it.
Bytes of(const uint8_t* p, size_t n) {
    return Bytes(p, p + n);
}

TEST(WpCodesTest, ForwardStepLengthsByFirstByte) {
    struct Case {
        Bytes bytes;
        int32_t next;  // from position 0
    } cases[] = {
        {{0x0A, 'x'}, 1},
        {{0x9F, 'x'}, 1},
        {{0xC0, 1, 2, 0xC0, 'x'}, 4},
        {{0xC1, 0, 0, 0, 0, 0, 0, 0, 0xC1, 'x'}, 9},
        {{0xC2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xC2, 'x'}, 11},
        {{0xC3, 0, 0xC3, 'x'}, 3},
        {{0xC4, 0, 0xC4, 'x'}, 3},
        {{0xC5, 0, 0, 0, 0xC5, 'x'}, 5},
        {{0xC6, 0, 0, 0, 0, 0xC6, 'x'}, 6},
        {{0xC7, 0, 0, 0, 0, 0, 0xC7, 'x'}, 7},
        {{0xC8, 'x'}, 1},  // undefined codes still advance
        {{0xCF, 'x'}, 1},
        {cat({of(kWpFieldDelimiter51, 8), {'x'}}), 8},
        {{0xD4, 1, 5, 0, 0, 5, 0, 1, 0xD4, 'x'}, 9},       // word 5, closed by word, subfunction and code
        {{0xD4, 1, 6, 0, 0, 5, 0, 1, 0xD4, 'x', 'y'}, 9},  // a wrong length word: to the real close
        {{0xD4, 1, 6, 0, 0, 4, 0, 1, 0xD4, 'x', 'y'}, 1},  // no close measures the distance: one byte
        {{0xD4, 1, 5, 0, 0, 5, 0, 2, 0xD4, 'x'}, 1},       // another subfunction at the close
        {{0xD4, 1, 0, 0, 0, 0, 0, 0, 0, 'x'}, 1},          // word 0 cannot hold its own close
        {{0xC0, 1, 2, 0xC1, 'x'}, 1},                      // a fixed code ending in another byte
        // The code's end must be a byte read.
        {{0xC0, 1, 2, 0xC0}, kWpNone},
        {{0x0A}, kWpNone},
        {{0xD4, 1, 4, 0, 0, 0, 0, 0xD4}, kWpNone},  // fewer than 9 bytes of a long code
        {{0xD4, 1, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0}, kWpNone},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.next, wpStepForward(c.bytes.data(), int32_t(c.bytes.size()), 0))
            << std::hex << int(c.bytes[0]) << " size " << c.bytes.size();
    }
    uint8_t one = 'a';
    EXPECT_EQ(kWpNone, wpStepForward(&one, 1, 1));
    EXPECT_EQ(kWpNone, wpStepForward(&one, 1, -1));
}

TEST(WpCodesTest, BackwardStepFromLastByte) {
    // Positions: "ab" at 0-1, the tab function at 2-10, "c" at 11, the field delimiter at 12-19,
    // the extended character at 20-23, the hard return at 24. A backward step starts on a code's
    // last byte and answers the position just before its first, so 19 leads to 11.
    Bytes w =
        cat({text("ab"), of(kWpTabFunction, 9), text("c"), of(kWpFieldDelimiter51, 8), {0xC0, 1, 2, 0xC0}, {0x0A}});
    int32_t n = int32_t(w.size());
    EXPECT_EQ(1, wpStepBackward(w.data(), n, 10));   // tab function ends at 10
    EXPECT_EQ(11, wpStepBackward(w.data(), n, 19));  // DE .. DE ends at 19
    EXPECT_EQ(19, wpStepBackward(w.data(), n, 23));  // C0 .. C0
    EXPECT_EQ(23, wpStepBackward(w.data(), n, 24));  // hard return
    EXPECT_EQ(10, wpStepBackward(w.data(), n, 11));  // text byte
    // Nothing before the window start.
    Bytes start = cat({of(kWpTabFunction, 9), of(kWpFieldDelimiter51, 8)});
    // The tab function fills 0-8, so stepping back over it would land on -1. The delimiter behind
    // it fills 9-16, and from 16 the step has 8 to land on.
    EXPECT_EQ(kWpNone, wpStepBackward(start.data(), int32_t(start.size()), 8));
    EXPECT_EQ(8, wpStepBackward(start.data(), int32_t(start.size()), 16));
    Bytes longAtStart = of(kWpFieldDelimiter51, 8);
    EXPECT_EQ(kWpNone, wpStepBackward(longAtStart.data(), 8, 7));  // within the first 9 bytes
    uint8_t code = 0x0A;
    EXPECT_EQ(kWpNone, wpStepBackward(&code, 1, 0));
    // Read backward, the length comes from the word near the code's end. Here it is 0xFFFF, which
    // would put the code's start far before the array.
    Bytes hugeWord = {'a', 'b', 'c', 'd', 'e', 'f', 0xFF, 0xFF, 0, 0xD9};
    EXPECT_EQ(kWpNone, wpStepBackward(hugeWord.data(), 10, 9));
}

TEST(WpCodesTest, DelimiterRecognitionNeedsAllItsBytes) {
    uint8_t eor[11];
    // The two bytes of 0x0203 differ, which shows that the word is stored low byte first at
    // offsets 4 and 5. The code itself is 10 bytes and the eleventh is a hard page that
    // recognition does not ask for, so a count of 10 is enough and 9 is not.
    wpEndOfRecord51(0x0203, eor);
    const Bytes expected = {0xDE, 0x34, 0x06, 0x00, 0x03, 0x02, 0x06, 0x00, 0x34, 0xDE, 0x0C};
    EXPECT_EQ(expected, of(eor, 11));
    EXPECT_TRUE(wpIsEndOfRecord51At(eor, 11, 0));
    EXPECT_TRUE(wpIsEndOfRecord51At(eor, 10, 0));
    EXPECT_FALSE(wpIsEndOfRecord51At(eor, 9, 0));
    EXPECT_FALSE(wpIsEndOfRecord51At(eor, 11, 1));
    // Asked for by its last byte, the code ends at 9 on the closing 0xDE, not at 10 on the hard
    // page.
    EXPECT_TRUE(wpIsEndOfRecord51EndingAt(eor, 11, 9));
    EXPECT_FALSE(wpIsEndOfRecord51EndingAt(eor, 11, 8));
    EXPECT_FALSE(wpIsEndOfRecord51EndingAt(eor, 11, 10));

    // Unlike the end of record, the end of field includes the hard return behind its 8-byte code,
    // so it needs all 9 bytes.
    EXPECT_TRUE(wpIsEndOfField51At(kWpFieldDelimiter51, 9, 0));
    EXPECT_FALSE(wpIsEndOfField51At(kWpFieldDelimiter51, 8, 0));  // hard return not read
    EXPECT_FALSE(wpIsEndOfField51At(kWpFieldNamesCode, 9, 0));

    EXPECT_TRUE(wpIsTabFunctionAt(kWpTabFunction, 9, 0));
    EXPECT_FALSE(wpIsTabFunctionAt(kWpTabFunction, 8, 0));
    Bytes otherTab = of(kWpTabFunction, 9);
    otherTab[1] = 0x42;  // bit 6 set: a tab of another kind
    EXPECT_FALSE(wpIsTabFunctionAt(otherTab.data(), 9, 0));
    // 0x3F sets every bit below bit 6 and leaves bits 6 and 7 clear, and the code still counts as
    // the same tab.
    otherTab[1] = 0x3F;
    EXPECT_TRUE(wpIsTabFunctionAt(otherTab.data(), 9, 0));
}

TEST(WpCodesTest, FilePrefixAndHeader) {
    uint8_t prefix[kWpPrefixSize];
    wpFilePrefix(true, prefix);
    // Bytes 4-7 hold the document offset, low byte first: 66 is these 16 bytes plus the five
    // 10-byte entries after them. Byte 11 is 1 for a 5.1 merge file and 0 for the other forms.
    const Bytes head = {0xFF, 'W', 'P', 'C', 66, 0, 0, 0, 1, 0x0A, 0, 1, 0, 0, 0, 0};
    EXPECT_EQ(head, of(prefix, 16));
    const Bytes first = {0xFB, 0xFF, 5, 0, 0x32, 0, 0, 0, 0, 0};
    const Bytes other = {0, 0, 5, 0, 0x32, 0, 0, 0, 0, 0};
    EXPECT_EQ(first, of(prefix + 16, 10));
    for (int i = 1; i < 5; ++i) EXPECT_EQ(other, of(prefix + 16 + 10 * i, 10)) << i;
    wpFilePrefix(false, prefix);
    EXPECT_EQ(0, prefix[11]);

    TWpFileHeader h;
    prefix[12] = 0x34;
    prefix[13] = 0x12;
    // The first 16 bytes are enough to decode the header. The same struct is used again below, so
    // a decode that fails has to set valid back to 0 itself.
    wpDecodeHeader(prefix, 16, h);
    EXPECT_EQ(1, h.valid);
    EXPECT_EQ(66u, h.documentOffset);
    EXPECT_EQ(0x1234, h.protection);
    wpDecodeHeader(prefix, 3, h);  // a short file is no WordPerfect file
    EXPECT_EQ(0, h.valid);
    prefix[1] = 'X';
    wpDecodeHeader(prefix, 16, h);
    EXPECT_EQ(0, h.valid);
}

TEST(WpCodesTest, CompactionDropsWholeCodesDecodesExtendedCharactersAndZeroesTheTail) {
    struct Case {
        Bytes piece;
        std::string value;
        int32_t unknown;  // codes read as "?"
    } cases[] = {
        {text("Ann"), "Ann", 0},
        {cat({text("M"), {0xC0, 71, 1, 0xC0}, text("nster")}), "M\u00fcnster", 0},  // set 1, 2 bytes
        {cat({{0xC0, 36, 1, 0xC0}, text("r"), {0xC0, 81, 1, 0xC0}}), "\u00c6r\u00f8", 0},
        {cat({{0xC0, 72, 4, 0xC0}, text("5")}), "\u20ac5", 0},                    // set 4, 3 bytes
        {cat({{0xC0, 100, 4, 0xC0}}), "\U0001d11e", 0},                           // set 4, 4 bytes
        {cat({{0xC0, 156, 1, 0xC0}}), "\u02bcN", 0},                              // set 1, two characters
        {cat({{0xC0, 110, 10, 0xC0}, text("x")}), "\u0410\u0301x", 0},            // set 10, two in 4 bytes
        {cat({{0xC0, 2, 2, 0xC0}}), "\u02da", 0},                                 // International 2
        {cat({{0xC0, 7, 5, 0xC0}}), "\u263a", 0},                                 // Iconic
        {cat({{0xC0, 1, 6, 0xC0}, {0xC0, 4, 7, 0xC0}}), "\u00b1\u221a", 0},       // Math, Math extension
        {cat({{0xC0, 33, 8, 0xC0}, {0xC0, 0, 9, 0xC0}}), "\u03c0\u05d0", 0},      // Greek, Hebrew
        {cat({{0xC0, 3, 10, 0xC0}, {0xC0, 12, 11, 0xC0}}), "\u0431\u3042", 0},    // Cyrillic, Japanese
        {cat({{0xC0, 'A', 0, 0xC0}}), "A", 0},                                    // set 0 is ASCII
        {cat({text("An"), {0xC0, 'X', 'Y', 0xC0}, text("n")}), "An?n", 1},        // no such set
        {cat({text("a"), {0xC0, 250, 1, 0xC0}, {0xC0, 0, 12, 0xC0}}), "a??", 2},  // past the end; set 12
        {cat({{0xC0, 5, 7, 0xC0}}), "?", 1},                                      // a place the reference leaves blank
        {cat({{0x0C}, text("Rome"), {0x0A}}), "Rome", 0},
        {cat({text("a"), {0xD4, 1, 6, 0, 'Q', 'Q', 6, 0, 1, 0xD4}, text("b")}), "ab", 0},
        {cat({text("a"), {0xC8}, text("b")}), "ab", 0},
        {Bytes{0x0A, 0x0A}, "", 0},
    };
    for (const Case& c : cases) {
        Bytes w = cat({text("<"), c.piece, text(">")});  // the window goes on after the piece
        // -1 is no possible count, so the check below also proves that a count of 0 was really
        // stored.
        int32_t unknown = -1;
        int32_t kept = wpCompactPiece(w.data(), int32_t(w.size()), 1, int32_t(c.piece.size()), &unknown);
        ASSERT_EQ(int32_t(c.value.size()), kept) << c.value;
        EXPECT_EQ(c.value, std::string(w.begin() + 1, w.begin() + 1 + kept));
        EXPECT_EQ(c.unknown, unknown) << c.value;
        for (size_t i = 1 + kept; i < 1 + c.piece.size(); ++i) EXPECT_EQ(0, w[i]) << i;
        EXPECT_EQ('<', w.front());
        EXPECT_EQ('>', w.back());
    }
    // A code cut by the piece or by the bytes read ends the piece.
    Bytes cut = cat({text("ab"), {0xC0, 'X', 'Y'}});
    EXPECT_EQ(2, wpCompactPiece(cut.data(), int32_t(cut.size()), 0, int32_t(cut.size())));
    Bytes straddle = cat({text("ab"), {0xC0, 'X', 'Y', 0xC0}, text("cd")});
    // The piece ends after 4 bytes, inside the code at 2-5. The text before the code is kept, the
    // code's bytes within the piece are zeroed, and what lies beyond the piece, such as "c" at 6,
    // stays.
    EXPECT_EQ(2, wpCompactPiece(straddle.data(), int32_t(straddle.size()), 0, 4));
    EXPECT_EQ(0, straddle[3]);
    EXPECT_EQ('c', straddle[6]);
}

TEST(WpCodesTest, ScansStepOverCodesWhole) {
    uint8_t eor[11];
    wpEndOfRecord51(0x0A0A, eor);  // a word whose bytes look like hard returns
    // The field delimiter starts at 1 with its hard return at 9, "b" is at 10, the end of record
    // starts at 11 with its hard page at 21, and "c" is at 22.
    Bytes w = cat({text("a"), of(kWpFieldDelimiter51, 9), text("b"), of(eor, 11), text("c")});
    int32_t n = int32_t(w.size());
    auto isEor = [&](int32_t p) { return wpIsEndOfRecord51At(w.data(), n, p); };
    auto endsEor = [&](int32_t q) { return wpIsEndOfRecord51EndingAt(w.data(), n, q); };
    auto isReturn = [&](int32_t p) { return w[p] == 0x0A; };
    EXPECT_EQ(11, wpScanForward(w.data(), n, 0, n, isEor));
    // The limit is exclusive: a match that starts at 11 is not found by a scan that stops at 11.
    EXPECT_EQ(kWpNone, wpScanForward(w.data(), n, 0, 11, isEor));
    EXPECT_EQ(9, wpScanForward(w.data(), n, 0, n, isReturn));         // the field delimiter's return
    EXPECT_EQ(kWpNone, wpScanForward(w.data(), n, 10, n, isReturn));  // none inside the code
    // The predicate matches on the code's last byte, 20, and with true the answer is the code's
    // start, 11. Starting at 19, inside the code, the scan never meets that last byte.
    EXPECT_EQ(11, wpScanBackward(w.data(), n, n - 1, n, true, endsEor));
    EXPECT_EQ(kWpNone, wpScanBackward(w.data(), n, 19, n, true, endsEor));
    // The tab form answers the code's own position.
    Bytes tab = cat({text("a"), of(kWpTabFunction, 9), text("b"), {0x0A}, text("c")});
    auto tabEnd = [&](int32_t q) { return tab[q] == 0x0A; };
    EXPECT_EQ(11, wpScanBackward(tab.data(), int32_t(tab.size()), 12, 13, false, tabEnd));
    EXPECT_EQ(kWpNone, wpScanBackward(tab.data(), int32_t(tab.size()), 10, 11, false, tabEnd));
}

TEST(WpCodesTest, FieldNamesRecord) {
    uint8_t eor[11];
    wpEndOfRecord51(0, eor);
    std::string longName(40, 'N');
    Bytes w = cat({of(kWpFieldNamesCode, 9),
                   text("Name~"),
                   {0x0A},
                   text("City~"),
                   text(longName.c_str()),
                   text("~~"),
                   of(eor, 11)});
    std::vector<std::string> names;
    // The hard return before "City" is not part of the name, the third name is cut to 32
    // characters, and the empty name between the last two tildes is not reported.
    int count = wpReadFieldNames(w.data(), int32_t(w.size()), 0, [&](const char* name) { names.push_back(name); });
    EXPECT_EQ(3, count);
    EXPECT_EQ((std::vector<std::string>{"Name", "City", longName.substr(0, 32)}), names);
    // A record cut by the end of the bytes read keeps the names seen.
    names.clear();
    // 17 bytes hold the 9-byte code, "Name~", the hard return and "Ci", so only the first name is
    // complete.
    EXPECT_EQ(1, wpReadFieldNames(w.data(), 17, 0, [&](const char* n) { names.push_back(n); }));
}

TEST(WpCodesTest, CountsFieldDelimitersOfTheFirstRecord) {
    uint8_t eor[11];
    wpEndOfRecord51(4, eor);
    Bytes w = cat({text("a"), of(kWpFieldDelimiter51, 9), text("b"), of(kWpFieldDelimiter51, 9), text("c"),
                   of(kWpFieldDelimiter51, 9), of(eor, 11), text("d"), of(kWpFieldDelimiter51, 9)});
    int32_t n = int32_t(w.size());
    auto isField = [&](int32_t p) { return wpIsEndOfField51At(w.data(), n, p); };
    auto isRecord = [&](int32_t p) { return wpIsEndOfRecord51At(w.data(), n, p); };
    EXPECT_EQ(3, wpCountFields(w.data(), n, 0, isField, isRecord));
    // The lambdas hold n by reference, so they see the new limit too. The second delimiter starts
    // at 11 and needs bytes up to 19, so only the first one counts.
    n = 15;  // the second delimiter is not all read
    EXPECT_EQ(1, wpCountFields(w.data(), n, 0, isField, isRecord));
}

}  // namespace
