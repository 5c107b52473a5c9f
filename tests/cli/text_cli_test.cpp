// End to end: text a run for modern tools can always read back. A code page declared in a
// ".cpg" file, or read from the bytes where nothing declares one; a new .DBF that declares
// its own; memo padding; a table of no fields; dump showing what convert writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli_run.h"
#include "drivers/dbase/dbase_generator.h"
#include "support/test_support.h"

namespace {

const char* const kPython = "/usr/bin/python3";  // Debian's dbfread is seen by this one
const std::string kNote = "NOTE: no code page declared: text read as ";

TProcessTempDir scratch("text");
std::string temp(const std::string& name) {
    return scratch.path(name);
}

TRun shell(const std::string& command) {
    return runCaught(scratch, command);
}

TRun korvane(const std::string& args) {
    return shell("'" + kKorvane + "' " + args);
}

// A dBase III table of one C(12) field NAME, no language driver, these values.
std::string nameTable(const std::vector<std::string>& names, uint8_t languageDriver = 0) {
    TGenTable t;
    t.fields = {{"NAME", 'C', 12}};
    for (const std::string& n : names) t.records.push_back(" " + n + std::string(12 - n.size(), ' '));
    std::string s = generateDbf(t);
    s[29] = char(languageDriver);
    return s;
}

// The comma output's rows after the names row.
std::string body(const std::string& csv) {
    const size_t eol = csv.find('\n');
    return eol == std::string::npos ? "" : csv.substr(eol + 1);
}

}  // namespace

