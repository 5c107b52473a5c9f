// Comma and tab tables: record delimiter detection, quoted pieces on input, quoting on
// output, write -> read round trips and backward reading over quoted line ends.
#include "drivers/text/comma_table.h"

#include <random>

#include "drivers/text/delimited_table.h"
#include "drivers/text/tab_table.h"
#include "text_fixture.h"
#include "types/field_types.h"

namespace {

class CommaTable : public TTextFixture {
protected:
    template <class Table>
    std::unique_ptr<Table> openInput(const std::string& bytes) {
        auto t = std::make_unique<Table>(write("in.txt", bytes).c_str(), TSide::input);
        EXPECT_EQ(t->open(), 0);
        return t;
    }
    static std::string delimiter(const TTextTable& t) {
        return std::string(reinterpret_cast<const char*>(t.recordDelimiter()), size_t(t.recordDelimiterLength()));
    }
};

TEST_F(CommaTable, RecordDelimiterDetection) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string delimiter;
    };
    const std::vector<Case> cases = {
        {"CR LF", "a,b\r\nc\r\n", "\r\n"},
        {"LF only", "a,b\nc\n", "\n"},
        {"CR only", "a,b\rc\r", "\r"},
        {"first CR without LF wins", "a\rb\r\nc\r\n", "\r"},
        {"CR as the last sample byte, LF after it", std::string(4095, 'x') + "\r\n", "\r\n"},
        {"CR as the last byte of the file", std::string(4095, 'x') + "\r", "\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TCommaTable t(write("d.csv", c.bytes).c_str(), TSide::input);
        EXPECT_EQ(delimiter(t), c.delimiter);
        EXPECT_EQ(t.fileType(), fileComma);
    }
    EXPECT_TRUE(capture_.messages.empty());

    TCommaTable none(write("none.csv", "a,b,c").c_str(), TSide::input);
    EXPECT_EQ(none.recordDelimiterLength(), 0);
    EXPECT_EQ(capture_.messages, Texts{"The specified file does not use a standard record delimiter.\n"});
    // The one line is still read, as a last record without delimiter.
    ASSERT_EQ(none.open(), 0);
    ASSERT_EQ(none.loadFieldsFromFile(), 0);
    EXPECT_EQ(readAll(none), (Records{{"a", "b", "c"}}));
    none.close();

    TCommaTable missing(path("missing.csv").c_str(), TSide::input);  // silent until open
    EXPECT_EQ(capture_.messages.size(), 1u);
    EXPECT_EQ(missing.open(), -1);

    TCommaTable output(path("out.csv").c_str(), TSide::output);
    EXPECT_EQ(delimiter(output), "\r\n");
    TTabTable tab(write("t.tsv", "a\tb\n").c_str(), TSide::input);
    EXPECT_EQ(delimiter(tab), "\n");
    EXPECT_EQ(tab.fileType(), fileTab);
    EXPECT_EQ(tab.fieldDelimiterLength(), 1);
    EXPECT_EQ(tab.fieldDelimiter()[0], '\t');
    // Comma and tab delimiters are fixed.
    const uint8_t bar = '|';
    tab.setFieldDelimiter(&bar, 1);
    tab.setRecordDelimiter(&bar, 1);
    EXPECT_EQ(tab.fieldDelimiter()[0], '\t');
    EXPECT_EQ(delimiter(tab), "\n");
}

