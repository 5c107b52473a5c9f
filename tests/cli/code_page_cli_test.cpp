// End to end: code pages read from dBase and Paradox headers or named on the command line,
// text recoded between them, and outputs that independent readers decode as we do.
extern "C" {
#include <paradox.h>
}

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cli_run.h"
#include "drivers/dbase/dbase_generator.h"
#include "support/test_support.h"

namespace {

const std::string kSamples = KORVANE_SHARED_SAMPLES;
const char* const kPython = "/usr/bin/python3";  // Debian's dbfread is seen by this one

TProcessTempDir scratch("cp");
std::string temp(const std::string& name) {
    return scratch.path(name);
}

TRun shell(const std::string& command) {
    return runCaught(scratch, command);
}

TRun korvane(const std::string& args) {
    return shell("'" + kKorvane + "' " + args);
}

bool haveDbfread() {
    return shell(std::string(kPython) + " -c 'import dbfread'").status == 0;
}

// Every text field of the table as dbfread decodes it (with the encoding given, else the
// one its header declares) against the same column of our UTF-8 comma output. Prints the
// first disagreement and exits 1.
const char* const kCompareScript = R"(
import sys, csv, dbfread
enc = sys.argv[3] or None
t = dbfread.DBF(sys.argv[1], encoding=enc, recfactory=list, char_decode_errors='strict')
rows = list(csv.reader(open(sys.argv[2], encoding='utf-8', newline='')))
recs = list(t)
if len(recs) != len(rows): sys.exit('%d records, %d rows' % (len(recs), len(rows)))
texts = 0
for rec, row in zip(recs, rows):
    for (name, v), ours in zip(rec, row):
        if isinstance(v, str):
            texts += 1
            if v.rstrip() != ours.rstrip(): sys.exit('%s: %r != %r' % (name, v, ours))
if texts == 0: sys.exit('no text compared')
)";

TEST(CodePageCli, Utf8OutputOfDBaseSamplesIsWhatDbfreadDecodes) {
    if (!haveDbfread()) GTEST_SKIP() << "python3-dbfread is not installed";
    struct Case {
        const char* sample;
        const char* option;    // our input code page, when the header's is wrong
        const char* decoded;   // dbfread's, likewise
        const char* declared;  // what detect says
    } cases[] = {
        {"dbase/infused_dbf/cp1251.dbf", "", "", "CP1251"},
        {"dbase/dbase-rs/cp850.dbf", "--input-encoding cp850", "cp850", "CP1252"},
    };
    const std::string script = temp("compare.py");
    writeBytes(script, kCompareScript);
    for (const Case& c : cases) {
        const std::string in = kSamples + "/" + c.sample, csv = temp("out.csv");
        if (!std::filesystem::exists(in)) GTEST_SKIP() << in << " is absent";
        TRun r = korvane("detect '" + in + "'");
        EXPECT_NE(std::string::npos, r.out.find(std::string("Code page: ") + c.declared)) << r.out;
        r = korvane("convert --classic '" + in + "' '" + csv + "' --output-encoding utf-8 " + c.option);
        ASSERT_EQ(0, r.status) << c.sample << ": " << r.err;
        r = shell(std::string(kPython) + " '" + script + "' '" + in + "' '" + csv + "' '" + c.decoded + "'");
        EXPECT_EQ(0, r.status) << c.sample << ": " << r.err;
    }
}

TEST(CodePageCli, ACp850DBaseWrittenFromUtf8ReadsBackAsTheSameCharacters) {
    if (!haveDbfread()) GTEST_SKIP() << "python3-dbfread is not installed";
    const std::string csv = temp("names.csv"), dbf = temp("names.dbf"), back = temp("back.csv");
    const std::string text =
        "\"M\xC3\xBCller\",\"Stra\xC3\x9F"
        "e\"\r\n\"\xC3\x86r\xC3\xB8\",\"Se\xC3\xB1or \xC2\xA7\"\r\n";
    writeBytes(csv, text);
    TRun r = korvane("convert --classic '" + csv + "' '" + dbf + "' --input-encoding utf-8 --output-encoding cp850");
    ASSERT_EQ(0, r.status) << r.err;
    EXPECT_EQ(0x02, uint8_t(readBytes(dbf).at(29)));  // the language driver of CP850
    EXPECT_NE(std::string::npos, korvane("detect '" + dbf + "'").out.find("Code page: CP850"));
    // dbfread decodes by the header alone; the comma file is ours, so it is its own check.
    writeBytes(back, text);
    const std::string script = temp("compare.py");
    writeBytes(script, kCompareScript);
    r = shell(std::string(kPython) + " '" + script + "' '" + dbf + "' '" + back + "' ''");
    EXPECT_EQ(0, r.status) << r.err;
    // Our own reader takes the declared code page back to the same UTF-8.
    r = korvane("convert --classic '" + dbf + "' '" + back + "' --output-encoding utf-8");
    ASSERT_EQ(0, r.status) << r.err;
    EXPECT_EQ(text, readBytes(back));
}

