// TRBaseTable: databases written and read back, the schema's bytes, table choice and
// columns of hand-made schemas, notes, dates, broken record chains, definition files.
#include "drivers/rbase/rbase_table.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/conversion.h"
#include "core/data_file.h"
#include "drivers/rbase/rbase_fixture.h"
#include "drivers/rbase/rbase_schema.h"
#include "drivers/registry.h"
#include "support/table_error.h"
#include "types/byte_order.h"
#include "types/field_types.h"

namespace {

using RBaseTable = TRBaseFixture;

void putField(TTableField* f, const std::string& bytes) {
    ASSERT_LE(bytes.size(), size_t(f->length())) << f->name();
    std::memcpy(f->data(), bytes.data(), bytes.size());
}

void putNote(TTableField* f, const std::string& text) {
    ASSERT_NE(f->valueBuffer(), nullptr) << f->name();
    f->setValueText(text.data(), int32_t(text.size()));
}

std::string fieldBytes(const TTableField* f) {
    return std::string(reinterpret_cast<const char*>(f->data()), size_t(f->length()));
}

std::string le32s(uint32_t v) {
    return TBytes().u32(v).s;
}

// A note read back: its text up to its first zero byte.
std::string noteText(const TTableField* f) {
    return std::string(fieldBytes(f).c_str());
}

}  // namespace

// Every column type written by Korvane reads back through the driver to the same bytes.
TEST_F(RBaseTable, DatabaseReadsBackToTheSameRecords) {
    TRBaseTable out((path("shop") + ":ITEMS").c_str(), nullptr, TSide::output);
    ASSERT_EQ(out.addField("Item No", ftInt32, 4, 0, nullptr), 0);
    out.addField("Price", ftFloat, 4, 0, nullptr);
    out.addField("Name", ftStrPadded, 15, 0, nullptr);
    out.addField("Sold", ftDateLong, 4, 0, nullptr);
    out.addField("At", ftTimeLong, 4, 0, nullptr);
    out.addField("Total", ftCurrency, 8, 0, nullptr);
    out.addField("Ratio", ftDouble, 8, 0, nullptr);
    out.addField("Remark", ftStrVar, 30, 0, nullptr);
    ASSERT_EQ(out.create(), 0);
    struct Row {
        std::string fixed[7];
        std::string note;
    };
    std::vector<Row> rows;
    for (int i = 0; i < 3; ++i) {
        Row r;
        r.fixed[0] = le32s(uint32_t(1000 + i));
        r.fixed[1] = std::string("\x00\x00\xc0\x3f", 4);
        r.fixed[2] = std::string("Bolt ") + char('A' + i) + std::string(10, ' ');
        r.fixed[3] = le32s(uint32_t(727000 + i));
        r.fixed[4] = std::string("\x1e\x0c\x00\x2a", 4);
        r.fixed[5] = std::string("\x10\x27\0\0\0\0\0\0", 8);
        r.fixed[6] = std::string("\0\0\0\0\0\0\xf0\x3f", 8);
        r.note = i == 1 ? "" : std::string(size_t(7 + 60 * i), char('a' + i));
        for (int k = 0; k < 7; ++k) putField(out.field(k), r.fixed[k]);
        putNote(out.field(7), r.note);
        ASSERT_EQ(out.writeRecord(), 0);
        rows.push_back(r);
    }
    ASSERT_EQ(out.close(), 0);

    TRBaseTable in(path("SHOP2.RBF").c_str(), "items", TSide::input);  // the table is found whatever its case
    ASSERT_EQ(in.open(), 0);
    ASSERT_EQ(in.loadFieldsFromFile(), 0);
    ASSERT_EQ(in.fieldCount(), 8);
    const char* names[] = {"Item_No", "Price", "Name", "Sold", "At", "Total", "Ratio", "Remark"};
    const int16_t codes[] = {ftInt32, ftFloat, ftStrPadded, ftDateLong, ftTimeLong, ftCurrency, ftDouble, ftStrVar};
    const char* mnemonics[] = {"BI", "BR", "A", "D", "T", "C", "BD", "N"};
    for (int k = 0; k < 8; ++k) {
        EXPECT_STREQ(in.field(k)->name(), names[k]);
        EXPECT_EQ(in.field(k)->typeCode(), codes[k]) << names[k];
        EXPECT_STREQ(in.field(k)->mnemonic(), mnemonics[k]);
    }
    auto expectRow = [&](const Row& r) {
        for (int k = 0; k < 7; ++k) EXPECT_EQ(fieldBytes(in.field(k)), r.fixed[k]) << names[k];
        EXPECT_EQ(noteText(in.field(7)), r.note);
    };
    ASSERT_EQ(in.readFirst(), 0);
    expectRow(rows[0]);
    EXPECT_EQ(in.readPrevious(), -1);
    ASSERT_EQ(in.readNext(), 0);
    expectRow(rows[1]);
    ASSERT_EQ(in.readNext(), 0);
    expectRow(rows[2]);
    EXPECT_EQ(in.readNext(), -1);
    EXPECT_STREQ(in.readError(), "");
    ASSERT_EQ(in.readPrevious(), 0);
    expectRow(rows[1]);
    EXPECT_EQ(in.open(), -1);  // already open
    in.close();
    // A second open starts again from the first record.
    ASSERT_EQ(in.open(), 0);
    ASSERT_EQ(in.readFirst(), 0);
    expectRow(rows[0]);
    in.close();
}

