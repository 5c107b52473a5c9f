// The code page guess of fixed-length records read straight from the file's bytes gives the
// verdict that reading every record through the table gives, whatever the number fields hold.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/code_page_scan.h"
#include "drivers/fixed/fixed_record_table.h"
#include "support/test_support.h"
#include "types/field_types.h"

namespace {

// Writes small files of fixed-length records and checks that two guesses of their code page agree,
// one made from records read through the table and one straight from the file's bytes. rec() and
// layout() describe the same 32-byte record, so a change to one needs the same change to the
// other. The first test runs the cases of guessCases() through both guesses; the second watches
// which records visitHighByteSpans hands to its callback.
TProcessTempDir scratch("fixed-guess");

// Pads with spaces or cuts to exactly n bytes: "M\x81ller" has 6 bytes, so n = 8 adds 2 spaces.
std::string fit(std::string s, size_t n) {
    s.resize(n, ' ');
    return s;
}

// NAME padded(8), P Pascal(6), Z zero-ended(6), N double(8), I int32(4): 32 bytes.
std::string rec(const std::string& name, const std::string& pascal = std::string("\x02ok   ", 6),
                const std::string& zeroEnded = std::string("abc\0\0\0", 6),
                const std::string& number = std::string("\0\0\0\0\0\0\xF0\xBF", 8),  // -1.0
                const std::string& integer = "\xFF\xFF\xFF\xFF") {
    // Only the name is brought to its width here. The other parts must arrive as 6, 6, 8 and 4
    // bytes, or the fields behind them shift. The offsets are NAME 0, P 8, Z 14, N 20 and I 28,
    // and the spans in the second test rely on them.
    return fit(name, 8) + pascal + zeroEnded + number + integer;
}

void layout(TTable& t, int32_t header) {
    t.setHeaderLength(header);
    t.addField("NAME", ftStrPadded, 8, 0, nullptr);
    t.addField("P", ftStrPascal, 6, 0, nullptr);
    t.addField("Z", ftStrC, 6, 0, nullptr);
    t.addField("N", ftDouble, 8, 0, nullptr);
    t.addField("I", ftInt32, 4, 0, nullptr);
}

// An empty verdict is expected where the text inside the record range holds no byte from 0x80 up.
// The range counts records from 0, and a count of -1 sets no limit.
struct TGuessCase {
    const char* what;
    std::vector<std::string> records;
    std::string header;  // skipped bytes before the records
    std::string tail;    // a part record at the end
    int64_t first = 0, count = -1;
    bool ascii = false;  // the ASCII fixed format rather than binary
    const char* verdict;
};

std::vector<TGuessCase> guessCases() {
    // Four two-byte sequences fill the 8 bytes of NAME, so fit() neither pads nor cuts through a
    // sequence.
    const std::string names = "\xC3\x89\xC3\xA9\xC3\xA0\xC3\xBC";  // UTF-8, a whole field
    return {
        {"ASCII only", {rec("Ann"), rec("Bob")}, "", "", 0, -1, false, ""},
        {"DOS letters", {rec("Ann"), rec("M\x81ller"), rec("Caf\x82")}, "", "", 0, -1, false, "CP437"},
        {"Windows letters", {rec("M\xFCller"), rec("Ann")}, "", "", 0, -1, false, "CP1252"},
        {"UTF-8", {rec("Ann"), rec(names)}, "", "", 0, -1, false, "UTF-8"},
        {"UTF-8 in a Pascal text", {rec("Ann", std::string("\x02\xC3\xA9  ", 6))}, "", "", 0, -1, false, "UTF-8"},
        {"in a record's last text byte",
         {rec("Ann", std::string("\x02ok   ", 6), "abcde\xE9")},
         "",
         "",
         0,
         -1,
         false,
         "CP1252"},
        {"only past a Pascal text's length", {rec("Ann", std::string("\x01o\xE9\xE9  ", 6))}, "", "", 0, -1, false, ""},
        {"a Pascal length from 0x80 up", {rec("Ann", std::string("\xF0okay!", 6))}, "", "", 0, -1, false, ""},
        {"past a zero byte",
         {rec("Ann", std::string("\x02ok   ", 6), std::string("ab\0\xE9\xE9\xE9", 6))},
         "",
         "",
         0,
         -1,
         false,
         ""},
        {"only in number fields",
         {rec("Ann"), rec("Bob", std::string("\x02ok   ", 6), std::string("abc\0\0\0", 6),
                          "\xFF\xFF\xFF\xFF\xFF\xFF\xEF\xFF", "\x80\x80\x80\x80")},
         "",
         "",
         0,
         -1,
         false,
         ""},
        {"only in the header", {rec("Ann")}, "\xE9\xE9\xE9\xE9", "", 0, -1, false, ""},
        {"only in a part record at the end", {rec("Ann")}, "", "Caf\xE9", 0, -1, false, ""},
        {"outside the record range",
         {rec("Caf\xE9"), rec("Ann"), rec("Bob"), rec("M\xFCller")},
         "",
         "",
         1,
         2,
         false,
         ""},
        {"inside the record range", {rec("Ann"), rec("Caf\x82"), rec("M\xFCller")}, "", "", 1, 1, false, "CP437"},
        {"ASCII fixed records", {fit("Ann", 8), fit("M\x81ller", 8)}, "", "", 0, -1, true, "CP437"},
    };
}

}  // namespace