// A CP850 table whose field name and value hold a non-ASCII letter (ü 0x81, ö 0x94).
std::string cp850Table() {
    TGenTable t;
    t.fields = {{"M\x81NZE", 'C', 6}};
    t.records = {" K\x94ln  "};  // the flag byte, then 6 bytes
    std::string dbf = generateDbf(t);
    dbf[29] = 0x02;  // the language driver of CP850
    return dbf;
}

TEST(CodePageCli, FieldNamesAreRecodedAsTheValuesAre) {
    const std::string in = temp("names850.dbf");
    writeBytes(in, cp850Table());
    struct {
        const char* output;
        const char* options;
        size_t nameAt;  // where the output holds the name
        std::string name, value;
    } cases[] = {
        {"names.csv", "", 1, "M\xC3\xBCNZE", "K\xC3\xB6ln"},                       // UTF-8 header row
        {"names.tab", "", 0, "M\xC3\xBCNZE", "K\xC3\xB6ln"},                       // tab too
        {"names1252.dbf", "--output-encoding cp1252", 32, "M\xFCNZE", "K\xF6ln"},  // a .DBF's descriptor
    };
    for (const auto& c : cases) {
        const std::string out = temp(c.output);
        TRun r = korvane("convert '" + in + "' '" + out + "' " + c.options);
        ASSERT_EQ(0, r.status) << c.output << r.err;
        const std::string bytes = readBytes(out);
        EXPECT_EQ(c.name, bytes.substr(c.nameAt, c.name.size())) << c.output;
        EXPECT_NE(std::string::npos, bytes.find(c.value)) << c.output;
    }
}

TEST(CodePageCli, ANameCutToADBaseDescriptorEndsOnAWholeCharacter) {
    const std::string a5 = "A\xD6\xD0\xCE\xC4\xD7\xD6\xB7\xFB\xBC\xAF";  // GBK: A and 5 characters, 11 bytes
    struct {
        const char* encodings;
        std::string name;        // the comma file's first row
        std::string descriptor;  // the 11 bytes of the .DBF's descriptor name
    } cases[] = {
        // A and 5 x Ä: 11 bytes.
        {"--input-encoding utf-8 --output-encoding utf-8", "A\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84",
         std::string("A\xC3\x84\xC3\x84\xC3\x84\xC3\x84\0\0", 11)},
        // In GBK the 10th byte starts a character (11 bytes), or ends one (12 bytes): trail
        // bytes look like lead bytes, so only a walk from the start tells them apart.
        {"--input-encoding gbk --output-encoding gbk", a5, std::string("A\xD6\xD0\xCE\xC4\xD7\xD6\xB7\xFB\0\0", 11)},
        {"--input-encoding gbk --output-encoding gbk", "AB" + a5.substr(1),
         std::string("AB\xD6\xD0\xCE\xC4\xD7\xD6\xB7\xFB\0", 11)},
        // The table keeps 11 bytes of the input's name: of UTF-8 that is A and 3 characters
        // and half a fourth, which is dropped rather than recoded as "?".
        {"--input-encoding utf-8 --output-encoding gbk",
         "A\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97\xE7\xAC\xA6\xE9\x9B\x86",
         std::string("A\xD6\xD0\xCE\xC4\xD7\xD6\0\0\0\0", 11)},
    };
    for (const auto& c : cases) {
        const std::string csv = temp("long-name.csv"), dbf = temp("long-name.dbf");
        writeBytes(csv, "\"" + c.name + "\"\r\n\"x\"\r\n");
        TRun r = korvane("convert '" + csv + "' '" + dbf + "' " + c.encodings);
        ASSERT_EQ(0, r.status) << r.err;
        EXPECT_EQ(c.descriptor, readBytes(dbf).substr(32, 11)) << c.encodings;
    }
}