// The schema as create and close leave it, byte for byte, and the chained data records.
TEST_F(RBaseTable, SchemaAndRecordsHaveTheirExactBytes) {
    TRBaseTable out((path("db") + ":ITEMS").c_str(), nullptr, TSide::output);
    out.addField("Count", ftInt32, 4, 0, nullptr);
    out.addField("Name", ftStrPadded, 15, 0, nullptr);
    out.addField("Sold", ftDateLong, 4, 0, nullptr);
    out.addField("Remark", ftStrVar, 30, 0, nullptr);
    ASSERT_EQ(out.create(), 0);
    // The date is set once, as for a field filled before the run: every record must hold
    // the same stored date, not one raised again per record.
    putField(out.field(2), le32s(0));
    putField(out.field(1), std::string(16, ' '));
    for (int i = 0; i < 3; ++i) {
        putField(out.field(0), le32s(uint32_t(i + 1)));
        putNote(out.field(3), i == 0 ? "ab" : "hello");
        ASSERT_EQ(out.writeRecord(), 0);
    }
    ASSERT_EQ(out.close(), 0);

    // Records: 28 bytes of fixed parts, then the note (stored length at least 4, even room).
    const std::string data = read(path("DB2.RBF"));
    const int pos2 = 1 + 10 + 32, pos3 = pos2 + 10 + 34;
    ASSERT_EQ(data.size(), size_t(pos3 - 1 + 10 + 34));
    struct Rec {
        int at, next, previous, length, noteLength;
        std::string note;
    } recs[] = {{1, pos2, 0, 32, 4, std::string("ab\0\0", 4)},
                {pos2, pos3, 1, 34, 5, std::string("hello\0", 6)},
                {pos3, 0, pos2, 34, 5, std::string("hello\0", 6)}};
    for (const Rec& r : recs) {
        size_t o = size_t(r.at - 1);
        EXPECT_EQ(int(le32(data, o)), r.next) << r.at;
        EXPECT_EQ(int(le32(data, o + 4)), r.previous) << r.at;
        EXPECT_EQ(le16(data, o + 8), r.length) << r.at;
        EXPECT_EQ(le32(data, o + 10 + 20), uint32_t(rbase::kDateOffset)) << r.at;  // day 0
        EXPECT_EQ(le16(data, o + 10 + 24), 28 / 2 + 1) << r.at;                    // word of the note text
        EXPECT_EQ(le16(data, o + 10 + 26), r.noteLength) << r.at;
        EXPECT_EQ(data.substr(o + 10 + 28, r.note.size()), r.note) << r.at;
    }

    const std::string s = read(path("DB1.RBF"));
    ASSERT_EQ(s.size(), size_t(56 + 81 + 960 + 120 + 42 + 4 * 18));
    const int headerWords[] = {0xFF37, 1, 138, 1098, 1218, 1218, 1218, 1218, 1260, 56, 960, 120, 0, 0, 0, 42, 72};
    for (int i = 0; i < 17; ++i) EXPECT_EQ(le16(s, size_t(2 * i)), headerWords[i]) << "header offset " << 2 * i;
    const std::string stamp(reinterpret_cast<const char*>(rbase::kSchemaStamp), 8);
    EXPECT_EQ(s.substr(34, 8), stamp);
    EXPECT_EQ(le32(s, 42), uint32_t(data.size()));
    EXPECT_EQ(le32(s, 46), 0u);
    EXPECT_EQ(le16(s, 50), 1);
    EXPECT_EQ(le16(s, 52), 4);
    EXPECT_EQ(le16(s, 54), 0);
    EXPECT_EQ(s.substr(56, 81 + 960), std::string(81 + 960, '\0'));

    TBytes settings;
    settings.u16(0).u16(1).u16(0).u16(1).u16(0).u16(0).u16(32).u16(44).u16(36).u16(59).u16(39).u16(43);
    settings.text("-0-", 4, ' ').text("MM/DD/YY", 30, ' ').u16(2).u16(1).u16(3).text("HH:MM:SS", 20, ' ');
    settings.u16(1).u16(2).u16(3).text("$", 4, ' ').u16(2).u16(1).u16(0).u16(2).u16(0).text("", 16, ' ');
    ASSERT_EQ(settings.s.size(), 120u);
    EXPECT_EQ(s.substr(1097, 120), settings.s);

    const std::string entry = s.substr(1217, 42);
    EXPECT_EQ(entry.substr(0, 8), "ITEMS   ");
    EXPECT_EQ(entry.substr(8, 8), stamp);
    EXPECT_EQ(entry.substr(16, 8), stamp);
    EXPECT_EQ(le16(entry, 24), 0x800 + 1);  // one note column
    EXPECT_EQ(le16(entry, 26), 4);
    EXPECT_EQ(le32(entry, 28), 3u);
    EXPECT_EQ(int(le32(entry, 32)), 1);
    EXPECT_EQ(int(le32(entry, 36)), pos3);
    EXPECT_EQ(le16(entry, 40), 1);

    struct Column {
        const char* name;
        int word, type, textLength;
    } columns[] = {{"Count   ", 1, 1, 1}, {"Name    ", 3, 3, 16}, {"Sold    ", 11, 4, 1}, {"Remark  ", 13, 8, 1}};
    for (int i = 0; i < 4; ++i) {
        std::string c = s.substr(size_t(1259 + 18 * i), 18);
        EXPECT_EQ(c.substr(0, 8), columns[i].name);
        EXPECT_EQ(le16(c, 8), columns[i].word) << columns[i].name;
        EXPECT_EQ(le16(c, 10), columns[i].type) << columns[i].name;
        EXPECT_EQ(le16(c, 12), columns[i].textLength) << columns[i].name;
        EXPECT_EQ(c.substr(14), std::string(4, '\0'));
    }
    // The index file is created empty.
    EXPECT_TRUE(std::filesystem::exists(path("DB3.RBF")));
    EXPECT_EQ(read(path("DB3.RBF")), "");
}