// A line of 5,000 bytes, a quoted comma inside, is one record whichever line end the
// file uses, read forwards and back.
TEST_F(CommaTable, LinesLongerThan4096BytesAreOneRecordEach) {
    const std::string text = std::string(2500, 'x') + "," + std::string(2500, 'y');
    for (const std::string eol : {"\r\n", "\n"}) {
        SCOPED_TRACE(eol == "\n" ? "LF" : "CR LF");
        auto t = openInput<TCommaTable>("a,\"" + text + "\",b" + eol + "c,d,e" + eol);
        EXPECT_EQ(delimiter(*t), eol);
        ASSERT_EQ(t->loadFieldsFromFile(), 0);
        ASSERT_EQ(t->fieldCount(), 3);
        Records forward = readAll(*t);
        ASSERT_EQ(forward.size(), 2u);
        EXPECT_EQ(forward[0][0], "a");
        EXPECT_EQ(text.rfind(forward[0][1], 0), 0u);  // the text, or as much as a value holds
        EXPECT_EQ(forward[0][2], "b");
        EXPECT_EQ(forward[1], (Texts{"c", "d", "e"}));
        EXPECT_EQ(readBackward(*t), forward);
        EXPECT_TRUE(capture_.messages.empty());
        t->close();
    }
}

TEST_F(CommaTable, DefaultFieldsAndShortRecord) {
    auto t = openInput<TCommaTable>("a,b,c\r\nd,e\r\n");
    ASSERT_EQ(t->loadFieldsFromFile(), 0);
    ASSERT_EQ(t->fieldCount(), 3);
    EXPECT_EQ(t->field(2)->name(), std::string("Field 3"));
    EXPECT_EQ(t->field(2)->typeCode(), ftStrVar);
    EXPECT_EQ(readAll(*t), (Records{{"a", "b", "c"}, {"d", "e", ""}}));
    t->close();
}

TEST_F(CommaTable, QuotedPieces) {
    struct Case {
        const char* what;
        std::string line;
        Texts pieces;
    };
    const std::vector<Case> cases = {
        {"comma inside quotes", "\"Smith, John\",x", {"Smith, John", "x"}},
        {"two quotes are empty", "\"\",x", {"", "x"}},
        {"doubled quote stands for one", "\"say \"\"hi\"\"\",\"\"\"\"", {"say \"hi\"", "\""}},
        {"unquoted piece keeps its quotes", "5\" pipe,a\"b", {"5\" pipe", "a\"b"}},
        {"bytes after the closing quote follow", "\"ab\"c,d", {"abc", "d"}},
        {"space before the quote: not quoted", " \"a\",b", {" \"a\"", "b"}},
        {"line end inside quotes", "\"one\r\ntwo\",z", {"one\r\ntwo", "z"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto t = openInput<TCommaTable>(c.line + "\r\nlast\r\n");
        for (size_t i = 0; i < c.pieces.size(); ++i) t->addField("F", ftStrVar, 0, 0, nullptr);
        ASSERT_EQ(t->readFirst(), 0);
        EXPECT_EQ(texts(*t), c.pieces);
        ASSERT_EQ(t->readNext(), 0);
        EXPECT_EQ(texts(*t)[0], "last");
        t->close();
    }
    // A quote that never closes is a file cut short: the record it starts is not read, and
    // the read error says where the quote is, never a last record swallowing the rest.
    for (const auto& [bytes, said] : std::vector<std::pair<std::string, std::string>>{
             {"x,y\r\na,\"open, still\r\nmore\r\n", "the quote at byte 8 never closes, and the last 22 bytes"},
             {"x,y\r\na,\"", "the quote at byte 8 never closes, and the last 3 bytes"}}) {
        auto t = openInput<TCommaTable>(bytes);
        t->addField("F", ftStrVar, 0, 0, nullptr);
        t->addField("F", ftStrVar, 0, 0, nullptr);
        EXPECT_EQ(readAll(*t), (Records{{"x", "y"}}));
        EXPECT_NE(std::string(t->readError()).find("The file ends inside a quoted value: " + said), std::string::npos)
            << t->readError();
        t->close();
    }
    // The default field list counts quoted pieces as one.
    auto t = openInput<TCommaTable>("\"Smith, John\",\"a\r\nb\",3\r\n");
    ASSERT_EQ(t->loadFieldsFromFile(), 0);
    EXPECT_EQ(t->fieldCount(), 3);
    t->close();
    // Tab input loses its quotes too.
    auto tab = openInput<TTabTable>("\"a\tb\"\tc\n");
    ASSERT_EQ(tab->loadFieldsFromFile(), 0);
    EXPECT_EQ(readAll(*tab), (Records{{"a\tb", "c"}}));
    tab->close();
}

TEST_F(CommaTable, CommaOutputQuotesTexts) {
    std::string out = path("out.csv");
    TCommaTable t(out.c_str(), TSide::output);
    t.addField("Name", ftStrVar, 0, 0, nullptr);
    t.addField("Count", ftNumVar, 0, 0, nullptr);
    ASSERT_EQ(t.create(), 0);
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"ab", "12"}, {"", ""}, {"say \"hi\"", "1,234"}, {"x", "\"7"}};
    for (const auto& [name, count] : rows) {
        setText(t, 0, name);
        setText(t, 1, count);
        ASSERT_EQ(t.writeRecord(), 0);
    }
    ASSERT_EQ(t.close(), 0);
    EXPECT_EQ(contents(out),
              "\"ab\",12\r\n"
              "\"\",\r\n"
              "\"say \"\"hi\"\"\",\"1,234\"\r\n"
              "\"x\",\"\"\"7\"\r\n");
}