TEST(CodePageCli, DumpShowsTextDecoded) {
    const std::string in = temp("dump850.dbf");
    writeBytes(in, cp850Table());
    struct {
        const char* options;
        std::string shown;
    } cases[] = {
        // As convert writes it: the blanks that pad a character field are no part of it.
        {"", "M\xC3\xBCNZE\nK\xC3\xB6ln\n"},                        // UTF-8 by default
        {"--output-encoding raw", "M\x81NZE\nK\x94ln\n"},           // the bytes as they are
        {"--output-encoding cp1252", "M\xFCNZE\nK\xF6ln\n"},        // a code page chosen
        {"--input-encoding cp866", "M\xD0\x91NZE\nK\xD0\xA4ln\n"},  // read as another one
        {"--input-encoding utf-8", "M\x81NZE\nK\x94ln\n"},          // UTF-8 shown as it is
    };
    for (const auto& c : cases) {
        TRun r = korvane("dump '" + in + "' " + c.options);
        EXPECT_EQ(0, r.status) << c.options << r.err;
        EXPECT_EQ(c.shown, r.out) << c.options;
    }
    EXPECT_EQ(2, korvane("dump '" + in + "' --output-encoding no-such-page").status);
}

TEST(CodePageCli, CharactersTheOutputLacksAreReplacedAndSaid) {
    const std::string csv = temp("euro.csv"), out = temp("euro.dbf");
    writeBytes(csv, "\"5 \xE2\x82\xAC\",\"ok\"\r\n");
    TRun r = korvane("convert --classic '" + csv + "' '" + out + "' --input-encoding utf-8 --output-encoding cp850");
    EXPECT_EQ(3, r.status) << r.err;
    EXPECT_NE(std::string::npos, r.err.find("FIELD_1: 1 value with characters the code page lacks")) << r.err;
    EXPECT_NE(std::string::npos, readBytes(out).find("5 ?")) << "the euro sign becomes ?";
    for (const char* bad : {"--input-encoding no-such-page", "--output-encoding utf-16"}) {
        r = korvane("convert --classic '" + csv + "' '" + temp("never.dbf") + "' " + bad);
        EXPECT_EQ(2, r.status) << bad;
        EXPECT_FALSE(std::filesystem::exists(temp("never.dbf"))) << bad;
    }
}

TEST(CodePageCli, ParadoxCodePagesAreReadAndWritten) {
    const std::string in = kSamples + "/paradox/db/AREACODES.DB";
    if (!std::filesystem::exists(in)) GTEST_SKIP() << in << " is absent";
    const std::string raw = temp("areas-raw.csv"), utf8 = temp("areas-utf8.csv"), db = temp("areas.db"),
                      back = temp("areas-back.csv");
    EXPECT_NE(std::string::npos, korvane("detect '" + in + "'").out.find("Code page: CP1252"));
    ASSERT_EQ(0, korvane("convert --classic '" + in + "' '" + raw + "'").status);
    ASSERT_EQ(0, korvane("convert --classic '" + in + "' '" + utf8 + "' --output-encoding utf-8").status);
    // iconv is the reference for the declared code page; the sample has accented names.
    TRun r = shell("iconv -f CP1252 -t UTF-8 '" + raw + "' | cmp - '" + utf8 + "'");
    EXPECT_EQ(0, r.status) << r.out << r.err;
    EXPECT_NE(std::string::npos, readBytes(utf8).find("Montr\xC3\xA9"
                                                      "al"));
    // Recoded into CP850, declared so, and read back through that declaration.
    r = korvane("convert --classic '" + in + "' '" + db + "' --output-encoding cp850");
    ASSERT_EQ(0, r.status) << r.err;
    EXPECT_NE(std::string::npos, korvane("detect '" + db + "'").out.find("Code page: CP850"));
    ASSERT_EQ(0, korvane("convert --classic '" + db + "' '" + back + "' --output-encoding utf-8").status);
    EXPECT_EQ(readBytes(utf8), readBytes(back));
}

