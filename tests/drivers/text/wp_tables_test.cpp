// The WordPerfect merge and tab drivers: the bytes they write, field names and default
// fields, codes compacted out of field texts, and reading both ways across windows.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/data_file.h"
#include "core/table_field.h"
#include "drivers/registry.h"
#include "drivers/text/wp_codes.h"
#include "drivers/text/wp_merge_table.h"
#include "drivers/text/wp_tab_table.h"
#include "support/test_support.h"
#include "types/field_types.h"

namespace {

// The process id keeps this test's files apart from parallel runs.
std::string tempPath(const std::string& name) {
    // TearDown below finds the files by the same leading text, "korvane-wp-", the process id and a
    // hyphen. If this pattern changes, the cleanup must change with it or the files stay in the
    // temporary directory.
    return std::string(::testing::TempDir()) + "korvane-wp-" + std::to_string(::getpid()) + "-" + name;
}

// Removes this process's files at the end of its tests.
class TTempCleanup : public ::testing::Environment {
public:
    // GoogleTest calls this once, after the last test of the program, so a test may read files
    // that it or an earlier one left behind.
    void TearDown() override {
        for (const char* prefix : {"korvane-wp-", "korvane-wpd-"}) {
            // The closing hyphen is part of the match: without it process 12 would also remove the
            // files of process 123.
            std::string mine = prefix + std::to_string(::getpid()) + "-";
            // With the error_code overloads a directory that cannot be opened gives an empty loop,
            // and a file that cannot be removed is passed over, where the plain overloads would
            // throw.
            std::error_code error;
            // rfind with position 0 can match only at the start of the name, so this is a
            // starts-with test and does not search the rest of the name.
            for (const auto& entry : std::filesystem::directory_iterator(::testing::TempDir(), error))
                if (entry.path().filename().string().rfind(mine, 0) == 0) std::filesystem::remove(entry.path(), error);
        }
    }
};
// GoogleTest takes ownership of the environment and deletes it itself. The variable exists so that
// the registration runs during static initialization, before the tests start.
[[maybe_unused]] ::testing::Environment* const kCleanup = ::testing::AddGlobalTestEnvironment(new TTempCleanup);

// The length is passed explicitly because codes may hold zero bytes, at which a conversion from a
// C string would stop.
std::string str(const uint8_t* p, size_t n) {
    return std::string(reinterpret_cast<const char*>(p), n);
}

// The three 9-byte codes come from the constants in wp_codes.h. The tests that use them therefore
// check where a code stands in the file, not whether its bytes are right.
const std::string kFieldEnd = str(kWpFieldDelimiter51, 9);
const std::string kNamesCode = str(kWpFieldNamesCode, 9);
const std::string kTab = str(kWpTabFunction, 9);

// The tests pass 0 for the record that holds the field names and, for a data record, one more than
// its number of fields: two fields give endOfRecord(3), three give endOfRecord(4).
std::string endOfRecord(uint16_t w) {
    uint8_t code[11];
    wpEndOfRecord51(w, code);
    return str(code, 11);
}

// True gives the header of a 5.1 merge file. False gives the one that 5.0 merge files and tab
// files share, so those two differ only in what follows it.
std::string prefix(bool merge51) {
    uint8_t p[kWpPrefixSize];
    wpFilePrefix(merge51, p);
    return str(p, sizeof p);
}

// The text is taken by length and not up to a zero byte, so stray bytes inside the reported length
// would show up in a comparison.
std::string text(TTableField* f) {
    return str(f->data(), size_t(f->length()));
}

// Writes one record of texts through an output table whose fields are all text fields.
void writeRow(TTable& t, const std::vector<std::string>& values) {
    for (size_t i = 0; i < values.size(); ++i) {
        // A null buffer stops the helper before a text is set. A fatal assertion returns from this
        // helper only, so the calling test goes on and fails later at its byte comparison as well.
        ASSERT_NE(nullptr, t.field(int(i))->valueBuffer());
        t.field(int(i))->setValueText(values[i].data(), int32_t(values[i].size()));
    }
    ASSERT_EQ(0, t.writeRecord());
}

// The texts are copied into strings, so a result stays valid when the next read replaces the field
// contents.
std::vector<std::string> row(TTable& t) {
    std::vector<std::string> out;
    for (int i = 0; i < t.fieldCount(); ++i) out.push_back(text(t.field(i)));
    return out;
}

// Writes a 5.1 file with one of three fields excluded, compares it byte for byte, then reads it
// back to check that names and texts survive and that the single record has no neighbour on either
// side.
TEST(WpTablesTest, Merge51OutputHasPrefixFieldNamesAndCodedRecords) {
    std::string path = tempPath("names.wp");
    TWPMergeTable out(path.c_str(), TSide::output);
    EXPECT_EQ(fileWp51, out.fileType());
    out.addField("Name", ftStrPadded, 10, 0, nullptr);
    out.addField("Skip", ftStrPadded, 10, 0, nullptr);
    out.addField("City", ftStrPadded, 10, 0, nullptr);
    // An excluded field keeps its index in the table, so writeRow still gives it the "x". Its
    // name, its text and its delimiter all stay out of the file.
    out.field(1)->exclude();
    ASSERT_EQ(0, out.create());
    EXPECT_EQ(-1, out.create());  // already open
    writeRow(out, {"Ann", "x", "Rome"});
    ASSERT_EQ(0, out.close());
    // The names record is the names code, each name with a tilde, a further tilde and an end of
    // record. The data record ends with 3, which is the two written fields plus one; the excluded
    // field is not counted.
    std::string expected = prefix(true) + kNamesCode + "Name~City~~" + endOfRecord(0) + "Ann" + kFieldEnd + "Rome" +
                           kFieldEnd + endOfRecord(3);
    EXPECT_EQ(expected, readBytes(path));
    // This byte is compared with a literal. The comparison above builds its header with
    // wpFilePrefix and could not notice an error that the writer shares with that function.
    EXPECT_EQ(1, readBytes(path)[11]);
    EXPECT_EQ(fileWp51, detectFormat(path.c_str()));

    TWPMergeTable in(path.c_str(), TSide::input);
    ASSERT_EQ(0, in.open());
    // After open the header length covers the file prefix alone. It moves past the names only when
    // describesOwnFields has found them.
    EXPECT_EQ(66, in.headerLength());
    EXPECT_EQ(1, in.verifyFile());
    ASSERT_EQ(1, in.describesOwnFields());
    // Offset 96: 66 bytes of prefix, 9 of names code, 11 of "Name~City~~", then 10 of the 11-byte
    // end of record, which leaves its last byte as the next one to read.
    EXPECT_EQ(66 + 9 + 11 + 10, in.headerLength());  // at the hard page ending the names
    ASSERT_EQ(0, in.loadFieldsFromFile());
    ASSERT_EQ(2, in.fieldCount());
    EXPECT_STREQ("Name", in.field(0)->name());
    EXPECT_STREQ("City", in.field(1)->name());
    // The file stores names but no types, so a field written as ftStrPadded comes back as
    // variable-length text.
    EXPECT_EQ(ftStrVar, in.field(0)->typeCode());
    ASSERT_EQ(0, in.readFirst());
    EXPECT_EQ((std::vector<std::string>{"Ann", "Rome"}), row(in));
    EXPECT_EQ(-1, in.readNext());  // the hard page at the end is no record
    // A failed read leaves the texts of the last good record in the fields.
    EXPECT_EQ((std::vector<std::string>{"Ann", "Rome"}), row(in));
    // The failed readNext did not move the position either: the table still stands on its first
    // record, which has none before it.
    EXPECT_EQ(-1, in.readPrevious());
    in.close();
}

// Without a names record the first data record decides how many fields there are, and the names
// are made up from their positions.
TEST(WpTablesTest, MergeFileWithoutNamesGetsOneFieldPerDelimiter) {
    std::string path = tempPath("nonames.wp");
    // The second record has three delimiters but only two texts, so its last field must be read as
    // empty and not be left out.
    std::string bytes = prefix(true) + "a" + kFieldEnd + "b" + kFieldEnd + "c" + kFieldEnd + endOfRecord(4) + "d" +
                        kFieldEnd + "e" + kFieldEnd + kFieldEnd + endOfRecord(4);
    writeBytes(path, bytes);
    TWPMergeTable in(path.c_str(), TSide::input);
    EXPECT_EQ(-1, in.loadFieldsFromFile());  // not open
    ASSERT_EQ(0, in.open());
    // No names code follows the prefix, so the header length stays at 66 and the first record is
    // data.
    EXPECT_EQ(0, in.describesOwnFields());
    EXPECT_EQ(66, in.headerLength());
    ASSERT_EQ(0, in.loadFieldsFromFile());
    ASSERT_EQ(3, in.fieldCount());
    // Generated names count from 1 while field indexes count from 0, so index 2 is "Field 3".
    EXPECT_STREQ("Field 3", in.field(2)->name());
    // A second load is refused, which keeps the field list from being filled twice.
    EXPECT_EQ(-1, in.loadFieldsFromFile());  // it has fields already
    ASSERT_EQ(0, in.readFirst());
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c"}), row(in));
    ASSERT_EQ(0, in.readNext());
    EXPECT_EQ((std::vector<std::string>{"d", "e", ""}), row(in));
    ASSERT_EQ(0, in.readPrevious());
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c"}), row(in));
    in.close();
}

// Checks the two simpler layouts. In a 5.0 file 0x12 ends a field and 0x05 a record; in a tab file
// each field is followed by a tab function and a newline ends the record.
TEST(WpTablesTest, Merge50AndTabRecordsAreWrittenWithTheirDelimiters) {
    std::string p50 = tempPath("merge50.wp");
    TWP50MergeTable out50(p50.c_str(), TSide::output);
    EXPECT_EQ(fileWp50, out50.fileType());
    out50.addField("A", ftNumText, 0, 0, nullptr);
    out50.addField("B", ftNumText, 0, 0, nullptr);
    ASSERT_EQ(0, out50.create());
    writeRow(out50, {"1", "2"});
    out50.close();
    // The literal is split because a hex escape takes in all hex digits that follow: "\x12"
    // directly before a 2 would be read as one longer escape.
    EXPECT_EQ(prefix(false) +
                  "1\x12"
                  "2\x12\x05",
              readBytes(p50));
    EXPECT_EQ(fileWp50, detectFormat(p50.c_str()));

    std::string ptab = tempPath("tab.wp");
    TWPTabTable outTab(ptab.c_str(), TSide::output);
    EXPECT_EQ(fileWpTab, outTab.fileType());
    outTab.addField("A", ftStrVar, 0, 0, nullptr);
    outTab.addField("B", ftStrVar, 0, 0, nullptr);
    ASSERT_EQ(0, outTab.create());
    writeRow(outTab, {"a", "b"});
    outTab.close();
    EXPECT_EQ(prefix(false) + "a" + kTab + "b" + kTab + "\n", readBytes(ptab));
    // This file starts with the same prefix bytes as the 5.0 file above, so detection has to tell
    // the two apart by the codes after the header.
    EXPECT_EQ(fileWpTab, detectFormat(ptab.c_str()));

    // Reading: both a record ending in a tab function and one that does not give two fields.
    for (const std::string& body : {"a" + kTab + "b" + kTab + "\n", "a" + kTab + "b\n"}) {
        // The later records end in 0x0C and 0x8C instead of a newline, so the three records
        // together cover three different record ends in a tab file. The literals are split so that
        // the letters e and f are not taken as hex digits.
        writeBytes(ptab, prefix(false) + body + "c" + kTab +
                             "d\x0C"
                             "e" +
                             kTab + "f\x8C");
        TWPTabTable in(ptab.c_str(), TSide::input);
        ASSERT_EQ(0, in.open());
        EXPECT_EQ(0, in.describesOwnFields());
        ASSERT_EQ(0, in.loadFieldsFromFile());
        // A tab function directly before the record end closes the second field and does not open
        // a third, so both bodies give two fields.
        ASSERT_EQ(2, in.fieldCount());
        EXPECT_STREQ("Field 2", in.field(1)->name());
        ASSERT_EQ(0, in.readFirst());
        EXPECT_EQ((std::vector<std::string>{"a", "b"}), row(in));
        ASSERT_EQ(0, in.readNext());
        EXPECT_EQ((std::vector<std::string>{"c", "d"}), row(in));
        ASSERT_EQ(0, in.readNext());
        EXPECT_EQ((std::vector<std::string>{"e", "f"}), row(in));
        EXPECT_EQ(-1, in.readNext());
        // After the failed read at the end the table still stands on "e", "f", so stepping back
        // gives the record before that one and not the last record again.
        ASSERT_EQ(0, in.readPrevious());
        EXPECT_EQ((std::vector<std::string>{"c", "d"}), row(in));
        in.close();
    }

    // 5.0 input: hard returns and pages after the delimiters belong to the next piece.
    writeBytes(p50, prefix(false) +
                        "1\x12\n2\x12\x05\x0C"
                        "3\x12\n4\x12\x05\n");
    TWP50MergeTable in50(p50.c_str(), TSide::input);
    ASSERT_EQ(0, in50.open());
    EXPECT_EQ(0, in50.describesOwnFields());
    ASSERT_EQ(0, in50.loadFieldsFromFile());
    ASSERT_EQ(2, in50.fieldCount());
    ASSERT_EQ(0, in50.readFirst());
    // The newline ahead of the 2 is taken with the second field but does not appear in its text.
    EXPECT_EQ((std::vector<std::string>{"1", "2"}), row(in50));
    ASSERT_EQ(0, in50.readNext());
    EXPECT_EQ((std::vector<std::string>{"3", "4"}), row(in50));
    // The newline after the last 0x05 is a piece without content and must not be read as a third
    // record.
    EXPECT_EQ(-1, in50.readNext());
    in50.close();
}

TEST(WpTablesTest, CodesInsideFieldTextsAreRemovedWholeAndCharactersDecoded) {
    std::string path = tempPath("codes.wp");
    // A variable-length code whose bytes look like delimiters.
    std::string bold("\xD1\x0C\x06\x00\x05\x12\x06\x00\x0C\xD1", 10);
    // The code starts and ends with the same byte, and the character number stands before the set
    // number.
    std::string extended = std::string("\xC0\x1F\x01\xC0", 4);  // set 1: a with diaeresis
    // The code ahead of "Bo" holds 0x0C and 0x12 in its body, so the reader must step over it by
    // its whole length. The 0x0A inside the text is dropped without a space in its place, which
    // joins "Bo" and "ld".
    writeBytes(path, prefix(true) + "Ma" + extended + "x" + kFieldEnd + bold + "Bo" + std::string("\x0A", 1) + "ld" +
                         kFieldEnd + endOfRecord(3));
    TWPMergeTable in(path.c_str(), TSide::input);
    ASSERT_EQ(0, in.open());
    ASSERT_EQ(0, in.loadFieldsFromFile());
    ASSERT_EQ(2, in.fieldCount());
    ASSERT_EQ(0, in.readFirst());
    // The first text shrinks in place from 7 bytes to 5 in UTF-8: the 4-byte code becomes one
    // letter of two bytes.
    EXPECT_EQ((std::vector<std::string>{"Ma\u00e4x", "Bold"}), row(in));
    // Reading the record again (compacted already) gives the same texts.
    ASSERT_EQ(0, in.readFirst());
    EXPECT_EQ((std::vector<std::string>{"Ma\u00e4x", "Bold"}), row(in));
    in.close();

    // Bytes that would start a code or end a piece are not written raw.
    std::string tabPath = tempPath("unsafe.wp");
    TWPTabTable out(tabPath.c_str(), TSide::output);
    out.addField("A", ftStrVar, 0, 0, nullptr);
    ASSERT_EQ(0, out.create());
    // In a tab file the newline would end the record and 0xD5 would start a code. Each is written
    // as one question mark, so the text keeps its length of five. The literal is split because c
    // is a hex digit.
    writeRow(out, {"a\nb\xD5"
                   "c"});
    out.close();
    EXPECT_EQ(prefix(false) + "a?b?c" + kTab + "\n", readBytes(tabPath));
}

TEST(WpTablesTest, LongFieldNamesKeepWhatAFieldHolds) {
    std::string path = tempPath("longname.wp");
    std::string name(40, 'N');
    // A second 0x0C follows the one that closes the names record. It belongs to the first data
    // record and must not show up in its text.
    writeBytes(path, prefix(true) + kNamesCode + name + "~~" + endOfRecord(0) +
                         "\x0C"
                         "v" +
                         kFieldEnd + endOfRecord(2));
    TWPMergeTable in(path.c_str(), TSide::input);
    ASSERT_EQ(0, in.open());
    ASSERT_EQ(1, in.describesOwnFields());
    ASSERT_EQ(0, in.loadFieldsFromFile());
    ASSERT_EQ(1, in.fieldCount());
    // A field keeps the first 25 characters of the 40, and the names record is still skipped by
    // its full length in the file, as the text "v" read below shows.
    EXPECT_EQ(name.substr(0, 25), in.field(0)->name());
    ASSERT_EQ(0, in.readFirst());
    EXPECT_EQ("v", text(in.field(0)));
    in.close();
}

// Runs the same 700 records through all three layouts, forward and then backward, so that records
// cut by the edge of a read window have to come out whole in both directions.
TEST(WpTablesTest, ManyRecordsReadTheSameForwardAndBackwardAcrossWindows) {
    const int count = 700;  // 20 to 40 KB: several windows
    struct Form {
        const char* label;
        std::string head, fieldEnd, recordEnd;
        // The lambdas capture nothing, so they convert to this plain function pointer. Each
        // returns its table as the base type, which lets one loop body serve the three layouts.
        std::unique_ptr<TWPMergeTable> (*make)(const char*);
    } forms[] = {
        {"5.1", prefix(true) + kNamesCode + "N~V~~" + endOfRecord(0) + "\x0C", kFieldEnd, endOfRecord(3) + "\x0C",
         [](const char* p) -> std::unique_ptr<TWPMergeTable> {
             return std::make_unique<TWPMergeTable>(p, TSide::input);
         }},
        {"5.0", prefix(false), "\x12\n", "\x05\x0C",
         [](const char* p) -> std::unique_ptr<TWPMergeTable> {
             return std::make_unique<TWP50MergeTable>(p, TSide::input);
         }},
        {"tab", prefix(false), kTab, "\n",
         [](const char* p) -> std::unique_ptr<TWPMergeTable> {
             return std::make_unique<TWPTabTable>(p, TSide::input);
         }},
    };
    for (Form& form : forms) {
        std::string path = tempPath(std::string("many-") + form.label + ".wp");
        std::string bytes = form.head;
        // The second field has i % 17 characters, so record lengths keep changing and window edges
        // fall at different places within a record. For i = 0, 17, 34 and so on the field is
        // empty.
        for (int i = 0; i < count; ++i)
            bytes += "rec" + std::to_string(i) + form.fieldEnd + std::string(size_t(i % 17), 'x') + form.fieldEnd +
                     form.recordEnd;
        writeBytes(path, bytes);
        std::unique_ptr<TWPMergeTable> in = form.make(path.c_str());
        ASSERT_EQ(0, in->open()) << form.label;
        // The answer differs between the layouts, so it is not checked here. The call lets the 5.1
        // table find its names record before the fields are loaded.
        in->describesOwnFields();
        ASSERT_EQ(0, in->loadFieldsFromFile()) << form.label;
        ASSERT_EQ(2, in->fieldCount()) << form.label;
        int n = 0;
        // n goes up only after a record has been read and compared, so at the end it is the number
        // of good reads.
        for (int s = in->readFirst(); s == 0; s = in->readNext(), ++n) {
            ASSERT_EQ("rec" + std::to_string(n), text(in->field(0))) << form.label << " " << n;
            ASSERT_EQ(std::string(size_t(n % 17), 'x'), text(in->field(1))) << form.label << " " << n;
        }
        EXPECT_EQ(count, n) << form.label;
        // The failed readNext left the table on record 699, so the first step back gives 698,
        // which is count - 2.
        for (int i = count - 2; i >= 0; --i) {
            ASSERT_EQ(0, in->readPrevious()) << form.label << " " << i;
            ASSERT_EQ("rec" + std::to_string(i), text(in->field(0))) << form.label << " " << i;
            ASSERT_EQ(std::string(size_t(i % 17), 'x'), text(in->field(1))) << form.label << " " << i;
        }
        EXPECT_EQ(-1, in->readPrevious()) << form.label;
        EXPECT_EQ("rec0", text(in->field(0))) << form.label;
        in->close();
    }
}

// A record with more fields than the names (5.1) or the first record (5.0, tab) is counted
// when the fields past the table's hold a character; empty fields, blanks and codes are no
// value. Counting reads only: the records read the same forward and backward afterwards.
TEST(WpTablesTest, TextPastTheLastFieldIsCounted) {
    // The explicit length matters: the fourth byte is zero, and a string made from the plain
    // literal would end after three bytes.
    const std::string bold("\xD1\x0C\x06\x00\x05\x12\x06\x00\x0C\xD1", 10);
    const std::string extended("\xC0\x1F\x01\xC0", 4);
    auto make51 = [](const char* p) -> std::unique_ptr<TWPMergeTable> {
        return std::make_unique<TWPMergeTable>(p, TSide::input);
    };
    auto make50 = [](const char* p) -> std::unique_ptr<TWPMergeTable> {
        return std::make_unique<TWP50MergeTable>(p, TSide::input);
    };
    auto makeTab = [](const char* p) -> std::unique_ptr<TWPMergeTable> {
        return std::make_unique<TWPTabTable>(p, TSide::input);
    };
    const std::string head51 = prefix(true) + kNamesCode + "A~B~~" + endOfRecord(0);
    // The extra bytes go behind the second field of the middle record, and counted is what the
    // table must report once that record has been read.
    struct Case {
        const char* label;
        std::unique_ptr<TWPMergeTable> (*make)(const char*);
        std::string head, fieldEnd, recordEnd, extra;
        int counted;
    } cases[] = {
        {"5.1 text", make51, head51, kFieldEnd, endOfRecord(3), "x" + kFieldEnd, 1},
        {"5.1 text without its end of field", make51, head51, kFieldEnd, endOfRecord(3), "x", 1},
        {"5.1 extended character", make51, head51, kFieldEnd, endOfRecord(3), extended + kFieldEnd, 1},
        {"5.1 empty fields", make51, head51, kFieldEnd, endOfRecord(3), kFieldEnd + kFieldEnd, 0},
        {"5.1 codes and blanks", make51, head51, kFieldEnd, endOfRecord(3), bold + "  \x0A" + bold + kFieldEnd, 0},
        {"5.1 no names", make51, prefix(true), kFieldEnd, endOfRecord(3), "x" + kFieldEnd, 1},
        {"5.0 text", make50, prefix(false), "\x12\n", "\x05\x0C", "x\x12\n", 1},
        {"5.0 empty field", make50, prefix(false), "\x12\n", "\x05\x0C", "\x12\n", 0},
        {"5.0 codes", make50, prefix(false), "\x12\n", "\x05\x0C", bold + "\x0C\x12", 0},
        {"tab text", makeTab, prefix(false), kTab, "\n", "x", 1},
        {"tab empty fields", makeTab, prefix(false), kTab, "\n", kTab + kTab, 0},
        {"tab codes", makeTab, prefix(false), kTab, "\n", bold, 0},
    };
    // The extra bytes stand between two ordinary records, so a reader that loses its place behind
    // them would damage the third row, or the first on the way back.
    const std::vector<std::vector<std::string>> rows = {{"a", "b"}, {"c", "d"}, {"e", "f"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::string bytes = c.head;
        // In the first case the middle record becomes c, d and x, each with its end of field, and
        // then the end of record. The first record stays plain because, where there are no names,
        // a third field in it would become part of the table.
        for (size_t r = 0; r < rows.size(); ++r)
            bytes += rows[r][0] + c.fieldEnd + rows[r][1] + c.fieldEnd + (r == 1 ? c.extra : "") + c.recordEnd;
        std::string path = tempPath("past.wp");
        writeBytes(path, bytes);
        std::unique_ptr<TWPMergeTable> in = c.make(path.c_str());
        ASSERT_EQ(0, in->open());
        in->describesOwnFields();
        ASSERT_EQ(0, in->loadFieldsFromFile());
        ASSERT_EQ(2, in->fieldCount());
        // Twice: a second pass from the first record counts afresh and reads the same.
        for (int pass = 0; pass < 2; ++pass) {
            ASSERT_EQ(0, in->readFirst());
            EXPECT_EQ(rows[0], row(*in));
            EXPECT_EQ(0, in->recordsWithValuesPastFields());
            ASSERT_EQ(0, in->readNext());
            EXPECT_EQ(rows[1], row(*in));
            // The count is of records and not of fields, and it is brought up to date by the read
            // that passes the record.
            EXPECT_EQ(c.counted, in->recordsWithValuesPastFields());
            ASSERT_EQ(0, in->readNext());
            EXPECT_EQ(rows[2], row(*in));
            EXPECT_EQ(-1, in->readNext());
            ASSERT_EQ(0, in->readPrevious());
            EXPECT_EQ(rows[1], row(*in));
            ASSERT_EQ(0, in->readPrevious());
            EXPECT_EQ(rows[0], row(*in));
            EXPECT_EQ(-1, in->readPrevious());
            EXPECT_EQ(rows[0], row(*in));
        }
        in->close();
    }
}

// Saves what one table learned about a file and loads it into a second one, which must then find
// the first data record without calling describesOwnFields itself.
TEST(WpTablesTest, DriverSectionRestoresFlagsAndSkipsTheNamesAgain) {
    std::string path = tempPath("restore.wp");
    {
        TWPMergeTable out(path.c_str(), TSide::output);
        out.addField("Name", ftStrVar, 0, 0, nullptr);
        ASSERT_EQ(0, out.create());
        writeRow(out, {"Ann"});
        writeRow(out, {"Bob"});
        out.close();
    }
    std::string definition = tempPath("restore.kdf");
    TWPMergeTable first(path.c_str(), TSide::input);
    ASSERT_EQ(0, first.open());
    ASSERT_EQ(1, first.describesOwnFields());
    first.close();
    {
        TDataFile f;
        ASSERT_EQ(0, f.open(definition.c_str(), TDataFile::Mode::create));
        // The table is closed by now, so the section is written from what it kept in memory and
        // not from the open data file.
        ASSERT_EQ(0, first.writeDriverSection(f));
        // The section has a fixed size, whatever the flags hold.
        EXPECT_EQ(TWPMergeTable::kDriverSectionSize, f.tell());
        f.close();
    }
    TWPMergeTable restored(path.c_str(), TSide::input);
    {
        TDataFile f;
        ASSERT_EQ(0, f.open(definition.c_str(), TDataFile::Mode::read));
        ASSERT_EQ(0, restored.readDriverSection(f));
    }
    // Both flags are set before the data file is opened, so they can have come only from the
    // section.
    EXPECT_EQ(1, restored.hasFieldNames());
    EXPECT_EQ(1, restored.headerValid());
    restored.addField("Name", ftStrVar, 0, 0, nullptr);
    ASSERT_EQ(0, restored.open());
    ASSERT_EQ(0, restored.readFirst());
    EXPECT_EQ("Ann", text(restored.field(0)));  // not the field-names record
    restored.close();

    TDataFile shortFile;
    // A file of 70 bytes is too short for a section, and reading it must fail instead of going on
    // with part of the values.
    writeBytes(definition, std::string(70, '\0'));
    ASSERT_EQ(0, shortFile.open(definition.c_str(), TDataFile::Mode::read));
    TWPMergeTable cut(path.c_str(), TSide::input);
    EXPECT_EQ(-1, cut.readDriverSection(shortFile));
}

TEST(WpTablesTest, NoWordPerfectHeaderOrNoRecordsEndsCleanly) {
    std::string path = tempPath("plain.wp");
    writeBytes(path, "just some text");
    TWPMergeTable in(path.c_str(), TSide::input);
    // Opening does not check the content. That the file is no WordPerfect document shows in
    // verifyFile, and the later calls fail through their return values.
    ASSERT_EQ(0, in.open());
    EXPECT_EQ(0, in.verifyFile());
    EXPECT_EQ(0, in.describesOwnFields());
    EXPECT_EQ(-1, in.loadFieldsFromFile());
    EXPECT_EQ(-1, in.readFirst());
    in.close();
    TWPMergeTable missing(tempPath("no-such.wp").c_str(), TSide::input);
    EXPECT_EQ(-1, missing.open());
}

// A document with text but no merge record (a letter whose codes happen to hold the bytes
// of both 5.0 delimiters, so detection takes it for a merge file) says so; an empty data
// file stays an empty table.
TEST(WpTablesTest, DocumentWithoutMergeRecordsSaysSo) {
    // The bytes 0x05 and 0x12 inside this code are the 5.0 end of record and end of field. The
    // length is given because the code also holds zero bytes.
    const std::string code = std::string("\xD0\x01\x08\x00\x05\x12\x00\x00\x08\x00\x01\xD0", 12);
    struct Case {
        std::string document;
        bool error;
    } cases[] = {
        {"", false},
        {"\x0C\x0A  ", false},
        {"Dear reader," + code + "more text.\x0A", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        std::string path = tempPath("letter.wp");
        writeBytes(path, prefix(false) + c.document);
        // The other two documents hold neither delimiter byte, so nothing is claimed about their
        // detection.
        if (c.error) {
            EXPECT_EQ(detectFormat(path.c_str()), fileWp50);
        }
        TWP50MergeTable in(path.c_str(), TSide::input);
        ASSERT_EQ(0, in.open());
        in.addField("F", ftStrVar, 0, 0, nullptr);
        // Reading fails in every case, so the return value cannot tell an empty table from a
        // letter. The error text is what tells them apart.
        EXPECT_EQ(-1, in.readFirst());
        // Checks both directions: the letter must give the message, and a document that is empty
        // or holds just a page, a return and blanks must not.
        EXPECT_EQ(c.error, std::strstr(in.readError(), "No merge records were found") != nullptr) << in.readError();
        in.close();
    }
}

}  // namespace