// A database that gets no record still describes its records: the record data length
// is in its table entry from create on.
TEST_F(RBaseTable, EmptyDatabaseIsComplete) {
    TRBaseTable out(path("none").c_str(), nullptr, TSide::output);
    out.addField("A", ftInt32, 4, 0, nullptr);
    out.addField("B", ftStrPadded, 10, 0, nullptr);
    ASSERT_EQ(out.create(), 0);
    ASSERT_EQ(out.close(), 0);
    const std::string s = read(path("NONE1.RBF"));
    EXPECT_EQ(s.substr(1217, 8), "CONVERT ");
    EXPECT_EQ(le16(s, 1217 + 24), (4 + 10) / 2);
    EXPECT_EQ(read(path("NONE2.RBF")), "");
    TRBaseTable in(path("none").c_str(), "CONVERT", TSide::input);
    ASSERT_EQ(in.open(), 0);
    ASSERT_EQ(in.loadFieldsFromFile(), 0);
    EXPECT_EQ(in.fieldCount(), 2);
    EXPECT_EQ(in.readFirst(), -1);
    EXPECT_STREQ(in.readError(), "");
}

// A field that is not in use is still a column: it keeps its place in every record, so
// the columns after it read back right.
TEST_F(RBaseTable, FieldNotInUseKeepsItsColumn) {
    TRBaseTable out(path("skip").c_str(), nullptr, TSide::output);
    out.addField("A", ftStrPadded, 6, 0, nullptr);
    out.addField("B", ftInt32, 4, 0, nullptr);
    out.addField("C", ftDateLong, 4, 0, nullptr);
    out.field(1)->exclude();
    out.layoutFields(0);
    EXPECT_EQ(out.recordLength(), 10);
    ASSERT_EQ(out.create(), 0);
    putField(out.field(0), "abcdef");
    putField(out.field(2), le32s(12345));
    ASSERT_EQ(out.writeRecord(), 0);
    ASSERT_EQ(out.close(), 0);
    const std::string s = read(path("SKIP1.RBF"));
    EXPECT_EQ(le16(s, 1259 + 18 * 2 + 8), 6);  // C's word position counts B

    TRBaseTable in(path("skip").c_str(), "CONVERT", TSide::input);
    ASSERT_EQ(in.open(), 0);
    ASSERT_EQ(in.loadFieldsFromFile(), 0);
    ASSERT_EQ(in.readFirst(), 0);
    EXPECT_EQ(fieldBytes(in.field(0)), "abcdef");
    EXPECT_EQ(fieldBytes(in.field(1)), std::string(4, '\0'));
    EXPECT_EQ(fieldBytes(in.field(2)), le32s(12345));
}