TEST(FixedCodePageGuess, ReadingTheFileGivesTheVerdictOfReadingTheRecords) {
    int n = 0;
    for (const TGuessCase& c : guessCases()) {
        const std::string path = scratch.path("guess" + std::to_string(n++) + ".bin");
        {
            // The inner block closes the stream, so all bytes are in the file before the table
            // opens it.
            std::ofstream out(path, std::ios::binary);
            out << c.header;
            for (const std::string& r : c.records) out << r;
            out << c.tail;
        }
        std::unique_ptr<TFixedRecordTable> t;
        if (c.ascii) {
            t = std::make_unique<TAsciiFixedTable>(path.c_str(), TSide::input);
            t->setHeaderLength(int32_t(c.header.size()));
            t->addField("NAME", ftStrPadded, 8, 0, nullptr);
        } else {
            t = std::make_unique<TBinaryTable>(path.c_str(), TSide::input);
            layout(*t, int32_t(c.header.size()));
        }
        ASSERT_EQ(0, t->open()) << c.what;
        ASSERT_EQ(0, t->setRecordRange(c.first, c.count)) << c.what;
        int visited = 0;
        // The span covers NAME, which lies at 0 to 7 in both layouts. The callback returns true to
        // keep the visit going.
        EXPECT_TRUE(t->visitHighByteSpans({{0, 8}}, [&](const uint8_t*, size_t) { return ++visited > 0; })) << c.what;
        const std::string read = guessTextCodePageFromRecords(*t);
        // Checking the record-by-record guess against the fixed verdict first shows which of the
        // two guesses is off when they differ.
        EXPECT_EQ(c.verdict, read) << c.what;
        EXPECT_EQ(read, guessTextCodePage(*t)) << c.what;
        t->close();
    }
}

// Number fields full of high bytes are not what makes a record worth reading.
TEST(FixedCodePageGuess, HandsOnOnlyRecordsWithHighBytesInTheTextSpans) {
    const std::string path = scratch.path("spans.bin");
    {
        std::ofstream out(path, std::ios::binary);
        // All four records have high bytes in N and I, but only the second and fourth have one in
        // NAME. The last two bytes are a part record, which must not be handed on although both
        // are high.
        out << rec("Ann") << rec("Caf\xE9") << rec("Bob") << rec("Z\xFCri") << "\xE9\xE9";
    }
    TBinaryTable t(path.c_str(), TSide::input);
    layout(t, 0);
    ASSERT_EQ(0, t.open());
    std::vector<std::string> seen;
    // The callback gets the whole 32-byte record, not just the span that matched; its first 8
    // bytes are NAME and identify it.
    auto collect = [&](const uint8_t* r, size_t size) {
        EXPECT_EQ(32u, size);
        seen.emplace_back(reinterpret_cast<const char*>(r), 8);
        return true;
    };
    ASSERT_TRUE(t.visitHighByteSpans({{0, 8}, {8, 6}}, collect));
    EXPECT_EQ((std::vector<std::string>{fit("Caf\xE9", 8), fit("Z\xFCri", 8)}), seen);
    seen.clear();
    // The record is collected before the false stops the visit, so one is seen. Being stopped
    // still counts as success, hence the true result.
    ASSERT_TRUE(
        t.visitHighByteSpans({{0, 8}}, [&](const uint8_t* r, size_t size) { return collect(r, size) && false; }));
    EXPECT_EQ(1u, seen.size());  // stops when told
    seen.clear();
    ASSERT_TRUE(t.visitHighByteSpans({{20, 8}}, collect));  // the double: every record
    EXPECT_EQ(4u, seen.size());
    // The span would end at 30 + 8 = 38, beyond the 32 bytes of a record, so the call is refused.
    EXPECT_FALSE(t.visitHighByteSpans({{30, 8}}, collect));  // past the record's end
    t.close();
}