// A code page file beside the table declares its text, in the spellings GIS tools write and
// any case of its name; the header's language driver, when it names one, comes first.
TEST(TextCli, ACodePageFileBesideTheTableDeclaresItsText) {
    struct Case {
        const char* file;
        std::string content;
        std::string value;  // as stored
        uint8_t languageDriver;
        const char* shown;  // in the comma output
    } cases[] = {
        {"t.cpg", "UTF-8", "Lom\xC3\xA9", 0, "Lom\xC3\xA9"},
        {"t.CPG", "ISO-8859-1\r\n", "Lom\xE9", 0, "Lom\xC3\xA9"},
        {"t.Cpg", "1252", "\x80 5", 0, "\xE2\x82\xAC 5"},
        {"t.cpg", "CP1251", "\xCC\xE8\xF0", 0, "\xD0\x9C\xD0\xB8\xD1\x80"},
        {"t.cpg", "ANSI 1251", "\xCC\xE8\xF0", 0, "\xD0\x9C\xD0\xB8\xD1\x80"},
        {"t.cpg", "88591", "Lom\xE9", 0, "Lom\xC3\xA9"},
        // The header's CP850 wins over the file's 1252.
        {"t.cpg", "1252", "M\x81ller", 0x02, "M\xC3\xBCller"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(temp("cpg"));
        std::filesystem::create_directories(temp("cpg"));
        const std::string dbf = temp("cpg/t.dbf"), csv = temp("cpg/t.csv");
        writeBytes(dbf, nameTable({c.value}, c.languageDriver));
        writeBytes(temp("cpg/") + c.file, c.content);
        const TRun r = korvane("convert '" + dbf + "' '" + csv + "'");
        EXPECT_EQ(0, r.status) << c.content << ": " << r.err;
        EXPECT_EQ("", r.err) << c.content;
        EXPECT_EQ(std::string("\"") + c.shown + "\"\r\n", body(readBytes(csv))) << c.file << " " << c.content;
    }
    // A file that names no code page is said, and the text is read as declaring none.
    writeBytes(temp("cpg/t.dbf"), nameTable({"Plain"}));
    writeBytes(temp("cpg/t.cpg"), "SYSTEM\n");
    const TRun r = korvane("convert '" + temp("cpg/t.dbf") + "' '" + temp("cpg/t.csv") + "'");
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_NE(std::string::npos, r.err.find("names \"SYSTEM\", which is no code page Korvane knows")) << r.err;
}

// Where nothing declares a code page, valid UTF-8 is UTF-8 and other text is read as the
// DOS or Windows page its bytes fit, said once; the output is UTF-8 whatever the bytes.
// A classic run copies the bytes and guesses nothing.
TEST(TextCli, UndeclaredTextIsReadByItsBytes) {
    struct Case {
        std::vector<std::string> values;
        const char* options;
        const char* note;  // the page said, "" for none
        std::string shown;
    } cases[] = {
        {{"Lom\xE9", "M\xFCller"}, "", "CP1252", "\"Lom\xC3\xA9\"\r\n\"M\xC3\xBCller\"\r\n"},
        {{"M\x81ller", "Caf\x82"}, "", "CP437", "\"M\xC3\xBCller\"\r\n\"Caf\xC3\xA9\"\r\n"},
        {{"Jo\xC6o", "\x90vora"}, "", "CP850", "\"Jo\xC3\xA3o\"\r\n\"\xC3\x89vora\"\r\n"},
        {{"Lom\xC3\xA9", "Plain"}, "", "", "\"Lom\xC3\xA9\"\r\n\"Plain\"\r\n"},
        {{"Lom\xE9"}, "--input-encoding cp850", "", "\"Lom\xC3\x9A\"\r\n"},
        {{"Lom\xE9", "M\xFCller"}, "--classic", "", "\"Lom\xE9\"\r\n\"M\xFCller\"\r\n"},
    };
    for (const Case& c : cases) {
        const std::string dbf = temp("undeclared.dbf"), csv = temp("undeclared.csv");
        writeBytes(dbf, nameTable(c.values));
        const TRun r = korvane("convert --replace " + std::string(c.options) + " '" + dbf + "' '" + csv + "'");
        EXPECT_EQ(0, r.status) << c.options << r.err;
        EXPECT_EQ(c.note[0] ? kNote + c.note + " (give --input-encoding to choose)\n" : "", r.err) << c.values[0];
        const std::string out = readBytes(csv);
        EXPECT_EQ(c.shown, std::string(c.options) == "--classic" ? out : body(out)) << c.values[0];
    }
    // A comma input of valid UTF-8 is UTF-8: a code page asked for is really recoded into.
    const std::string csv = temp("utf8.csv"), back = temp("utf8-1252.csv");
    writeBytes(csv, "name\r\nZo\xC3\xAB\r\n");
    const TRun r = korvane("convert '" + csv + "' '" + back + "' --output-encoding cp1252");
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_EQ("\"Zo\xEB\"\r\n", body(readBytes(back)));
}

// A new .DBF declares its code page: the language-driver byte where one names it, and a
// ".cpg" file beside it, written and replaced with the table. dbfread reads it back through
// what is declared.
TEST(TextCli, ANewDBaseTableDeclaresItsCodePage) {
    if (shell(std::string(kPython) + " -c 'import dbfread'").status != 0)
        GTEST_SKIP() << "python3-dbfread is not installed";
    const std::string csv = temp("decl.csv");
    writeBytes(csv, "\"CITY\",\"MUNICIPALITY\"\r\n\"K\xC3\xB6ln\",\"\xC5\x81\xC3\xB3\x64\xC5\xBA\"\r\n");
    const char* const read = R"(
import sys, os, dbfread
dbf, cpg = sys.argv[1], os.path.splitext(sys.argv[1])[0] + '.cpg'
enc = open(cpg).read().strip() if os.path.exists(cpg) else None
t = dbfread.DBF(dbf, encoding=enc, char_decode_errors='strict')
print(t.encoding, t.header.language_driver, [list(r.values()) for r in t])
)";
    const std::string script = temp("read.py");
    writeBytes(script, read);
    struct Case {
        const char* options;
        int status;
        const char* cpg;   // the code page file's text
        std::string read;  // what dbfread prints: the encoding, the language driver, the values
    } cases[] = {
        {"", 0, "UTF-8\n", "UTF-8 0 [['K\xC3\xB6ln', '\xC5\x81\xC3\xB3\x64\xC5\xBA']]"},
        // The header's byte and the file agree.
        {"--output-encoding cp852", 0, "852\n", "852 31 [['K\xC3\xB6ln', '\xC5\x81\xC3\xB3\x64\xC5\xBA']]"},
        {"--output-encoding iso-8859-2", 0, "ISO-8859-2\n",
         "ISO-8859-2 0 [['K\xC3\xB6ln', '\xC5\x81\xC3\xB3\x64\xC5\xBA']]"},
        // CP1252 lacks the Polish letters: counted under the name the table holds.
        {"--output-encoding cp1252", 3, "1252\n", "1252 3 [['K\xC3\xB6ln', '?\xC3\xB3\x64?']]"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(temp("decl"));
        std::filesystem::create_directories(temp("decl"));
        const std::string dbf = temp("decl/out.dbf");
        // An old code page file beside the table is replaced with it, unasked.
        writeBytes(temp("decl/out.cpg"), "CP866\n");
        TRun r = korvane("convert '" + csv + "' '" + dbf + "' " + c.options);
        EXPECT_EQ(c.status, r.status) << c.options << r.err;
        if (c.status == 3) {
            EXPECT_EQ("NOTE: MUNICIPALI: 1 value with characters the code page lacks, replaced\n", r.err);
        }
        EXPECT_EQ(c.cpg, readBytes(temp("decl/out.cpg"))) << c.options;
        r = shell(std::string(kPython) + " '" + script + "' '" + dbf + "'");
        EXPECT_EQ(0, r.status) << c.options << r.err;
        EXPECT_EQ(c.read + "\n", r.out) << c.options;
    }
    // A classic run writes the bytes as they came and declares nothing.
    std::filesystem::remove_all(temp("decl"));
    std::filesystem::create_directories(temp("decl"));
    ASSERT_EQ(0, korvane("convert --classic '" + csv + "' '" + temp("decl/out.dbf") + "'").status);
    EXPECT_FALSE(std::filesystem::exists(temp("decl/out.cpg")));
    EXPECT_EQ(0, readBytes(temp("decl/out.dbf"))[29]);
}

// Zero bytes between a memo's text and its end marker pad the block: the text is whole.
// A zero byte before more text still cuts it, and is counted.
TEST(TextCli, ZeroBytesAfterAMemoTextArePadding) {
    std::vector<int> blocks;
    const std::string dbt = generateDbt3({std::string("padded\0\0\0", 9), std::string("cut\0here", 8)}, blocks);
    TGenTable t;
    t.version = 0x83;
    t.fields = {{"NOTE", 'M', 10}};
    for (int b : blocks) t.records.push_back(" " + blockText(b));
    writeBytes(temp("memo.dbf"), generateDbf(t));
    writeBytes(temp("memo.dbt"), dbt);
    const TRun r = korvane("convert '" + temp("memo.dbf") + "' '" + temp("memo.csv") + "'");
    EXPECT_EQ(3, r.status) << r.err;
    EXPECT_EQ("NOTE: NOTE: 1 value cut at a zero byte\n", r.err);
    EXPECT_EQ("\"padded\"\r\n\"cut\"\r\n", body(readBytes(temp("memo.csv"))));
}

// A table of no fields (a shapefile's .dbf may have none) says so instead of writing a
// record of nothing per record, and writes nothing.
TEST(TextCli, ATableOfNoFieldsIsSaid) {
    TGenTable t;
    t.records = {" ", " "};
    std::string s = generateDbf(t);
    s.pop_back();  // no end-of-file mark: the two records only
    writeBytes(temp("nofields.dbf"), s);
    for (const char* command : {"convert", "dump"}) {
        const std::string out = temp("nofields.csv");
        const TRun r = korvane(std::string(command) + " '" + temp("nofields.dbf") + "'" +
                               (command[0] == 'c' ? " '" + out + "'" : ""));
        EXPECT_EQ(1, r.status) << command;
        EXPECT_NE(std::string::npos, r.err.find("nofields.dbf has no fields: there are no values")) << r.err;
        EXPECT_EQ("", r.out) << command;
        EXPECT_FALSE(std::filesystem::exists(out)) << command;
    }
}

// dump shows what convert writes (ISO dates, numbers and texts as written, the names row
// as names); --classic shows the record viewer's forms.
TEST(TextCli, DumpShowsWhatConvertWrites) {
    TGenTable t;
    t.fields = {{"MUNICIPALI", 'C', 8}, {"WHEN", 'D', 8}, {"OK", 'L', 1}};
    t.records = {" K\x94ln    20160909T", " Bonn    20161231F"};
    std::string s = generateDbf(t);
    s[29] = 0x02;  // CP850
    writeBytes(temp("dump.dbf"), s);
    TRun r = korvane("dump '" + temp("dump.dbf") + "'");
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_EQ("MUNICIPALI\tWHEN\tOK\nK\xC3\xB6ln\t2016-09-09\tY\nBonn\t2016-12-31\tN\n", r.out);
    r = korvane("dump --classic '" + temp("dump.dbf") + "'");
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_EQ("MUNICIPALI\tWHEN\tOK\nK\xC3\xB6ln    \t09/09/16\tY\nBonn    \t12/31/16\tN\n", r.out);
    // A comma input's first record is its names, as convert takes it.
    writeBytes(temp("dump.csv"), "city,when\r\nBonn,9/9/2016\r\n");
    r = korvane("dump '" + temp("dump.csv") + "'");
    EXPECT_EQ("city\twhen\nBonn\t9/9/2016\n", r.out);
    r = korvane("dump --classic '" + temp("dump.csv") + "'");
    EXPECT_EQ("Field 1\tField 2\ncity\twhen\nBonn\t9/9/2016\n", r.out);
}