// Moving fields around a note keeps every field in the record and the note in its
// value buffer.
TEST_F(RBaseTable, MovesAroundANoteKeepTheLayout) {
    TRBaseTable out(path("move").c_str(), nullptr, TSide::output);
    out.addField("N", ftStrVar, 30, 0, nullptr);
    out.addField("A", ftStrPadded, 6, 0, nullptr);
    out.addField("B", ftInt32, 4, 0, nullptr);
    uint8_t* buffer = out.recordBuffer();
    out.moveField(1, -1);  // A, N, B
    EXPECT_STREQ(out.field(0)->name(), "A");
    EXPECT_EQ(out.field(0)->data(), buffer + 10);
    EXPECT_EQ(out.field(2)->data(), buffer + 10 + 6 + 4);
    EXPECT_EQ(out.field(1)->data(), out.field(1)->valueBuffer());
    EXPECT_EQ(out.recordLength(), 14);
    EXPECT_EQ(out.layoutCursor(), 24);
    // A change of type from note to text gives the field its place in the record.
    out.setField(1, "N", ftStrPadded, "A", 4, 0, 1, 1, 1900, "", "");
    EXPECT_EQ(out.field(1)->data(), buffer + 16);
}

TEST_F(RBaseTable, AddFieldNamesAndMappings) {
    TRBaseTable t(path("map").c_str(), nullptr, TSide::output);
    EXPECT_EQ(t.maxFieldNameLength(), 8);
    EXPECT_EQ(t.fileType(), fileRbase);
    EXPECT_EQ(t.describesOwnFields(), 1);
    struct Case {
        int16_t code, length, decimals;
        int16_t storedCode, storedLength, storedDecimals;
    } cases[] = {
        {ftNumVar, 40, 2, ftStrPadded, 10, 2},  {ftNumText, 9, 3, ftStrPadded, 9, 0},
        {ftLogic10, 1, 0, ftInt32, 4, 0},       {ftStrPadded, 5, 0, ftStrPadded, 6, 0},
        {ftStrPadded, 2, 0, ftStrPadded, 4, 0}, {ftStrPadded, 300, 0, ftStrPadded, 254, 0},
        {ftStrVar, 30, 0, ftStrVar, 4, 0},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(t.addField("Unit Price Total", c.code, c.length, c.decimals, nullptr), 0);
        TTableField* f = t.fields().back();
        EXPECT_STREQ(f->name(), "Unit_Pri");
        EXPECT_EQ(f->typeCode(), c.storedCode) << c.code;
        EXPECT_EQ(f->length(), c.storedLength) << c.code << "/" << c.length;
        EXPECT_EQ(f->decimals(), c.storedDecimals) << c.code;
    }
    EXPECT_EQ(t.layoutCursor(), 10 + 10 + 9 + 4 + 6 + 4 + 254 + 4);
    // setField keeps names and text lengths as the columns need them.
    t.setField(0, "New name x", ftStrPadded, "A", 7, 0, 1, 1, 1900, "", "");
    EXPECT_STREQ(t.field(0)->name(), "New_name");
    EXPECT_EQ(t.field(0)->length(), 8);
    EXPECT_EQ(t.field(1)->data(), t.recordBuffer() + 18);
}