// The header's code page and the field names of a Paradox table as pxlib reads them.
bool pxlibNames(const std::string& path, int& codePage, std::vector<std::string>& names) {
    pxdoc_t* doc = PX_new();
    if (!doc || PX_open_file(doc, path.c_str()) < 0) {
        if (doc) PX_delete(doc);
        return false;
    }
    codePage = doc->px_head->px_doscodepage;
    names.clear();
    for (int i = 0; i < PX_get_num_fields(doc); ++i) names.emplace_back(PX_get_field(doc, i)->px_fname);
    PX_close(doc);
    PX_delete(doc);
    return true;
}

TEST(CodePageCli, ParadoxFieldNamesAreRecodedBothWays) {
    const std::string csv = temp("px-names.csv");
    writeBytes(csv,
               "\"Gr\xC3\xB6\xC3\x9F"
               "e\",\"Caf\xC3\xA9\"\r\n\"1\",\"K\xC3\xB6ln\"\r\n");
    struct {
        const char* options;
        int codePage;
        std::vector<std::string> names;  // as the .DB holds them
    } cases[] = {
        {"--output-encoding cp1252",
         1252,
         {"Gr\xF6\xDF"
          "e",
          "Caf\xE9"}},
        {"--output-encoding cp850",
         850,
         {"Gr\x94\xE1"
          "e",
          "Caf\x82"}},
        // UTF-8 names, and the table declares UTF-8 (65001) for a later reader.
        {"",
         65001,
         {"Gr\xC3\xB6\xC3\x9F"
          "e",
          "Caf\xC3\xA9"}},
    };
    for (const auto& c : cases) {
        const std::string db = temp("px-names.db"), back = temp("px-back.csv");
        TRun r = korvane("convert '" + csv + "' '" + db + "' --input-encoding utf-8 " + c.options);
        ASSERT_EQ(0, r.status) << c.options << r.err;
        int codePage = 0;
        std::vector<std::string> names;
        ASSERT_TRUE(pxlibNames(db, codePage, names)) << c.options;
        EXPECT_EQ(c.codePage, codePage) << c.options;
        EXPECT_EQ(c.names, names) << c.options;
        // Read back through the declared code page: the names row is UTF-8 again.
        r = korvane("convert '" + db + "' '" + back + "'");
        ASSERT_EQ(0, r.status) << c.options << r.err;
        const std::string text = readBytes(back), row = text.substr(0, text.find('\r'));
        EXPECT_NE(std::string::npos, row.find("Gr\xC3\xB6\xC3\x9F"
                                              "e"))
            << c.options << ": " << row;
        EXPECT_NE(std::string::npos, row.find("Caf\xC3\xA9")) << c.options << ": " << row;
        EXPECT_NE(std::string::npos, text.find("K\xC3\xB6ln")) << c.options;
    }
}

// Text of no known code page (bytes taken as they are): a new Paradox table says it
// declares none, so readers take its bytes as they are instead of decoding them by the
// default 1252; a classic run keeps the header it always wrote. Valid UTF-8 of no declared
// code page is UTF-8 in a run for modern tools.
TEST(CodePageCli, AParadoxTableOfUnknownTextDeclaresNoCodePage) {
    const std::string csv = temp("px-unknown.csv");
    writeBytes(csv, "\"NAME\",\"CITY\"\r\n\"Zo\xC3\xAB\",\"K\xC3\xB6ln\"\r\n");
    for (const auto& [options, codePage] :
         {std::pair<std::string, int>{"--input-encoding raw", 0}, {"--classic", 1252}, {"", 65001}}) {
        const std::string db = temp("px-unknown.db"), back = temp("px-unknown-back.csv");
        TRun r = korvane("convert " + options + " '" + csv + "' '" + db + "'");
        ASSERT_EQ(0, r.status) << options << r.err;
        int declared = -1;
        std::vector<std::string> names;
        ASSERT_TRUE(pxlibNames(db, declared, names)) << options;
        EXPECT_EQ(codePage, declared) << options;
        if (codePage != 1252) {
            ASSERT_EQ(0, korvane("convert '" + db + "' '" + back + "'").status);
            EXPECT_EQ(readBytes(csv), readBytes(back));
        }
    }
}

}  // namespace