TEST_F(CommaTable, TabOutputIsBareUnlessItWouldNotReadBack) {
    std::string out = path("out.tsv");
    TTabTable t(out.c_str(), TSide::output);
    t.addField("A", ftStrVar, 0, 0, nullptr);
    t.addField("B", ftNumVar, 0, 0, nullptr);
    ASSERT_EQ(t.create(), 0);
    setText(t, 0, "ab");
    setText(t, 1, "12");
    ASSERT_EQ(t.writeRecord(), 0);
    setText(t, 0, "in\"side");
    setText(t, 1, "a\tb");
    ASSERT_EQ(t.writeRecord(), 0);
    setText(t, 0, "\"lead");
    setText(t, 1, "");
    ASSERT_EQ(t.writeRecord(), 0);
    ASSERT_EQ(t.close(), 0);
    EXPECT_EQ(contents(out), "ab\t12\r\nin\"side\t\"a\tb\"\r\n\"\"\"lead\"\t\r\n");
}

// "ASCII Delimited" output keeps texts bare, except one that holds a delimiter byte (which
// would shift every later field of its record), a line end, or begins with a quote.
TEST_F(CommaTable, DelimitedOutputQuotesOnlyWhatWouldNotReadBack) {
    std::string out = path("out.txt");
    TDelimitedTable t(out.c_str(), TSide::output);
    t.setFieldDelimiter(reinterpret_cast<const uint8_t*>(","), 1);
    t.setRecordDelimiter(reinterpret_cast<const uint8_t*>("\r\n"), 2);
    t.addField("A", ftStrVar, 0, 0, nullptr);
    t.addField("B", ftNumVar, 0, 0, nullptr);
    ASSERT_EQ(t.create(), 0);
    for (auto [a, b] : {std::pair{"12 Elm Cres, S.E.", "1"}, {"in\"side", "2"}, {"\"lead", ""}, {"a\nb", "3"}}) {
        setText(t, 0, a);
        setText(t, 1, b);
        ASSERT_EQ(t.writeRecord(), 0);
    }
    ASSERT_EQ(t.close(), 0);
    EXPECT_EQ(contents(out), "\"12 Elm Cres, S.E.\",1\r\nin\"side,2\r\n\"\"\"lead\",\r\n\"a\nb\",3\r\n");
}

