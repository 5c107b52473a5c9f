// One suite run against every writable table driver, through the table operations only:
// write then read gives the same values, reading is repeatable in both directions, the
// open/closed contract holds, damaged files end cleanly, and definitions load back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "core/conversion.h"
#include "core/database_target.h"
#include "core/error_reporter.h"
#include "core/memory_table.h"
#include "core/table.h"
#include "drivers/postgres/postgres_format.h"
#include "drivers/rbase/rbase_names.h"
#include "drivers/registry.h"
#include "format_codes.h"
#include "support/fault_injection.h"
#include "support/test_support.h"
#include "types/field_types.h"

namespace {

// Messages the drivers report about damaged files are expected here; they are kept, not shown.
using TQuietReporter = TCaptureReporter;

using TFileList = std::vector<std::string>;

TFileList oneFile(const std::string& name) {
    return {name};
}
TFileList rbaseFiles(const std::string& name) {
    return {rbaseSchemaFileName(name), rbaseDataFileName(name), rbaseIndexFileName(name)};
}

// What the suite needs to know of a format beyond its registry row.
struct TFormatDetails {
    int16_t code;
    const char* baseName;
    int maxText;                                  // longest text one field holds
    TFileList (*files)(const std::string& name);  // the files a table of this name writes
};

const TFormatDetails kDetails[] = {
    {fileAsciiFixed, "fixed.txt", 255, oneFile},
    {fileBinary, "binary.bin", 255, oneFile},
    // A text field's value lives in its 255-byte value buffer, terminator included.
    {fileDelimited, "delimited.txt", 254, oneFile},
    {fileComma, "comma.csv", 254, oneFile},
    {fileTab, "tab.tsv", 254, oneFile},
    {fileDbase, "dbase.DBF", 254, oneFile},
    {fileParadox, "paradox.DB", 255, oneFile},
    {fileBtrieve, "btrieve.dat", 255, oneFile},
    {fileRbase, "RBCONF", 254, rbaseFiles},
    {fileWpTab, "wptab.wp", 254, oneFile},
    {fileWp51, "wp51.wp", 254, oneFile},
    {fileWp50, "wp50.wp", 254, oneFile},
    {fileSqlite, "sqlite.sqlite", 254, oneFile},
};

struct TFormat {
    const TFileFormat* row;
    int16_t code;
    const char* label;     // part of the test name: the command-line name
    const char* baseName;  // nullptr: the format has no details above yet
    bool userLayout;       // the reader is given the layout by addField (nothing in the file says it)
    int maxText;
    TFileList (*files)(const std::string& name);
};

void PrintTo(const TFormat& f, std::ostream* os) {
    *os << f.label;
}

// Every driver of the registry once (FoxBase shares dBase's driver).
std::vector<TFormat> formatsUnderTest() {
    std::vector<TFormat> formats;
    for (const TFileFormat* r : formatRegistry().formats()) {
        const TFileFormat& row = *r;
        if (formatRegistry().find(row.code) != &row) continue;
        // Written into a server, and never read: its tests run against a real one.
        if (row.code == filePostgres) continue;
        TFormat f{&row, row.code, row.optionName, nullptr, row.needsLayout(), 0, oneFile};
        for (const TFormatDetails& d : kDetails)
            if (d.code == row.code) {
                f.baseName = d.baseName;
                f.maxText = d.maxText;
                f.files = d.files;
            }
        formats.push_back(f);
    }
    return formats;
}

// The columns every format is asked for; each driver maps them to types of its own.
struct TColumn {
    const char* name;
    int16_t code;
    int16_t length;
    int16_t decimals;
    bool text;  // the value read back is the source text itself
};
const TColumn kColumns[] = {
    {"NAME", ftStrPadded, 30, 0, true}, {"AMOUNT", ftNumText, 12, 2, false}, {"COUNT", ftInt32, 4, 0, false},
    {"FLAG", ftLogicYN, 1, 0, false},   {"BORN", ftDateText, 8, 0, false},   {"NOTE", ftStrPadded, 255, 0, true},
};
constexpr int kColumnCount = int(std::size(kColumns));
constexpr int kSourceLength = 255;  // each source text field

// A written table's field as the reader is given it.
struct TLaidOut {
    std::string name;
    int16_t code;
    int32_t length;
    int16_t decimals;
};
using TLayout = std::vector<TLaidOut>;

using TRecord = std::vector<std::string>;

TRecord longRecord(const TFormat& f) {
    // Plain delimited text has no quoting: a text there cannot hold its field delimiter.
    std::string name = f.code == fileDelimited ? "O'Brien \"Jr\"" : "O'Brien, \"Jr\"";
    return {name, "-99999999.99", "-2147483647", "N", "02/29/2000", std::string(size_t(f.maxText), 'x')};
}

// Dates stay after 1 January 1900: day-number dates (R:BASE) give day 0 to that day and to
// every earlier one, and a day of 0 or less reads as "no new date".
std::vector<TRecord> sampleRecords(const TFormat& f) {
    return {
        {"Ann Smith", "99999999.99", "2147483647", "Y", "12/10/1985", "first"},  // widths filled
        {"", "0", "0", "N", "01/02/1900", ""},                                   // empty texts and zeros
        longRecord(f),  // negatives filling the widths, quotes and a text of the format's limit
    };
}

std::string trimmed(const char* text) {
    std::string s(text ? text : "");
    size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

class TableConformance : public ::testing::TestWithParam<TFormat> {
protected:
    void SetUp() override {
        dir_ = std::string(::testing::TempDir()) + "korvane-conformance-" + std::to_string(::getpid()) + "-" +
               GetParam().label;
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        ASSERT_NE(GetParam().baseName, nullptr) << GetParam().row->listName << " needs a row in kDetails";
        name_ = dir_ + "/" + GetParam().baseName;
    }
    void TearDown() override {
        std::error_code error;
        std::filesystem::remove_all(dir_, error);
    }

    std::unique_ptr<TTable> make(const std::string& name, TSide side) {
        std::unique_ptr<TTable> t = formatRegistry().makeTable(GetParam().code, name.c_str(), side);
        if (t) delimit(*t);
        return t;
    }
    // "ASCII Delimited" has its delimiters from the user (the settings' defaults here).
    static void delimit(TTable& t) {
        if (t.fileType() != fileDelimited) return;
        const uint8_t field[] = {','}, record[] = {'\r', '\n'};
        t.setFieldDelimiter(field, 1);
        t.setRecordDelimiter(record, 2);
    }

    // Writes the records through a conversion's path: source texts, convertRecord, writeRecord.
    // Answers the output fields' display texts of each record as written.
    std::vector<TRecord> writeTable(const std::string& name, const std::vector<TRecord>& records,
                                    TLayout* layout = nullptr, int notUsed = -1) {
        TMemoryTable source(TSide::input);
        for (const TColumn& c : kColumns) source.addField(c.name, ftStrPadded, kSourceLength, 0, nullptr);
        for (const TRecord& r : records) {
            std::string bytes;
            for (const std::string& v : r) bytes += v + std::string(size_t(kSourceLength) - v.size(), ' ');
            source.records_.push_back(bytes);
        }
        std::unique_ptr<TTable> out = make(name, TSide::output);
        EXPECT_NE(out, nullptr);
        if (!out) return {};
        // A database refuses a table of a name it holds unless told to replace it.
        if (TDatabaseTarget* db = out->databaseTarget()) db->setExistingTable(TDatabaseTarget::TExisting::replace);
        for (int i = 0; i < kColumnCount; ++i) {
            const TColumn& c = kColumns[i];
            EXPECT_EQ(out->addField(c.name, c.code, c.length, c.decimals, source.field(i)->converter()), 0) << c.name;
            widenDateText(*out);
        }
        if (notUsed >= 0) {  // as the editor marks a field "Not Used"
            out->field(notUsed)->exclude();
            out->layoutFields(notUsed);
        }
        if (layout) {
            layout->clear();
            for (int i = 0; i < out->fieldCount(); ++i) {
                TTableField* f = out->field(i);
                if (f->isUsed()) layout->push_back({f->name(), f->typeCode(), f->length(), f->decimals()});
            }
        }
        std::vector<TRecord> shown;
        EXPECT_EQ(out->create(), 0) << out->lastFileError();
        EXPECT_EQ(source.open(), 0);
        for (size_t k = 0; k < records.size(); ++k) {
            EXPECT_EQ(k == 0 ? source.readFirst() : source.readNext(), 0);
            source.convertRecord();
            TRecord r;
            for (int i = 0; i < out->fieldCount(); ++i)
                if (out->field(i)->isUsed()) r.push_back(trimmed(out->field(i)->valueText()));
            shown.push_back(r);
            EXPECT_EQ(out->writeRecord(), 0) << "record " << k;
        }
        EXPECT_EQ(out->close(), 0) << out->lastFileError();
        return shown;
    }

    // A database stores a number as a number: "-100.00" reads back as "-100". Its
    // number columns are compared by value.
    std::vector<TRecord> comparable(std::vector<TRecord> records) const {
        if (GetParam().code != fileSqlite) return records;
        for (TRecord& r : records)
            for (int i = 0; i < kColumnCount && size_t(i) < r.size(); ++i)
                if (kColumns[i].code == ftNumText || kColumns[i].code == ftInt32)
                    r[size_t(i)] = std::to_string(std::strtod(r[size_t(i)].c_str(), nullptr));
        return records;
    }

    // Opens the table for reading and gives it its fields as a user would.
    std::unique_ptr<TTable> openForReading(const std::string& name, const TLayout& layout) {
        std::unique_ptr<TTable> in = make(name, TSide::input);
        if (!in || in->open() != 0) return in;
        if (GetParam().userLayout) {
            for (const TLaidOut& c : layout) {
                in->addField(c.name.c_str(), c.code, c.length, c.decimals, nullptr);
                widenDateText(*in);
            }
        } else if (in->describesOwnFields() || textRecords(in->fileType()))
            in->loadFieldsFromFile();
        return in;
    }

    // A date text holds length - 1 characters and a terminator, and the fixed-record
    // mappings give it 8: MM/DD/YY needs the length of 9 the user gives it in the editor.
    static void widenDateText(TTable& t) {
        int i = t.fieldCount() - 1;
        TTableField* f = i >= 0 ? t.field(i) : nullptr;
        if (f && f->typeCode() == ftDateText && f->length() < 9)
            t.setField(i, f->name(), ftDateText, f->mnemonic(), 9, 0, 1, 1, 1900, "", "");
    }

    static TRecord current(TTable& t) {
        TRecord r;
        for (int i = 0; i < t.fieldCount(); ++i) r.push_back(trimmed(t.field(i)->valueText()));
        return r;
    }

    // Reads forward from readFirst; a table that never ends is cut off after `limit` records.
    static std::vector<TRecord> readForward(TTable& t, int limit = 100000) {
        std::vector<TRecord> all;
        for (int16_t s = t.readFirst(); s == 0 && int(all.size()) < limit; s = t.readNext()) all.push_back(current(t));
        return all;
    }

    std::string dir_, name_;
    TQuietReporter reporter_;
};

// Write -> read gives the same values, again after readFirst, and backwards in reverse.
TEST_P(TableConformance, RecordsReadBackAsWritten) {
    const TFormat& f = GetParam();
    std::vector<TRecord> records = sampleRecords(f);
    TLayout layout;
    std::vector<TRecord> written = writeTable(name_, records, &layout);
    ASSERT_EQ(written.size(), records.size());

    std::unique_ptr<TTable> in = openForReading(name_, layout);
    ASSERT_TRUE(in && in->isOpen()) << (in ? in->lastFileError() : "no driver");
    // The registry says what the driver does: a self-describing file, or a layout from the user.
    if (f.row->describesOwnFields || f.userLayout) {
        EXPECT_EQ(in->describesOwnFields(), f.row->describesOwnFields ? 1 : 0);
    }
    ASSERT_EQ(in->fieldCount(), kColumnCount);

    std::vector<TRecord> read = readForward(*in);
    ASSERT_EQ(read.size(), records.size());
    for (size_t k = 0; k < records.size(); ++k)
        for (int i = 0; i < kColumnCount; ++i) {
            SCOPED_TRACE("record " + std::to_string(k) + " field " + kColumns[i].name);
            EXPECT_EQ(comparable(read)[k][size_t(i)], comparable(written)[k][size_t(i)]);
            if (kColumns[i].text) {
                EXPECT_EQ(read[k][size_t(i)], trimmed(records[k][size_t(i)].c_str()));
            }
            if (kColumns[i].code == ftNumText || kColumns[i].code == ftInt32) {
                EXPECT_DOUBLE_EQ(std::strtod(read[k][size_t(i)].c_str(), nullptr),
                                 std::strtod(records[k][size_t(i)].c_str(), nullptr));
            }
        }

    EXPECT_EQ(readForward(*in), read) << "reading again after readFirst";

    // From the last record back to the first.
    ASSERT_EQ(in->readFirst(), 0);
    while (in->readNext() == 0) {
    }
    std::vector<TRecord> back;
    // After the end a driver keeps the last record current; walk back from it.
    back.push_back(current(*in));
    for (int n = 0; in->readPrevious() == 0 && n < 1000; ++n) back.push_back(current(*in));
    std::vector<TRecord> reversed(read.rbegin(), read.rend());
    EXPECT_EQ(back, reversed);
    // A move that fails at either end leaves the current record where it was.
    ASSERT_EQ(in->readNext(), 0);
    EXPECT_EQ(current(*in), read[1]) << "readNext after the start";
    EXPECT_EQ(in->close(), 0);
}

// Enough records of varying lengths to cross read windows, blocks and pages, read in
// both directions.
TEST_P(TableConformance, ManyRecordsReadInBothDirections) {
    std::vector<TRecord> records;
    for (int k = 0; k < 300; ++k) {
        char amount[32], date[16];
        std::snprintf(amount, sizeof amount, "%.2f", k * 1.25 - 100);
        std::snprintf(date, sizeof date, "%02d/%02d/%d", k % 12 + 1, k % 28 + 1, 1950 + k % 60);
        records.push_back({"Name " + std::to_string(k), amount, std::to_string(k * 7 - 1000), k % 2 ? "Y" : "N", date,
                           std::string(size_t(k % 200), char('a' + k % 26))});
    }
    TLayout layout;
    std::vector<TRecord> written = writeTable(name_, records, &layout);
    std::unique_ptr<TTable> in = openForReading(name_, layout);
    ASSERT_TRUE(in && in->isOpen()) << (in ? in->lastFileError() : "no driver");
    std::vector<TRecord> read = readForward(*in);
    ASSERT_EQ(read.size(), records.size());
    EXPECT_EQ(comparable(read), comparable(written));
    std::vector<TRecord> back{current(*in)};
    for (int n = 0; in->readPrevious() == 0 && n < 1000; ++n) back.push_back(current(*in));
    EXPECT_EQ(comparable(back), comparable(std::vector<TRecord>(written.rbegin(), written.rend())));
    EXPECT_EQ(in->close(), 0);
}

// A field marked "Not Used" takes no room: the file holds the other fields, which read
// back as written.
TEST_P(TableConformance, FieldNotUsedIsLeftOut) {
    if (GetParam().code == fileRbase) GTEST_SKIP() << "an R:BASE table gets a column for every field, in use or not";
    std::vector<TRecord> records = sampleRecords(GetParam());
    TLayout layout;
    std::vector<TRecord> written = writeTable(name_, records, &layout, 2);
    std::unique_ptr<TTable> in = openForReading(name_, layout);
    ASSERT_TRUE(in && in->isOpen()) << (in ? in->lastFileError() : "no driver");
    ASSERT_EQ(in->fieldCount(), kColumnCount - 1);
    EXPECT_EQ(readForward(*in), written);
    EXPECT_EQ(in->close(), 0);
}

// A table of no records, created over a table of three (create replaces the file): it
// opens and ends at once.
TEST_P(TableConformance, EmptyTableHasNoRecords) {
    TLayout layout;
    writeTable(name_, sampleRecords(GetParam()));
    writeTable(name_, {}, &layout);
    std::unique_ptr<TTable> in = openForReading(name_, layout);
    ASSERT_TRUE(in && in->isOpen()) << (in ? in->lastFileError() : "no driver");
    EXPECT_EQ(in->readFirst(), -1);
    EXPECT_EQ(in->readNext(), -1);
    EXPECT_EQ(in->readPrevious(), -1);
    EXPECT_STREQ(in->readError(), "");
    EXPECT_EQ(in->close(), 0);
}

// open on an open table answers -1 and leaves it open and readable; a closed (or never
// opened) table answers -1 to every record operation.
TEST_P(TableConformance, OpenAndClosedContract) {
    TLayout layout;
    writeTable(name_, sampleRecords(GetParam()), &layout);
    std::unique_ptr<TTable> in = openForReading(name_, layout);
    ASSERT_TRUE(in && in->isOpen());
    EXPECT_EQ(in->open(), -1);
    EXPECT_TRUE(in->isOpen());
    EXPECT_EQ(in->readFirst(), 0);
    EXPECT_EQ(in->close(), 0);
    EXPECT_FALSE(in->isOpen());
    EXPECT_EQ(in->readFirst(), -1);
    EXPECT_EQ(in->readNext(), -1);
    EXPECT_EQ(in->readPrevious(), -1);

    std::unique_ptr<TTable> never = make(name_, TSide::input);
    EXPECT_EQ(never->readFirst(), -1);
    EXPECT_EQ(never->readNext(), -1);
    EXPECT_EQ(never->readPrevious(), -1);
    // Only the formats whose fields come from the file read it here (Btrieve's does nothing).
    if (!GetParam().userLayout) {
        EXPECT_EQ(never->loadFieldsFromFile(), -1);
    }
    never->close();
    EXPECT_FALSE(never->isOpen());

    std::unique_ptr<TTable> out = make(dir_ + "/never-" + GetParam().baseName, TSide::output);
    out->addField("NAME", ftStrPadded, 10, 0, nullptr);
    EXPECT_EQ(out->writeRecord(), -1);
    EXPECT_EQ(out->readFirst(), -1);
    ASSERT_EQ(out->create(), 0);
    EXPECT_EQ(out->writeRecord(), 0);
    EXPECT_EQ(out->close(), 0);
    EXPECT_EQ(out->writeRecord(), -1);
}

// Cut copies of a good file and files of random bytes end with -1 or the end of the data,
// never a crash, a hang or a read outside a buffer (the suite runs under the sanitizers).
TEST_P(TableConformance, DamagedFilesEndCleanly) {
    const TFormat& f = GetParam();
    TLayout layout;
    std::vector<TRecord> records = sampleRecords(f);
    writeTable(name_, records, &layout);
    TFileList files = f.files(name_);
    std::vector<std::string> good;
    for (const std::string& file : files) good.push_back(readBytes(file));

    // A cut copy holds no more records than the whole file; random bytes may make any number.
    auto readAll = [&](const std::string& what, bool cut) {
        SCOPED_TRACE(what);
        size_t messagesBefore = reporter_.messages.size();
        std::unique_ptr<TTable> in = openForReading(name_, layout);
        if (!in->isOpen()) return;
        std::vector<TRecord> read = readForward(*in, 1000);
        ASSERT_LT(read.size(), 1000u) << "readNext never ends";
        if (cut) {
            EXPECT_LE(read.size(), records.size());
            // A file that knows its record count (or its chain) tells a lost record from the end.
            bool counted = f.code == fileDbase || f.code == fileParadox || f.code == fileBtrieve || f.code == fileRbase;
            if (counted && read.size() < records.size() && in->isOpen()) {
                EXPECT_TRUE(in->readError()[0] || in->trailingBytes() > 0 || reporter_.messages.size() > messagesBefore)
                    << "records lost without a word: read " << read.size();
            }
        }
        for (int n = 0; in->readPrevious() == 0; ++n) ASSERT_LT(n, 1000) << "readPrevious never ends";
        in->close();
    };

    std::mt19937 random(1234);
    for (size_t which = 0; which < files.size(); ++which) {
        const std::string& bytes = good[which];
        std::vector<size_t> cuts = {
            0, 1, 7, 16, 31, 32, 33, 64, 128, 500, 1024, 2048, bytes.size() / 2, bytes.size() - 100, bytes.size() - 1};
        for (size_t cut : cuts) {
            if (cut >= bytes.size()) continue;
            writeBytes(files[which], bytes.substr(0, cut));
            readAll(files[which] + " cut at " + std::to_string(cut), true);
        }
        for (int round = 0; round < 4; ++round) {
            std::string noise(bytes.size(), '\0');
            for (char& c : noise) c = char(random());
            writeBytes(files[which], noise);
            readAll(files[which] + " random bytes", false);
            // The good start with random bytes after it, and the other way round.
            std::string mixed = bytes;
            size_t from = round < 2 ? mixed.size() / 4 : 0, to = round < 2 ? mixed.size() : mixed.size() / 4;
            for (size_t i = from; i < to; ++i) mixed[i] = char(random());
            writeBytes(files[which], mixed);
            readAll(files[which] + " partly random", false);
        }
        // Absurd counts, lengths and offsets: every byte of the header area set to extremes.
        for (size_t at = 0; at < bytes.size() && at < 128; ++at)
            for (char value : {'\x00', '\x7F', '\xFF'}) {
                std::string bad = bytes;
                bad[at] = value;
                writeBytes(files[which], bad);
                readAll(files[which] + " byte " + std::to_string(at) + " set", false);
            }
        writeBytes(files[which], bytes);
    }
}

// A conversion from the format into the format, saved as a definition and loaded back,
// has the same fields on both sides.
TEST_P(TableConformance, DefinitionLoadsBackTheSameFields) {
    const TFormat& f = GetParam();
    TLayout layout;
    writeTable(name_, sampleRecords(f), &layout);

    std::string outputName = dir_ + "/copy-" + f.baseName;
    if (f.code == fileRbase) outputName = dir_ + "/RBCOPY";
    TConversion conversion(formatRegistry());
    conversion.setInputType(f.code);
    conversion.setInputFileName(name_.c_str());
    ASSERT_EQ(conversion.createInputTable(), 0);
    TTable* in = conversion.inputTable();
    delimit(*in);
    ASSERT_EQ(conversion.openInput(), 0);
    if (f.userLayout) {
        for (const TLaidOut& c : layout) {
            in->addField(c.name.c_str(), c.code, c.length, c.decimals, nullptr);
            widenDateText(*in);
        }
    } else if (in->describesOwnFields() || textRecords(f.code)) {
        ASSERT_EQ(in->loadFieldsFromFile(), 0);
    }
    conversion.setOutputType(f.code);
    conversion.setOutputFileName(outputName.c_str());
    ASSERT_EQ(conversion.createOutputTable(), 0);
    delimit(*conversion.outputTable());
    conversion.buildOutputFields();
    ASSERT_EQ(conversion.outputTable()->fieldCount(), in->fieldCount());
    std::string definition = dir_ + "/CONF.KDF";
    conversion.setDefinitionName(definition.c_str());
    ASSERT_EQ(conversion.save(), 0);

    TConversion loaded(formatRegistry());
    ASSERT_EQ(loaded.load(definition.c_str()), 0);
    auto same = [](TTable* a, TTable* b) {
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->fileType(), a->fileType());
        EXPECT_STREQ(b->fileName(), a->fileName());
        ASSERT_EQ(b->fieldCount(), a->fieldCount());
        for (int i = 0; i < a->fieldCount(); ++i) {
            TTableField* x = a->field(i);
            TTableField* y = b->field(i);
            SCOPED_TRACE(std::string("field ") + x->name());
            EXPECT_STREQ(y->name(), x->name());
            EXPECT_EQ(y->typeCode(), x->typeCode());
            // A text input field's length is that of its piece in the current record.
            if (!(b->side() == TSide::input && textRecords(b->fileType()))) {
                EXPECT_EQ(y->length(), x->length());
            }
            EXPECT_EQ(y->decimals(), x->decimals());
            EXPECT_STREQ(y->mnemonic(), x->mnemonic());
            EXPECT_EQ(y->isUsed(), x->isUsed());
            EXPECT_EQ(y->sourceIndex(), x->sourceIndex());
        }
    };
    same(conversion.inputTable(), loaded.inputTable());
    same(conversion.outputTable(), loaded.outputTable());
}

// A record a filter rejects answers kFilteredOut and is left out; a write the file system
// refuses answers -1 while the records are being written, never 0 as though the record
// were kept. The refused writes run in a child whose files
// cannot grow past 100,000 bytes.
TEST_P(TableConformance, FilteredAndFailedWritesAnswerApart) {
    TMemoryTable source(TSide::input);
    for (const TColumn& c : kColumns) source.addField(c.name, ftStrPadded, kSourceLength, 0, nullptr);
    auto output = [&](const std::string& name) {
        std::unique_ptr<TTable> out = make(name, TSide::output);
        for (int i = 0; i < kColumnCount; ++i) {
            const TColumn& c = kColumns[i];
            out->addField(c.name, c.code, c.length, c.decimals, source.field(i)->converter());
            widenDateText(*out);
        }
        return out;
    };
    // COUNT alternates 1 and 2000; the filter keeps 0 to 999.
    for (int k = 0; k < 20000; ++k) {
        TRecord r = {"Name " + std::to_string(k),         "1.5", k % 2 ? "2000" : "1", "Y", "12/10/1985",
                     std::string(200, char('a' + k % 26))};
        std::string bytes;
        for (const std::string& v : r) bytes += v + std::string(size_t(kSourceLength) - v.size(), ' ');
        source.records_.push_back(bytes);
    }
    ASSERT_EQ(source.open(), 0);

    std::unique_ptr<TTable> out = output(name_);
    out->field(2)->setFilterText("0-999");
    TLayout layout;
    for (int i = 0; i < out->fieldCount(); ++i) {
        TTableField* f = out->field(i);
        layout.push_back({f->name(), f->typeCode(), f->length(), f->decimals()});
    }
    ASSERT_EQ(out->create(), 0);
    std::vector<int16_t> answers;
    for (int16_t s = source.readFirst(); s == 0 && answers.size() < 6; s = source.readNext()) {
        source.convertRecord();
        answers.push_back(out->writeRecord());
    }
    const int16_t kept = 0, dropped = TTable::kFilteredOut;
    EXPECT_EQ(answers, (std::vector<int16_t>{kept, dropped, kept, dropped, kept, dropped}));
    ASSERT_EQ(out->close(), 0);
    std::unique_ptr<TTable> in = openForReading(name_, layout);
    ASSERT_TRUE(in && in->isOpen());
    EXPECT_EQ(readForward(*in).size(), 3u);
    in->close();

    std::string limited = dir_ + "/limited-" + GetParam().baseName;
    if (GetParam().code == fileRbase) limited = dir_ + "/RBLIMIT";
    int code = runWithFileSizeLimit(100000, [&] {
        std::unique_ptr<TTable> o = output(limited);
        o->field(2)->setFilterText("");  // the filter is the converter's, shared with the first output
        if (o->create() != 0) return 10;
        int16_t answer = 0;
        for (int16_t s = source.readFirst(); s == 0 && answer == 0; s = source.readNext()) {
            source.convertRecord();
            answer = o->writeRecord();
        }
        // A driver whose file stays whole after a refused record may close it cleanly.
        const int16_t closed = o->close();
        if (answer == 0) return closed == 0 ? 2 : 1;
        return answer == -1 ? 0 : 3;
    });
    // A database's writes reach its file when the transaction commits, at close: that
    // close fails, and the database is left as it was.
    const bool commitsAtClose = out->databaseTarget() != nullptr;
    EXPECT_TRUE(code == 0 || (commitsAtClose && code == 1))
        << code << " (1: only close failed, 2: nothing failed, 3: another answer, 10: not created)";
}

INSTANTIATE_TEST_SUITE_P(Drivers, TableConformance, ::testing::ValuesIn(formatsUnderTest()),
                         [](const ::testing::TestParamInfo<TFormat>& info) { return std::string(info.param.label); });

}  // namespace
