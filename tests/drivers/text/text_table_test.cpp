// The delimited text reader: records and fields, the last record without a delimiter,
// backward reading across window refills, records that do not fit, empty delimiters.
#include "drivers/text/text_table.h"

#include <algorithm>
#include <random>

#include "core/data_file.h"
#include "support/table_error.h"
#include "text_fixture.h"
#include "types/field_types.h"

namespace {

class TextTable : public TTextFixture {
protected:
    // An "ASCII Delimited" input with the given delimiters, opened, fields from its first record.
    std::unique_ptr<TTextTable> openDelimited(const std::string& bytes, const std::string& field,
                                              const std::string& record) {
        auto t = std::make_unique<TTextTable>(write("in.txt", bytes).c_str(), TSide::input);
        t->setFieldDelimiter(reinterpret_cast<const uint8_t*>(field.data()), int16_t(field.size()));
        t->setRecordDelimiter(reinterpret_cast<const uint8_t*>(record.data()), int16_t(record.size()));
        EXPECT_EQ(t->open(), 0);
        return t;
    }
};

TEST_F(TextTable, MultiByteDelimiters) {
    auto t = openDelimited("a||b##c||d##", "||", "##");
    ASSERT_EQ(t->loadFieldsFromFile(), 0);
    ASSERT_EQ(t->fieldCount(), 2);
    EXPECT_EQ(readAll(*t), (Records{{"a", "b"}, {"c", "d"}}));
    // A lone "#" or "|" is text, not half a delimiter.
    auto u = openDelimited("a|b#c||d##e##", "||", "##");
    ASSERT_EQ(u->loadFieldsFromFile(), 0);
    EXPECT_EQ(readAll(*u), (Records{{"a|b#c", "d"}, {"e", ""}}));
    // Half a delimiter at the end of the file is text of the last record.
    auto w = openDelimited("a##b#", "|", "##");
    w->addField("F", ftStrVar, 0, 0, nullptr);
    EXPECT_EQ(readAll(*w), (Records{{"a"}, {"b#"}}));
    w->close();
    // A delimiter that overlaps itself: going back finds the records going forward found.
    auto v = openDelimited("a###b##c##", "|", "##");
    ASSERT_EQ(v->loadFieldsFromFile(), 0);
    EXPECT_EQ(readAll(*v), (Records{{"a"}, {"#b"}, {"c"}}));
    ASSERT_EQ(v->readPrevious(), 0);
    EXPECT_EQ(texts(*v), Texts{"#b"});
    ASSERT_EQ(v->readPrevious(), 0);
    EXPECT_EQ(texts(*v), Texts{"a"});
    t->close();
    u->close();
    v->close();
}

TEST_F(TextTable, DefaultFieldsFromTheFirstRecord) {
    struct Case {
        const char* first;
        int fields;
    };
    for (const Case& c : {Case{"a,b,c\n", 3}, Case{"a,b,\n", 3}, Case{",\n", 2}, Case{"abc\n", 1}, Case{"\nx\n", 0}}) {
        SCOPED_TRACE(c.first);
        auto t = openDelimited(c.first, ",", "\n");
        ASSERT_EQ(t->loadFieldsFromFile(), 0);
        ASSERT_EQ(t->fieldCount(), c.fields);
        for (int i = 0; i < c.fields; ++i) {
            EXPECT_EQ(t->field(i)->name(), "Field " + std::to_string(i + 1));
            EXPECT_EQ(t->field(i)->typeCode(), ftStrVar);
            EXPECT_STREQ(t->field(i)->mnemonic(), "S");
        }
        t->close();
    }
    TTextTable closed(path("none").c_str(), TSide::input);
    EXPECT_EQ(closed.loadFieldsFromFile(), -1);
}

TEST_F(TextTable, ShortAndLongRecordsAgainstTheFieldList) {
    auto t = openDelimited("a,b,c\nd\ne,f,g,h\n", ",", "\n");
    ASSERT_EQ(t->loadFieldsFromFile(), 0);
    // Missing pieces are empty, pieces beyond the last field are ignored.
    EXPECT_EQ(readAll(*t), (Records{{"a", "b", "c"}, {"d", "", ""}, {"e", "f", "g"}}));
    t->close();
}

TEST_F(TextTable, LastRecordWithoutDelimiterIsRead) {
    auto t = openDelimited("a,1\nb,2", ",", "\n");
    ASSERT_EQ(t->loadFieldsFromFile(), 0);
    EXPECT_EQ(readAll(*t), (Records{{"a", "1"}, {"b", "2"}}));
    // It can be stepped back from, and the end stays the end.
    EXPECT_EQ(t->readNext(), -1);
    EXPECT_EQ(texts(*t), (Texts{"b", "2"}));
    EXPECT_EQ(t->readPrevious(), 0);
    EXPECT_EQ(texts(*t), (Texts{"a", "1"}));
    t->close();

    // A DOS end-of-file byte after the last delimiter is not a record.
    auto u = openDelimited("a,1\r\nb,2\r\n\x1A", ",", "\r\n");
    ASSERT_EQ(u->loadFieldsFromFile(), 0);
    EXPECT_EQ(readAll(*u), (Records{{"a", "1"}, {"b", "2"}}));
    u->close();
}

TEST_F(TextTable, EmptyRecordsAreRecordsAndNeverRepeat) {
    auto t = openDelimited("\n\nx\n", ",", "\n");
    t->addField("F", ftStrVar, 0, 0, nullptr);
    EXPECT_EQ(readAll(*t), (Records{{""}, {""}, {"x"}}));
    ASSERT_EQ(t->readPrevious(), 0);
    ASSERT_EQ(t->readPrevious(), 0);
    EXPECT_EQ(t->readPrevious(), -1);
    t->close();
}

TEST_F(TextTable, ReadPreviousStepsBackToTheFirstRecord) {
    auto t = openDelimited("r1\nr2\nr3\n", ",", "\n");
    ASSERT_EQ(t->loadFieldsFromFile(), 0);
    ASSERT_EQ(t->readFirst(), 0);
    ASSERT_EQ(t->readNext(), 0);
    ASSERT_EQ(t->readNext(), 0);
    EXPECT_EQ(texts(*t), Texts{"r3"});
    ASSERT_EQ(t->readPrevious(), 0);
    EXPECT_EQ(texts(*t), Texts{"r2"});
    ASSERT_EQ(t->readPrevious(), 0);
    EXPECT_EQ(texts(*t), Texts{"r1"});
    EXPECT_EQ(t->readPrevious(), -1);
    EXPECT_EQ(texts(*t), Texts{"r1"});
    ASSERT_EQ(t->readNext(), 0);
    EXPECT_EQ(texts(*t), Texts{"r2"});
    t->close();
}

// Records of random lengths over several windows, with a two-byte delimiter: reading
// backwards from the end gives every record forward reading gave, in reverse.
TEST_F(TextTable, BackwardReadingAcrossWindowRefills) {
    std::mt19937 random(7);
    std::string bytes;
    Records expected;
    for (int r = 0; r < 2400; ++r) {
        std::string a(size_t(random() % 90), char('a' + r % 26));
        // Now and then a record longer than a first fill reads (4 KiB), up to 20,000 bytes.
        const size_t tail = r % 97 == 50 ? 20000 : random() % 3 == 0 ? random() % 1500 : 0;
        std::string b = std::to_string(r) + std::string(tail, 'z');
        bytes += a + "|" + b + "\r\n";
        expected.push_back({a, b});  // a field keeps its whole text
    }
    ASSERT_GT(bytes.size(), 100u * TTextTable::kFirstFill);  // many fills
    auto t = openDelimited(bytes, "|", "\r\n");
    ASSERT_EQ(t->loadFieldsFromFile(), 0);
    ASSERT_EQ(readAll(*t), expected);
    EXPECT_EQ(readBackward(*t), expected);
    EXPECT_TRUE(capture_.messages.empty());
    t->close();
}

TEST_F(TextTable, DelimiterSplitAtTheEndOfTheWindow) {
    // A "##" whose two bytes a fill splits: the first fill from the file start, a fill
    // from the second record's start (at 4), one grown to 8 KiB from there, the whole window.
    const int first = TTextTable::kFirstFill;
    for (int x : {first - 5, first - 1, 2 * first - 1, TTextTable::kWindowSize - 5}) {
        SCOPED_TRACE(x);
        std::string bytes = "ab##" + std::string(size_t(x), 'x') + "##tail##";
        auto t = openDelimited(bytes, ",", "##");
        t->addField("F", ftStrVar, 0, 0, nullptr);
        Records all = readAll(*t);
        ASSERT_EQ(all.size(), 3u);
        EXPECT_EQ(all[0][0], "ab");
        // The whole piece, as far as a text holds (the rest is counted as cut).
        EXPECT_EQ(all[1][0].size(), std::min(size_t(x), size_t(kMaxTextValueLength)));
        EXPECT_EQ(all[2][0], "tail");
        EXPECT_EQ(readBackward(*t), all);
        t->close();
    }
}

TEST_F(TextTable, RecordLongerThanTheWindowIsAReadError) {
    std::string bytes = "short\n" + std::string(TTextTable::kWindowSize + 10, 'L') + "\nafter\n";
    auto t = openDelimited(bytes, ",", "\n");
    ASSERT_EQ(t->loadFieldsFromFile(), 0);
    ASSERT_EQ(t->readFirst(), 0);
    EXPECT_STREQ(t->readError(), "");
    EXPECT_EQ(t->readNext(), -1);
    // The message, the table's last error for its caller to say, says where the record
    // starts and how far its delimiter was looked for.
    EXPECT_EQ(capture_.all(), "");
    const std::string said = t->lastErrorMessage();
    EXPECT_EQ(said.rfind("Size of record exceeds buffer length: the record starting at byte 7 of ", 0), 0u) << said;
    EXPECT_NE(said.find("has no record delimiter within 1,048,576 bytes"), std::string::npos);
    EXPECT_EQ(t->readError(), said);
    EXPECT_TRUE(reportLastError(*t));
    EXPECT_EQ(capture_.messages, Texts{said});
    // Met again (a first pass, then the run), it is the same failure, said once, and is
    // still the read error.
    ASSERT_EQ(t->readFirst(), 0);
    EXPECT_EQ(t->readNext(), -1);
    EXPECT_TRUE(t->lastErrorSaid());
    EXPECT_FALSE(reportLastError(*t));
    EXPECT_EQ(capture_.messages.size(), 1u);
    EXPECT_EQ(t->readError(), said);
    // The current record is still the one before, and readFirst starts again cleanly.
    EXPECT_EQ(texts(*t), Texts{"short"});
    ASSERT_EQ(t->readFirst(), 0);
    EXPECT_STREQ(t->readError(), "");
    t->close();

    // Stepping back over such a record reports it too.
    auto u = openDelimited(std::string(TTextTable::kWindowSize + 10, 'L') + "\n", ",", "\n");
    u->addField("F", ftStrVar, 0, 0, nullptr);
    EXPECT_EQ(u->readFirst(), -1);
    u->close();
}

TEST_F(TextTable, EmptyDelimitersStayInsideTheWindow) {
    // No record delimiter: what the file holds is one last record.
    auto t = openDelimited("a,b\nc,d", ",", "");
    ASSERT_EQ(t->loadFieldsFromFile(), 0);
    EXPECT_EQ(readAll(*t), (Records{{"a", "b\nc", "d"}}));
    EXPECT_EQ(t->readPrevious(), -1);
    t->close();
    // No field delimiter: the record is one field.
    auto u = openDelimited("a,b\nc,d\n", "", "\n");
    ASSERT_EQ(u->loadFieldsFromFile(), 0);
    EXPECT_EQ(readAll(*u), (Records{{"a,b"}, {"c,d"}}));
    u->close();
    // Neither, over more than a window: one record too long, reported.
    auto v = openDelimited(std::string(3 * TTextTable::kWindowSize, 'q'), "", "");
    EXPECT_EQ(v->loadFieldsFromFile(), -1);
    EXPECT_EQ(v->lastErrorMessage().rfind("Size of record exceeds buffer length", 0), 0u);
    v->close();
}

TEST_F(TextTable, OpenAndReadStates) {
    TTextTable missing(path("missing.txt").c_str(), TSide::input);
    EXPECT_EQ(missing.open(), -1);
    EXPECT_EQ(lastErrorLines(missing), Texts{"File could not be opened"});
    EXPECT_EQ(capture_.all(), "");
    EXPECT_EQ(missing.readFirst(), -1);
    EXPECT_EQ(missing.readNext(), -1);
    EXPECT_EQ(missing.readPrevious(), -1);

    auto t = openDelimited("x\n", ",", "\n");
    EXPECT_EQ(t->open(), -1);  // already open: stays open
    EXPECT_EQ(t->isOpen(), 1);
    EXPECT_EQ(t->sampleLength(), 0);
    t->close();
    EXPECT_EQ(t->isOpen(), 0);
    auto e = openDelimited("", ",", "\n");
    EXPECT_EQ(e->readFirst(), -1);
    EXPECT_EQ(e->loadFieldsFromFile(), -1);
    e->close();
}

TEST_F(TextTable, AddFieldMapsEveryClassToAVariableTextType) {
    TTextTable t(path("x").c_str(), TSide::output);
    const int16_t requested[] = {55, 32, 24, 15, 1, 40};
    const int16_t stored[] = {ftNumVar, ftStrVar, ftTimeVar, ftDateVar, ftStrVar, ftNumVar};
    const char* mnemonics[] = {"N", "S", "T", "D", "S", "N"};
    for (int i = 0; i < 6; ++i) {
        ASSERT_EQ(t.addField("f", requested[i], 30, 2, nullptr), 0);
        EXPECT_EQ(t.field(i)->typeCode(), stored[i]);
        EXPECT_EQ(t.field(i)->length(), 0);
        EXPECT_EQ(t.field(i)->decimals(), 0);
        EXPECT_STREQ(t.field(i)->mnemonic(), mnemonics[i]);
        EXPECT_NE(t.field(i)->valueBuffer(), nullptr);  // an output field holds its own text
    }
    EXPECT_EQ(t.recordLength(), 0);
}

TEST_F(TextTable, WriteJoinsTextsWithTheDelimiters) {
    std::string out = path("out.txt");
    TTextTable t(out.c_str(), TSide::output);
    const uint8_t field[] = {'|', '|'}, record[] = {'#'};
    t.setFieldDelimiter(field, 2);
    t.setRecordDelimiter(record, 1);
    t.addField("A", ftStrVar, 0, 0, nullptr);
    t.addField("B", ftNumVar, 0, 0, nullptr);
    t.addField("C", ftStrVar, 0, 0, nullptr);
    EXPECT_EQ(t.writeRecord(), -1);  // not created yet
    ASSERT_EQ(t.create(), 0);
    setText(t, 0, "a");
    setText(t, 1, "1");
    setText(t, 2, "");
    ASSERT_EQ(t.writeRecord(), 0);
    t.field(1)->exclude();  // a field not in use is not written
    ASSERT_EQ(t.writeRecord(), 0);
    ASSERT_EQ(t.close(), 0);
    EXPECT_EQ(contents(out), "a||1||#a||#");

    TTextTable bad(path("no/such/dir/out.txt").c_str(), TSide::output);
    EXPECT_EQ(bad.create(), -1);
    EXPECT_TRUE(capture_.messages.empty());  // the caller reports it
}

TEST_F(TextTable, DriverSectionRoundTrip) {
    TTextTable t(path("x").c_str(), TSide::input);
    const uint8_t field[] = {'|', '|'}, record[] = {0x0D, 0x0A, 0x00};
    t.setFieldDelimiter(field, 2);
    t.setRecordDelimiter(record, 3);
    TDataFile file;
    ASSERT_EQ(file.open(path("section").c_str(), TDataFile::Mode::create), 0);
    ASSERT_EQ(t.writeDriverSection(file), 0);
    ASSERT_EQ(file.close(), 0);
    std::string bytes = contents(path("section"));
    ASSERT_EQ(bytes.size(), 68u);
    EXPECT_EQ(bytes.substr(0, 3), std::string("\r\n\0", 3));
    EXPECT_EQ(bytes.substr(32, 2), std::string("\x03\x00", 2));
    EXPECT_EQ(bytes.substr(34, 2), "||");
    EXPECT_EQ(bytes.substr(66, 2), std::string("\x02\x00", 2));

    TTextTable back(path("x").c_str(), TSide::input);
    ASSERT_EQ(file.open(path("section").c_str(), TDataFile::Mode::read), 0);
    ASSERT_EQ(back.readDriverSection(file), 0);
    file.close();
    EXPECT_EQ(back.recordDelimiterLength(), 3);
    EXPECT_EQ(std::memcmp(back.recordDelimiter(), record, 3), 0);
    EXPECT_EQ(back.fieldDelimiterLength(), 2);
    EXPECT_EQ(std::memcmp(back.fieldDelimiter(), field, 2), 0);

    // A length beyond 32 bytes, or a short section, is refused.
    bytes[32] = 33;
    write("corrupt", bytes);
    ASSERT_EQ(file.open(path("corrupt").c_str(), TDataFile::Mode::read), 0);
    EXPECT_EQ(back.readDriverSection(file), -1);
    EXPECT_NE(std::string(back.definitionError()), "");
    file.close();
    write("short", bytes.substr(0, 40));
    ASSERT_EQ(file.open(path("short").c_str(), TDataFile::Mode::read), 0);
    EXPECT_EQ(back.readDriverSection(file), -1);
    file.close();
}

TEST_F(TextTable, LayoutChangesRereadTheFirstRecord) {
    auto t = openDelimited("a,b\nc,d\n", ",", "\n");
    ASSERT_EQ(t->loadFieldsFromFile(), 0);
    ASSERT_EQ(t->readFirst(), 0);
    ASSERT_EQ(t->readNext(), 0);
    t->moveField(0, +1);
    EXPECT_EQ(t->field(0)->name(), std::string("Field 2"));
    EXPECT_EQ(texts(*t), (Texts{"a", "b"}));  // the first record again, pieces in list order
    EXPECT_EQ(t->loadSample(), 0);
    t->close();
}

}  // namespace