// Numbers are measured and tested for bytes that need quotes eight at a time: a trigger
// byte at any place of a text of any length (up to the 255 a value buffer holds) still
// makes it quoted, and nothing else does, whatever an earlier longer text left behind
// its terminator.
TEST_F(CommaTable, NumberQuotedWhereverItsTriggerByteFalls) {
    std::string out = path("out.csv");
    TCommaTable t(out.c_str(), TSide::output);
    t.addField("N", ftNumVar, 0, 0, nullptr);
    ASSERT_EQ(t.create(), 0);
    std::string expected;
    std::vector<size_t> lengths;
    for (size_t length = 1; length <= 26; ++length) lengths.push_back(length);
    for (size_t length = 245; length <= 255; ++length) lengths.push_back(length);
    for (size_t length : lengths) {
        setText(t, 0, std::string(255, ','));  // stale bytes after the next terminator
        ASSERT_EQ(t.writeRecord(), 0);
        expected += "\"" + std::string(255, ',') + "\"\r\n";
        std::string plain(length, '7');
        plain[0] = '-';  // bytes next to the triggers in value: '-' 0x2D, ',' 0x2C
        setText(t, 0, plain);
        ASSERT_EQ(t.writeRecord(), 0);
        expected += plain + "\r\n";
        for (size_t at = length > 40 ? length - 20 : 0; at < length; ++at)
            for (char trigger : {',', '\r', '\n'}) {
                std::string text = plain;
                text[at] = trigger;
                setText(t, 0, text);
                ASSERT_EQ(t.writeRecord(), 0);
                expected += "\"" + text + "\"\r\n";
            }
    }
    ASSERT_EQ(t.close(), 0);
    EXPECT_EQ(contents(out), expected);
}

// A record is built in place when the file's buffer can hold the most its fields can
// make, else field by field: both give the same bytes, quotes doubled wherever they fall
// in texts up to the 255 bytes a value buffer holds.
TEST_F(CommaTable, WideAndNarrowRecordsQuoteAlike) {
    auto quoted = [](const std::string& text) {
        std::string q = "\"";
        for (char c : text) q += c == '"' ? std::string("\"\"") : std::string(1, c);
        return q + "\"";
    };
    std::vector<std::string> texts;
    for (size_t length : {0, 1, 15, 16, 17, 40, 254, 255}) {
        std::string text(length, 'a');
        for (size_t at = 0; at < length; at += 7) text[at] = '"';
        texts.push_back(text);
        texts.push_back(std::string(length, 'b'));
    }
    for (int fields : {3, 120}) {
        SCOPED_TRACE(fields);
        std::string out = path("wide.csv");
        TCommaTable t(out.c_str(), TSide::output);
        for (int f = 0; f < fields; ++f) t.addField("F", ftStrVar, 0, 0, nullptr);
        ASSERT_EQ(t.create(), 0);
        std::string expected;
        for (size_t r = 0; r < texts.size(); ++r) {
            for (int f = 0; f < fields; ++f) {
                const std::string& text = texts[(r + size_t(f)) % texts.size()];
                setText(t, f, text);
                expected += (f ? "," : "") + quoted(text);
            }
            ASSERT_EQ(t.writeRecord(), 0);
            expected += "\r\n";
        }
        ASSERT_EQ(t.close(), 0);
        EXPECT_EQ(contents(out), expected);
    }
}

// Texts up to the longest a value holds are written whole, quotes doubled, also where the
// quoted text is longer than the file's buffer takes at a time.
TEST_F(CommaTable, LongTextsAreWrittenWhole) {
    std::string out = path("long.csv");
    TCommaTable t(out.c_str(), TSide::output);
    uint8_t piece[1] = {0};
    for (int f = 0; f < 3; ++f) {
        t.addField("F", ftStrVar, 0, 0, nullptr);
        t.field(f)->converter()->setSide(0, piece, ftStrVar, 0, 0);  // a text source: room for the longest
    }
    ASSERT_EQ(t.field(0)->valueRoom(), kMaxTextValueLength);
    ASSERT_EQ(t.create(), 0);
    std::string expected;
    for (size_t length : {size_t(256), size_t(1000), size_t(20000), size_t(40000), size_t(kMaxTextValueLength)}) {
        std::string text(length, 'a'), bare(length, 'b');
        for (size_t at = 0; at < length; at += 7) text[at] = '"';
        std::string quoted = "\"";
        for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
        setText(t, 0, text);
        setText(t, 1, bare);
        setText(t, 2, "x");
        ASSERT_EQ(t.writeRecord(), 0);
        expected += quoted + "\",\"" + bare + "\",\"x\"\r\n";
    }
    ASSERT_EQ(t.close(), 0);
    EXPECT_TRUE(contents(out) == expected) << "the long records differ";
}