TEST_F(RBaseTable, OutputNameTooShortIsRefused) {
    for (std::string name : {std::string(), path("") + "/", path("x") + ":T"}) {
        capture_.messages.clear();
        TRBaseTable t(name.c_str(), nullptr, TSide::output);
        t.addField("A", ftInt32, 4, 0, nullptr);
        if (name == path("x") + ":T") {
            EXPECT_EQ(t.create(), 0) << name;  // X2.RBF: a database named X
            t.close();
            continue;
        }
        EXPECT_EQ(t.create(), -1) << name;
        EXPECT_EQ(lastErrorLines(t), std::vector<std::string>{"Invalid Filename"}) << name;
        EXPECT_EQ(capture_.all(), "") << name;
        EXPECT_EQ(t.isOpen(), 0);
    }
}

// Table choice in a schema of two tables, and the columns of every type.
TEST_F(RBaseTable, TablesAndColumnsOfAHandMadeSchema) {
    THandTable customer{"CUSTOMER",
                        {{"ID", 1, 1},
                         {"NAME", 3, 15},
                         {"SINCE", 4, 1},
                         {"MEMO", 8, 1},
                         {"CODE", -3, 5},  // negative: the same type
                         {"GONE", 0, 1},   // passed over
                         {"ODD", 9, 1},    // passed over
                         {"RATE", 7, 1}}};
    THandTable cust{"CUST", {{"AMOUNT", 6, 1}, {"WHEN", 5, 1}}};
    std::string db = makeDatabase("two", {customer, cust}, "");

    std::vector<std::string> names = TRBaseTable::listTables((db + "2.RBF").c_str());
    EXPECT_EQ(names, (std::vector<std::string>{"CUSTOMER", "CUST    "}));
    EXPECT_TRUE(TRBaseTable::listTables(path("absent").c_str()).empty());

    TRBaseTable exact(db.c_str(), "CUST", TSide::input);  // the exact name wins over the first prefix
    ASSERT_EQ(exact.open(), 0);
    ASSERT_EQ(exact.loadFieldsFromFile(), 0);
    ASSERT_EQ(exact.fieldCount(), 2);
    EXPECT_STREQ(exact.field(0)->name(), "AMOUNT");
    EXPECT_EQ(exact.field(0)->typeCode(), ftCurrency);
    EXPECT_EQ(exact.field(1)->typeCode(), ftTimeLong);
    EXPECT_EQ(exact.field(1)->data(), exact.recordBuffer() + 18);

    TRBaseTable prefix(db.c_str(), "cus", TSide::input);
    ASSERT_EQ(prefix.open(), 0);
    ASSERT_EQ(prefix.loadFieldsFromFile(), 0);
    const int16_t codes[] = {ftInt32, ftStrPadded, ftDateLong, ftStrVar, ftStrPadded, ftDouble};
    const int16_t lengths[] = {4, 16, 4, 4, 6, 8};
    ASSERT_EQ(prefix.fieldCount(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(prefix.field(i)->typeCode(), codes[i]) << i;
        EXPECT_EQ(prefix.field(i)->length(), lengths[i]) << i;
    }
    EXPECT_STREQ(prefix.field(5)->name(), "RATE");

    // Chosen through the catalog after the table is made, as the Select Table step does.
    TRBaseTable chosen((db + "3.RBF").c_str(), nullptr, TSide::input);
    ASSERT_NE(chosen.catalog(), nullptr);
    EXPECT_EQ(chosen.catalog()->tableNames(), names);
    chosen.catalog()->chooseTable("CUST");
    ASSERT_EQ(chosen.open(), 0);
    ASSERT_EQ(chosen.loadFieldsFromFile(), 0);
    EXPECT_EQ(chosen.fieldCount(), 2);

    TRBaseTable missing(db.c_str(), "ORD", TSide::input);
    EXPECT_EQ(missing.open(), -1);
    EXPECT_TRUE(missing.noSuchTable());
    EXPECT_STREQ(missing.openFailure(), ("the database " + missing.catalogFileName() + " has no table ORD").c_str());
    EXPECT_EQ(missing.isOpen(), 0);
    TRBaseTable noDatabase(path("absent").c_str(), "T", TSide::input);
    EXPECT_EQ(noDatabase.open(), -1);
    EXPECT_FALSE(noDatabase.noSuchTable());
}

// Broken chains and records end reading with a reason; none is followed for ever.
TEST_F(RBaseTable, BrokenRecordChainsEndReading) {
    const std::string four = le32s(7);
    // Three records of 14 bytes each at positions 1, 15 and 29.
    auto chain = [&](int next1, int next2, int next3) {
        return records({{next1, 0, four}, {next2, 1, four}, {next3, 15, four}});
    };
    struct Case {
        const char* what;
        std::string data;
        int first;
        int forward;         // records read forward
        bool error;          // the reading ends with a read error
        const char* reason;  // part of it
    } cases[] = {
        {"a whole chain", chain(15, 29, 0), 1, 3, false, ""},
        {"a next of 1 ends quietly", chain(15, 1, 0), 1, 2, false, ""},
        {"next points backwards", chain(15, 29, 15), 1, 3, true, "names position 15 as its next"},
        {"next points at its own record", chain(15, 15, 0), 1, 2, true, "broken"},
        {"next points past the end", chain(15, 9999, 0), 1, 2, true, "past the end"},
        {"next points inside the last record", chain(15, 40, 0), 1, 2, true, "past the end"},
        {"first record past the end", chain(15, 29, 0), 100, 0, true, "past the end"},
        {"data longer than a record holds", records({{0, 0, four, 5000}}), 1, 0, true, "at most 4086"},
        {"negative data length", records({{0, 0, four, -2}}), 1, 0, true, "data bytes"},
        {"data past the end of the file", records({{0, 0, four, 100}}), 1, 0, true, "runs past the end"},
        {"a truncated record header", std::string("\0\0\0", 3), 1, 0, true, "past the end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        THandTable t{"T", {{"N", 1, 1}}, 3, c.first, 29};
        std::string db = makeDatabase("chain", {t}, c.data);
        TRBaseTable in(db.c_str(), "T", TSide::input);
        ASSERT_EQ(in.open(), 0);
        ASSERT_EQ(in.loadFieldsFromFile(), 0);
        int n = 0;
        for (int16_t s = in.readFirst(); s == 0 && n < 100; s = in.readNext()) {
            EXPECT_EQ(fieldBytes(in.field(0)), four);
            ++n;
        }
        EXPECT_EQ(n, c.forward);
        EXPECT_EQ(in.readError()[0] != 0, c.error) << in.readError();
        EXPECT_NE(std::string(in.readError()).find(c.reason), std::string::npos) << in.readError();
    }
}

TEST_F(RBaseTable, BrokenBackwardChainEndsReading) {
    const std::string four = le32s(7);
    for (int previous : {15, 29}) {  // at itself, forwards
        SCOPED_TRACE(previous);
        std::string data = records({{15, 0, four}, {0, previous, four}});
        THandTable t{"T", {{"N", 1, 1}}, 2, 1, 15};
        TRBaseTable in(makeDatabase("back", {t}, data).c_str(), "T", TSide::input);
        ASSERT_EQ(in.open(), 0);
        ASSERT_EQ(in.loadFieldsFromFile(), 0);
        ASSERT_EQ(in.readFirst(), 0);
        ASSERT_EQ(in.readNext(), 0);
        EXPECT_EQ(in.readPrevious(), -1);
        EXPECT_NE(std::string(in.readError()).find("as its previous"), std::string::npos) << in.readError();
    }
}

// Notes read from hand-made records: inside the record, empty, or pointing outside it.
TEST_F(RBaseTable, NotesAreReadOnlyFromInsideTheRecord) {
    struct Case {
        const char* what;
        std::string data;
        std::string text;
        bool error;
    } cases[] = {
        {"a note", TBytes().u16(3).u16(5).raw(std::string("hello\0", 6)).s, "hello", false},
        {"no note", TBytes().u16(0).u16(0).s, "", false},
        {"a note past the record", TBytes().u16(3).u16(9).raw(std::string("hello\0", 6)).s, "", true},
        {"a note after the data", TBytes().u16(200).u16(4).s, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        THandTable t{"T", {{"MEMO", 8, 1}}, 1, 1, 1};
        TRBaseTable in(makeDatabase("note", {t}, records({{0, 0, c.data}})).c_str(), "T", TSide::input);
        ASSERT_EQ(in.open(), 0);
        ASSERT_EQ(in.loadFieldsFromFile(), 0);
        EXPECT_EQ(in.readFirst(), c.error ? -1 : 0);
        EXPECT_EQ(noteText(in.field(0)), c.text);
        EXPECT_EQ(in.readError()[0] != 0, c.error) << in.readError();
    }
}

// A note longer than the record has room left for is cut to that room and counted as a
// changed value; a record is written, and reads back with the cut note.
TEST_F(RBaseTable, NotesThatDoNotFitAreCutToTheRoomLeft) {
    TRBaseTable out(path("full").c_str(), nullptr, TSide::output);
    for (int i = 0; i < 16; ++i)
        ASSERT_EQ(out.addField(("T" + std::to_string(i)).c_str(), ftStrPadded, 254, 0, nullptr), 0);
    ASSERT_EQ(out.addField("MEMO", ftStrVar, 30, 0, nullptr), 0);
    ASSERT_EQ(out.create(), 0);
    for (int i = 0; i < 16; ++i) putField(out.field(i), std::string(254, char('a' + i)));
    // 16 × 254 + 4 = 4068 bytes of fixed parts leave 18 of the 4086 for the note.
    putNote(out.field(16), std::string(19, 'x'));
    EXPECT_EQ(out.writeRecord(), 0);
    const TValueLoss& loss = out.field(16)->converter()->loss();
    EXPECT_EQ(loss.of(TValueLossKind::cut), 1);
    EXPECT_EQ(loss.room, 18);
    EXPECT_EQ(loss.longest, 19);
    putNote(out.field(16), std::string(18, 'y'));
    EXPECT_EQ(out.writeRecord(), 0);
    EXPECT_EQ(loss.of(TValueLossKind::cut), 1);
    EXPECT_TRUE(capture_.messages.empty());
    ASSERT_EQ(out.close(), 0);
    EXPECT_EQ(le32(read(path("FULL1.RBF")), 1217 + 28), 2u);

    TRBaseTable in(path("full").c_str(), "CONVERT", TSide::input);
    ASSERT_EQ(in.open(), 0);
    ASSERT_EQ(in.loadFieldsFromFile(), 0);
    ASSERT_EQ(in.readFirst(), 0);
    EXPECT_EQ(fieldBytes(in.field(15)), std::string(254, 'p'));
    EXPECT_EQ(noteText(in.field(16)), std::string(18, 'x'));
    ASSERT_EQ(in.readNext(), 0);
    EXPECT_EQ(noteText(in.field(16)), std::string(18, 'y'));
    EXPECT_EQ(in.readNext(), -1);
}

// A long note before other notes leaves them their room: the record is written, the long
// note cut and counted, the later ones whole.
TEST_F(RBaseTable, ANoteCutBeforeOtherNotesLeavesThemRoom) {
    TRBaseTable out(path("notes").c_str(), nullptr, TSide::output);
    for (int i = 0; i < 16; ++i)
        ASSERT_EQ(out.addField(("T" + std::to_string(i)).c_str(), ftStrPadded, i < 15 ? 254 : 242, 0, nullptr), 0);
    for (const char* name : {"BODY", "NUM", "TAIL"}) ASSERT_EQ(out.addField(name, ftStrVar, 30, 0, nullptr), 0);
    ASSERT_EQ(out.create(), 0);
    for (int i = 0; i < 16; ++i) putField(out.field(i), std::string(i < 15 ? 254 : 242, char('a' + i)));
    // 15 × 254 + 242 + 3 × 4 = 4064 bytes of fixed parts leave 22: the long note gets 12,
    // the later two what they need (6 and the 4 an empty note takes).
    putNote(out.field(16), std::string(19, 'x'));
    putNote(out.field(17), "-7.25");
    putNote(out.field(18), "");
    EXPECT_EQ(out.writeRecord(), 0);
    EXPECT_TRUE(capture_.messages.empty()) << capture_.all();
    const TValueLoss& loss = out.field(16)->converter()->loss();
    EXPECT_EQ(loss.of(TValueLossKind::cut), 1);
    EXPECT_EQ(loss.room, 12);
    EXPECT_FALSE(out.field(17)->converter()->loss().any());
    ASSERT_EQ(out.close(), 0);

    TRBaseTable in(path("notes").c_str(), "CONVERT", TSide::input);
    ASSERT_EQ(in.open(), 0);
    ASSERT_EQ(in.loadFieldsFromFile(), 0);
    ASSERT_EQ(in.readFirst(), 0);
    EXPECT_EQ(noteText(in.field(16)), std::string(12, 'x'));
    EXPECT_EQ(noteText(in.field(17)), "-7.25");
    EXPECT_EQ(noteText(in.field(18)), "");
}

// The table name travels in the definition file: an R:BASE input block holds its 10
// bytes, and loading reopens the same table, its fields where the records hold them
// even when the definition gives a text an odd length.
TEST_F(RBaseTable, DefinitionFileKeepsTheTable) {
    THandTable a{"FIRST", {{"X", 1, 1}}, 1, 1, 1};
    THandTable b{"SECOND", {{"Y", 1, 1}, {"Z", 3, 6}, {"W", 1, 1}}, 1, 1, 1};
    std::string db = makeDatabase("def", {a, b}, records({{0, 0, le32s(5) + "abcdef" + le32s(6)}}));
    std::string kdf = path("conv.KDF");
    {
        TConversion c(formatRegistry());
        c.setInputFileName((db + "1.RBF").c_str());
        c.setInputType(fileRbase);
        c.setInputTableName("SECOND");
        ASSERT_EQ(c.createInputTable(), 0);
        ASSERT_EQ(c.openInput(), 0);
        ASSERT_EQ(c.inputTable()->loadFieldsFromFile(), 0);
        c.setOutputFileName((path("out") + ":COPY").c_str());
        c.setOutputType(fileRbase);
        ASSERT_EQ(c.createOutputTable(), 0);
        c.buildOutputFields();
        c.setDefinitionName(kdf.c_str());
        ASSERT_EQ(c.save(), 0);
    }
    std::string bytes = read(kdf);
    const size_t inputBlock = 86 + 10 + 16 + 2 + 3 * 52 + 16;
    ASSERT_EQ(bytes.size(), inputBlock * 2 + 3 * (152 - 52));
    EXPECT_EQ(bytes.substr(86, 10), std::string("SECOND\0\0\0\0", 10));
    EXPECT_EQ(bytes.substr(inputBlock + 86, 10), std::string("COPY\0\0\0\0\0\0", 10));
    const size_t zLength = 86 + 10 + 16 + 2 + 52 + 28;
    ASSERT_EQ(le16(bytes, zLength), 6);
    bytes[zLength] = 5;
    write(kdf, bytes);

    TConversion c(formatRegistry());
    ASSERT_EQ(c.load(kdf.c_str()), 0);
    TTable* in = c.inputTable();
    ASSERT_NE(in->catalog(), nullptr);
    ASSERT_NE(c.outputTable()->catalog(), nullptr);
    EXPECT_STREQ(in->catalog()->chosenTable(), "SECOND");
    EXPECT_EQ(c.inputTableName(), "SECOND");
    EXPECT_STREQ(c.outputTable()->catalog()->chosenTable(), "COPY");
    ASSERT_EQ(in->isOpen(), 1);
    ASSERT_EQ(in->fieldCount(), 3);
    ASSERT_EQ(in->readFirst(), 0);
    EXPECT_EQ(fieldBytes(in->field(1)), "abcde");
    EXPECT_EQ(fieldBytes(in->field(2)), le32s(6));
}
