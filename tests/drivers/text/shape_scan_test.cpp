// The layout scan straight from a text file's bytes against the scan that reads every
// record: the same shapes wherever the direct scan answers, on chosen and on random files.
#include <random>

#include "core/field_shapes.h"
#include "drivers/text/comma_table.h"
#include "drivers/text/delimited_table.h"
#include "drivers/text/tab_table.h"
#include "text_fixture.h"

namespace {

// An "ASCII Delimited" table of semicolons and CR LF line ends.
class TSemicolonTable : public TDelimitedTable {
public:
    TSemicolonTable(const char* name, TSide side) : TDelimitedTable(name, side) {
        // Static storage keeps these bytes alive after the constructor returns, so it does not
        // matter here whether the setters copy them or keep the pointers. Neither has a
        // terminating zero, which is why the lengths 1 and 2 are passed along.
        static const uint8_t semicolon = ';', crlf[2] = {'\r', '\n'};
        setFieldDelimiter(&semicolon, 1);
        setRecordDelimiter(crlf, 2);
    }
};

// Runs one text through both scans, each on its own freshly opened table. The tests below differ
// only in the bytes they feed in and in whether they insist that the direct scan answers.
class ShapeScan : public TTextFixture {
protected:
    template <class Table>
    std::unique_ptr<Table> open(const std::string& file, bool names) {
        // The names row has to be chosen before the table is opened, and the fields are loaded
        // after that, so both scans start from the same state. A failed open() is recorded with
        // EXPECT, as ASSERT cannot be used in a function that returns a value.
        auto t = std::make_unique<Table>(file.c_str(), TSide::input);
        t->setNamesRow(names);
        EXPECT_EQ(t->open(), 0);
        t->loadFieldsFromFile();
        return t;
    }
    // Whether the direct scan answered; when it did, its shapes must be the reading scan's.
    template <class Table = TCommaTable>
    bool sameShapes(const std::string& bytes, bool names = false) {
        // The same name is used on every call, so each text replaces the one before it. The tables
        // of an earlier call are gone by then, since their pointers end with that call.
        const std::string file = write("in.txt", bytes);
        auto direct = open<Table>(file, names);
        std::vector<TFieldShape> fast;
        // A refusal is no failure here and nothing is compared. A caller that needs the direct
        // scan to answer must check the returned value itself.
        if (!scanFieldShapesDirect(*direct, fast)) return false;
        // A second table on the same file, so that nothing the direct scan did to the first one
        // can influence the reading scan.
        auto reading = open<Table>(file, names);
        const std::vector<TFieldShape> slow = scanFieldShapes(*reading);
        EXPECT_EQ(fast.size(), slow.size());
        // Bounded by both sizes, because the EXPECT above does not stop the function when they
        // differ. The fields both have are still compared, and no index passes the end of the
        // shorter vector.
        for (size_t i = 0; i < fast.size() && i < slow.size(); ++i) {
            // Adds the field's index to the message of a failing check below.
            SCOPED_TRACE(i);
            const TFieldShape &a = fast[i], &b = slow[i];
            // Compared as integers so that a mismatch prints two plain numbers. The members are
            // checked one by one to show which of them differs, which the whole comparison at the
            // end cannot tell.
            EXPECT_EQ(int(a.shape), int(b.shape));
            EXPECT_EQ(a.longest, b.longest);
            EXPECT_EQ(a.decimals, b.decimals);
            EXPECT_EQ(a.digits, b.digits);
            EXPECT_EQ(a.whole, b.whole);
            EXPECT_EQ(a.shortRange, b.shortRange);
            EXPECT_EQ(a.longRange, b.longRange);
            EXPECT_EQ(a.doubleExact, b.doubleExact);
            EXPECT_EQ(a.bytes, b.bytes);
            EXPECT_TRUE(a == b);  // and whatever else a shape comes to hold
        }
        // Returned even after a mismatch above, as mismatches are recorded as test failures. True
        // means only that the direct scan answered.
        return true;
    }
};

// Fixes which files the direct scan must accept and which it must leave to the reading scan. Both
// ways count: an unexpected answer fails just as an unexpected refusal does.
TEST_F(ShapeScan, PlainFilesAreScannedDirectlyOthersAreRead) {
    struct Case {
        const char* what;
        std::string bytes;
        // The first flag says whether the first line holds names, the second whether the direct
        // scan is expected to answer.
        bool names, direct;
    };
    // With its comma, digit and line end the line takes 70003 bytes. Its case puts a short record
    // first, so the scan meets the long line only after a good one.
    const std::string longLine = std::string(70000, 'x') + ",1\n";
    // The zero byte case passes its length of 10, since a string built from the bare literal would
    // end at the zero. In the quoted case, six quotes in a row are an outer pair around two
    // doubled quotes, so that value is two quote characters.
    const std::vector<Case> cases = {
        {"numbers, dates and texts, CR LF", "1,01/02/2015,a\r\n-2.50,2015-1-2,bb b\r\n+3,13/01/2015,\r\n", false, true},
        {"LF, no last line end", "007,1.5\n12,x\n3,.5", false, true},
        {"names row", "id,when\n1,2020-02-30\n22,2020-12-31\n", true, true},
        {"names row only", "id,when\n", true, true},
        {"blanks around values", " 12 ,  x\n3,   \n", false, true},
        {"quote inside a value", "5\" pipe,2\n1,2\n", false, true},
        {"long digits", "12345678901234567890,0.10000000000000001\n1,2\n", false, true},
        {"DOS end-of-file byte after the last line", "1,2\n3,4\n\x1a", false, true},
        {"quoted pieces: delimiters, doubled quotes, empty, CR LF after",
         "\"a,b\",\"1\"\r\n\"x\"\"y\",\"\"\r\n\"12\",\"-1.5\"\r\n\"\"\"\"\"\",\"2015-1-2\"\r\n", false, true},
        {"a quoted last piece at the end of the file", "1,\"a\"\n2,\"3\"", false, true},
        {"bytes after a closing quote", "\"a\"b,1\n2,3\n", false, false},
        {"a line end inside quotes", "\"a\nb\",1\n2,3\n", false, false},
        {"a quote that never closes", "1,2\n3,\"4\n", false, false},
        {"zero byte", std::string("1,a\0b\n2,3\n", 10), false, false},
        {"lone CR", "1,a\rb\n2,3\n", false, false},
        {"CR at the end without LF", "1,2\n3,4\r", false, false},
        {"fewer values", "1,2\n3\n", false, false},
        {"more values", "1,2\n3,4,5\n", false, false},
        {"byte order mark", "\xEF\xBB\xBFid,x\n1,2\n", true, false},
        {"a line longer than the scan holds", "1,2\n" + longLine, false, false},
        {"a value longer than a piece holds", std::string(70000, '7') + "\n", false, false},
    };
    for (const Case& c : cases) {
        // Names the failing case in the output, as the checks inside sameShapes know only the
        // field's index.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(sameShapes(c.bytes, c.names), c.direct);
    }
    // The tab table's pieces split at tabs; a comma is text there.
    EXPECT_TRUE(sameShapes<TTabTable>("1,5\t2\n3\t4.25\n"));
    // A delimited table's pieces split at its own delimiter, quoted pieces read alike.
    EXPECT_TRUE(sameShapes<TSemicolonTable>("a;\"b;c\";1,5\r\n2;x;-3\r\n"));
}

// Records cut by the scan's block ends: a file of a few blocks with lines of every length.
TEST_F(ShapeScan, RecordsAcrossBlocks) {
    // A fixed seed, so a failure comes back when the same program is run again.
    std::mt19937 random(7);
    std::string bytes;
    // Grows to at least 9437184 bytes and stops after the record that reaches this size, so the
    // file ends with a complete line.
    while (bytes.size() < (size_t(9) << 20)) {
        const int width = int(random() % 300);
        // Some texts quoted, long enough for their quotes to close many bytes on.
        std::string text(size_t(width), 'a' + char(width % 26));
        // Every third width is quoted, and the odd ones among these also get a doubled quote and a
        // comma inside. Width 3 gives "ddd""," which stands for ddd", while width 6 gives plain
        // "gggggg" and width 0 an empty quoted piece.
        if (width % 3 == 0) text = "\"" + text + (width % 2 ? "\"\"," : "") + "\"";
        bytes += std::to_string(random() % 100000) + "," + text + "," + (random() % 2 ? "12/31/1999" : "-0.5") + "\r\n";
    }
    EXPECT_TRUE(sameShapes(bytes));
}

// Random small files of values near every class boundary; most are plain enough for the
// direct scan, the rest must refuse rather than differ.
TEST_F(ShapeScan, RandomFilesGiveTheSameShapes) {
    // Many entries come in pairs around a limit, such as 32767 and 32768, 2147483647 and
    // 2147483648, or 15 and 16 digits, where a double stops holding every decimal number exactly.
    // No entry contains a comma or a line feed, so a value cannot split a field or a record by
    // itself.
    const std::vector<std::string> values = {"",
                                             " ",
                                             "0",
                                             "00",
                                             "007",
                                             "1",
                                             "-1",
                                             "+1",
                                             "1.",
                                             ".5",
                                             "-.5",
                                             "1.2.3",
                                             "32767",
                                             "32768",
                                             "-32768",
                                             "99999",
                                             "123456789012345",
                                             "1234567890123456",
                                             "0.1000000000000000055511",
                                             "-122.41941550000001",
                                             "1e5",
                                             "12a",
                                             "01/02/2015",
                                             "1/2/15",
                                             "13/01/2015",
                                             "2015-01-31",
                                             "2015-1-32",
                                             "2015/12/1",
                                             "1-2-2015",
                                             "1/2-2015",
                                             "12345/1/1",
                                             "x",
                                             "hello world",
                                             " 42 ",
                                             "4 2",
                                             "-",
                                             ".",
                                             "5\"",
                                             "\"q\"",
                                             "a\rb",
                                             "\x1a",
                                             "\xc3\xa9t\xc3\xa9",
                                             "2147483647",
                                             "2147483648",
                                             "-2147483648",
                                             "12345678901",
                                             "-1020.26",
                                             "+0.5",
                                             "0.05",
                                             "99999.99999",
                                             "12345678901234.5",
                                             "123456789012345.6",
                                             "2015-12-31",
                                             "12/31/99",
                                             "0/1/2015",
                                             "1/0/2015",
                                             "2015-13-01",
                                             "1/2/2015 ",
                                             "C01234",
                                             "note 12"};
    std::mt19937 random(2027);
    int direct = 0;
    const int files = 3000;
    for (int n = 0; n < files; ++n) {
        // One to five fields and zero to eleven records, so files without any record are tried
        // too.
        const int fields = 1 + int(random() % 5), records = int(random() % 12);
        const bool crlf = random() % 2, names = random() % 4 == 0, ragged = random() % 20 == 0;
        std::string bytes;
        for (int r = 0; r < records + (names ? 1 : 0); ++r) {
            // A ragged file draws each row's count anew, from one up to one more than the nominal
            // number. With three fields a row gets one to four values, which covers both missing
            // and surplus ones.
            const int count = ragged ? 1 + int(random() % (fields + 1)) : fields;
            for (int f = 0; f < count; ++f) {
                if (f) bytes += ',';
                std::string v = values[random() % values.size()];
                if (random() % 5 == 0) {  // quoted as writers quote, inner quotes doubled
                    std::string q = "\"";
                    // The value 5" becomes "5""" here, and "q", which already has quotes of its
                    // own, becomes """q""".
                    for (const char c : v) q += c == '"' ? std::string(2, c) : std::string(1, c);
                    v = q + "\"";
                }
                bytes += v;
            }
            if (r + 1 < records || random() % 4) bytes += crlf ? "\r\n" : "\n";
        }
        // Puts the whole file into the failure message, enough to turn it into a case of its own.
        SCOPED_TRACE(bytes);
        // Either result is accepted for a single file. The count is kept because a scan that
        // refused everything would otherwise pass this loop.
        if (sameShapes(bytes, names)) ++direct;
        // Stops at the first file that differs, so the output shows one example instead of
        // thousands.
        if (HasFailure()) break;
    }
    // With 3000 files at least 751 must be answered directly. After an early break the count may
    // be too low as well, so look at the mismatch first.
    EXPECT_GT(direct, files / 4);  // the comparison ran on many files, not only the refusals
}

// The shortcuts for common values against the general rules, value by value in random
// orders, so that every join of one with another is met.
TEST(ShapeScanValues, ShortcutsFollowTheRules) {
    const std::vector<std::string> values = {"",
                                             " ",
                                             "0",
                                             "00",
                                             "01",
                                             "1",
                                             "9",
                                             "10",
                                             "-1",
                                             "1.5",
                                             "x",
                                             "01/02/2015",
                                             "2015-01-31",
                                             "13/01/2015",
                                             "32767",
                                             "32768",
                                             "99999",
                                             "100000",
                                             "2147483647",
                                             "2147483648",
                                             "9999999999",
                                             "12345678901",
                                             "123456789012345",
                                             "1234567890123456",
                                             " 7",
                                             "7 ",
                                             "1a",
                                             ".",
                                             "-",
                                             "x  ",
                                             " a b "};
    std::mt19937 random(25);
    for (int run = 0; run < 2000; ++run) {
        // Two scans of a single column receive the same values in the same order, one through
        // addValue and the other through addByRules.
        TShapeScan quick(1), ruled(1);
        // One to six values per run. The shapes are compared only at the end, so the short runs
        // are what check the state after the first few values.
        const int count = 1 + int(random() % 6);
        std::string trace;
        for (int k = 0; k < count; ++k) {
            std::string v = values[random() % values.size()];
            // About a third of the values are random numbers below 100000000, half of them with a
            // zero appended. They have one to nine digits, and a drawn 0 can become 00, a number
            // with a leading zero.
            if (random() % 3 == 0) v = std::to_string(random() % 100000000) + std::string(random() % 2, '0');
            // The brackets make empty values and outer blanks visible: an empty value followed by
            // " 7" shows as [][ 7].
            trace += "[" + v + "]";
            quick.addValue(0, v.data(), int(v.size()));
            ruled.addByRules(0, v.data(), int(v.size()));
        }
        SCOPED_TRACE(trace);
        // The check itself reports only that the shapes differ, so the trace is needed to see
        // which values led there and in what order.
        EXPECT_TRUE(quick.shapes() == ruled.shapes());
        if (HasFailure()) break;
    }
}

}  // namespace