// Whatever the texts hold, what a comma or tab table writes reads back unchanged.
template <class Table>
void roundTrip(CommaTable& fixture, const std::string& name, const Records& rows,
               void (*configure)(TTextTable&) = nullptr) {
    std::string file = fixture.write(name, "");
    {
        Table out(file.c_str(), TSide::output);
        if (configure) configure(out);
        for (size_t i = 0; i < rows[0].size(); ++i) out.addField("F", i % 2 ? ftNumVar : ftStrVar, 0, 0, nullptr);
        ASSERT_EQ(out.create(), 0);
        for (const Texts& row : rows) {
            for (size_t i = 0; i < row.size(); ++i) TTextFixture::setText(out, int(i), row[i]);
            ASSERT_EQ(out.writeRecord(), 0);
        }
        ASSERT_EQ(out.close(), 0);
    }
    Table in(file.c_str(), TSide::input);
    if (configure) configure(in);
    ASSERT_EQ(in.open(), 0);
    ASSERT_EQ(in.loadFieldsFromFile(), 0);
    ASSERT_EQ(in.fieldCount(), int(rows[0].size()));
    EXPECT_EQ(TTextFixture::readAll(in), rows);
    EXPECT_EQ(TTextFixture::readBackward(in), rows);
    in.close();
}

TEST_F(CommaTable, WriteReadRoundTrips) {
    std::mt19937 random(11);
    const std::string alphabet = "ab, \"\t\r\n;x1";
    Records rows = {{"plain", "12", "", "\"", "a,b", "line\r\nend"}, {"\"\"", ",", "\t", "\r", "\n", " "}};
    for (int r = 0; r < 300; ++r) {
        Texts row;
        for (int f = 0; f < 6; ++f) {
            std::string text;
            size_t n = random() % (r % 10 == 0 ? 200 : 12);
            for (size_t i = 0; i < n; ++i) text += alphabet[random() % alphabet.size()];
            row.push_back(text);
        }
        rows.push_back(row);
    }
    {
        SCOPED_TRACE("comma");
        roundTrip<TCommaTable>(*this, "round.csv", rows);
    }
    {
        SCOPED_TRACE("tab");
        roundTrip<TTabTable>(*this, "round.tsv", rows);
    }
    // The user's delimiters, one byte and several, bytes the texts also hold.
    {
        SCOPED_TRACE("delimited ; CR LF");
        roundTrip<TDelimitedTable>(*this, "round1.txt", rows, [](TTextTable& t) {
            t.setFieldDelimiter(reinterpret_cast<const uint8_t*>(";"), 1);
            t.setRecordDelimiter(reinterpret_cast<const uint8_t*>("\r\n"), 2);
        });
    }
    {
        SCOPED_TRACE("delimited ab LF");
        roundTrip<TDelimitedTable>(*this, "round2.txt", rows, [](TTextTable& t) {
            t.setFieldDelimiter(reinterpret_cast<const uint8_t*>("ab"), 2);
            t.setRecordDelimiter(reinterpret_cast<const uint8_t*>("\n"), 1);
        });
    }
    EXPECT_TRUE(capture_.messages.empty());
}