// A CR LF record delimiter on input also ends a record at a bare LF (files made on Linux,
// or edited there), never reading the whole file as one record; both directions agree,
// and the delimiter saved in a definition stays CR LF.
TEST_F(TextTable, CrLfDelimiterAlsoEndsRecordsAtABareLf) {
    struct Case {
        const char* bytes;
        Records records;
    } cases[] = {
        {"a,b\nc,d\n", {{"a", "b"}, {"c", "d"}}},
        {"a,b\r\nc,d\ne,f\r\n", {{"a", "b"}, {"c", "d"}, {"e", "f"}}},
        {"a,b\nc,d", {{"a", "b"}, {"c", "d"}}},
        {"a,\r\n,b\r\n", {{"a", ""}, {"", "b"}}},
        // A CR that does not come before the LF is text.
        {"a\r,b\nc,\rd\n", {{"a\r", "b"}, {"c", "\rd"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        auto t = openDelimited(c.bytes, ",", "\r\n");
        ASSERT_EQ(t->loadFieldsFromFile(), 0);
        ASSERT_EQ(t->fieldCount(), 2);
        EXPECT_EQ(readAll(*t), c.records);
        Records back;
        for (int16_t s = t->readPrevious(); s == 0; s = t->readPrevious()) back.insert(back.begin(), texts(*t));
        back.push_back(c.records.back());
        EXPECT_EQ(back, c.records);
        EXPECT_EQ(t->recordDelimiterLength(), 2);
        EXPECT_EQ(std::memcmp(t->recordDelimiter(), "\r\n", 2), 0);
        t->close();
    }
}