// Quoted line ends and stray quotes over many windows: backward reading finds exactly
// the records forward reading found.
TEST_F(CommaTable, BackwardReadingOverQuotedLineEnds) {
    std::mt19937 random(3);
    std::string bytes;
    Records expected;
    for (int r = 0; r < 600; ++r) {
        std::string id = std::to_string(r);
        std::string note;
        switch (r % 5) {
            case 0:
                note = "\"multi\r\nline\r\n" + std::string(size_t(random() % 300), 'm') + "\"";
                break;
            case 1:
                note = "12\" pipe";
                break;  // an unquoted piece with a stray quote
            case 2:
                note = "\"quoted \"\"x\"\"\"";
                break;
            case 3:
                note = std::string(size_t(random() % 700), 'p');
                break;
            default:
                note = "\"\r\n\"";
                break;
        }
        bytes += id + "," + note + "\r\n";
    }
    auto t = openInput<TCommaTable>(bytes);
    ASSERT_EQ(t->loadFieldsFromFile(), 0);
    ASSERT_EQ(t->fieldCount(), 2);
    expected = readAll(*t);
    ASSERT_EQ(expected.size(), 600u);
    EXPECT_EQ(expected[0][1], "multi\r\nline\r\n" + expected[0][1].substr(13));
    EXPECT_EQ(expected[1][1], "12\" pipe");
    EXPECT_EQ(expected[599][0], "599");
    EXPECT_EQ(readBackward(*t), expected);
    EXPECT_TRUE(capture_.messages.empty());
    t->close();
}

// Records of every kind of piece, more and fewer of them than the fields, over many
// windows: each field gets the text its piece was made from, read forwards and back,
// with either line end, comma or tab, and a last record with or without its line end.
TEST_F(CommaTable, GeneratedRecordsSplitAsTheyWereMade) {
    constexpr int kFields = 4;
    for (const char separator : {',', '\t'})
        for (const std::string eol : {"\r\n", "\n"})
            for (const bool endsWithEol : {true, false}) {
                SCOPED_TRACE(std::string(separator == ',' ? "comma" : "tab") + (eol == "\n" ? " LF" : " CR LF") +
                             (endsWithEol ? "" : ", no last line end"));
                std::mt19937 random(11);
                std::string bytes;
                Records expected;
                for (int r = 0; r < 1500; ++r) {
                    const int pieces = 1 + int(random() % (kFields + 2));
                    Texts values(kFields);
                    for (int i = 0; i < pieces; ++i) {
                        std::string piece, value;
                        switch (random() % 6) {
                            case 0:  // plain, a stray quote inside
                                value = piece = "v" + std::to_string(random() % 1000) + (random() % 2 ? "\"x" : "");
                                break;
                            case 1:  // quoted, the separator and a line end inside
                                value = std::string("a") + separator + "b" + eol + "c";
                                piece = "\"" + value + "\"";
                                break;
                            case 2:  // doubled quotes
                                value = "say \"" + std::to_string(r) + "\"";
                                piece = "\"say \"\"" + std::to_string(r) + "\"\"\"";
                                break;
                            case 3:  // bytes after the closing quote
                                value = "ab" + std::to_string(r);
                                piece = "\"ab\"" + std::to_string(r);
                                break;
                            case 4:  // long enough to cross windows often
                                value = piece = std::string(size_t(random() % 900), 'L');
                                break;
                            default:  // empty, or an empty quoted text
                                piece = random() % 2 ? "\"\"" : "";
                                break;
                        }
                        bytes += (i ? std::string(1, separator) : std::string()) + piece;
                        if (i < kFields) values[size_t(i)] = value;
                    }
                    bytes += eol;
                    expected.push_back(values);
                }
                if (!endsWithEol) bytes.resize(bytes.size() - eol.size());
                auto t = separator == ',' ? std::unique_ptr<TTextTable>(openInput<TCommaTable>(bytes))
                                          : std::unique_ptr<TTextTable>(openInput<TTabTable>(bytes));
                for (int i = 0; i < kFields; ++i) t->addField("F", ftStrVar, 0, 0, nullptr);
                const Records forward = readAll(*t);
                ASSERT_EQ(forward.size(), expected.size());
                for (size_t r = 0; r < expected.size(); ++r) ASSERT_EQ(forward[r], expected[r]) << "record " << r;
                EXPECT_EQ(readBackward(*t), expected);
                t->close();
            }
}

// Past a thousand windows the table keeps fewer record starts to read forward from;
// stepping back stays exact.
TEST_F(CommaTable, BackwardReadingInALargeFile) {
    std::string bytes;
    for (int r = 0; bytes.size() < 1500u * TTextTable::kFirstFill; ++r)
        bytes += std::to_string(r) + ",\"note\r\n" + std::to_string(r % 97) + "\",x\r\n";
    auto t = openInput<TCommaTable>(bytes);
    ASSERT_EQ(t->loadFieldsFromFile(), 0);
    std::vector<int64_t> offsets;
    for (int r = t->readFirst(); r == 0; r = t->readNext()) offsets.push_back(t->recordOffset());
    for (size_t i = offsets.size() - 1; i + 3000 > offsets.size(); --i) {
        ASSERT_EQ(t->recordOffset(), offsets[i]);
        ASSERT_EQ(t->readPrevious(), 0);
    }
    EXPECT_EQ(t->recordOffset(), offsets[offsets.size() - 3000]);
    EXPECT_EQ(texts(*t)[0], std::to_string(offsets.size() - 3000));
    t->close();
}

TEST_F(CommaTable, DriverSectionRestoresTheStoredDelimiters) {
    TCommaTable source(write("lf.csv", "a\nb\n").c_str(), TSide::input);
    TDataFile file;
    ASSERT_EQ(file.open(path("section").c_str(), TDataFile::Mode::create), 0);
    ASSERT_EQ(source.writeDriverSection(file), 0);
    file.close();
    // A table made for a CR LF file takes the LF of the definition, not a fresh detection.
    TTabTable restored(write("crlf.csv", "a\r\n").c_str(), TSide::input);
    ASSERT_EQ(file.open(path("section").c_str(), TDataFile::Mode::read), 0);
    ASSERT_EQ(restored.readDriverSection(file), 0);
    file.close();
    EXPECT_EQ(delimiter(restored), "\n");
    EXPECT_EQ(restored.fieldDelimiter()[0], ',');
}

// One table opened again and again, as the screen does when it browses an input, runs a
// transfer and moves to another file: each open reads the file as it is then, its names
// row found again, whatever the previous file, a failed open or a read error left.
TEST_F(CommaTable, ReopenedTableReadsTheFileAsItIsNow) {
    const std::string file = path("in.csv");
    TCommaTable t(write("in.csv", "id,name\r\n1,a\r\n2,b\r\n").c_str(), TSide::input);
    t.setNamesRow(true);
    ASSERT_EQ(t.open(), 0);
    ASSERT_EQ(t.loadFieldsFromFile(), 0);
    EXPECT_EQ(t.field(1)->name(), std::string("name"));
    const Records first{{"1", "a"}, {"2", "b"}};
    EXPECT_EQ(readAll(t), first);
    t.close();

    struct Step {
        const char* what;
        std::string bytes;  // the file's bytes before the open; empty: no file
        Records records;
        std::string readError;
    };
    const std::vector<Step> steps = {
        {"the same file again", "id,name\r\n1,a\r\n2,b\r\n", first, ""},
        {"a longer names row", "code,label\r\n7,q\r\n8,r\r\n", {{"7", "q"}, {"8", "r"}}, ""},
        {"a shorter one", "c,d\r\n9,s\r\n", {{"9", "s"}}, ""},
        {"no file", "", {}, ""},
        {"after the failed open", "id,name\r\n1,a\r\n2,b\r\n", first, ""},
        {"a quote left open", "k,v\r\n3,\"open\r\n", {}, "The file ends inside a quoted value"},
        {"after the read error", "key,value\r\n4,t\r\n", {{"4", "t"}}, ""},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        std::filesystem::remove(file);
        if (s.bytes.empty()) {
            EXPECT_EQ(t.open(), -1);
            continue;
        }
        write("in.csv", s.bytes);
        ASSERT_EQ(t.open(), 0);
        EXPECT_EQ(readAll(t), s.records);
        EXPECT_EQ(std::string(t.readError()).rfind(s.readError, 0), 0u) << t.readError();
        EXPECT_EQ(t.headerLength(), 0);
        t.close();
    }
}

}  // namespace
