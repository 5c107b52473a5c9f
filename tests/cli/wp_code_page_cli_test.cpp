// End to end: WordPerfect documents' extended characters read from every set, the codes no
// set names counted per field, and WordPerfect outputs written through their character sets
// whatever code page the run names; merge records with more fields than the names counted.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "cli_run.h"
#include "drivers/dbase/dbase_generator.h"
#include "drivers/text/wp_codes.h"
#include "support/test_support.h"

namespace {

TProcessTempDir scratch("wpcp");

TRun korvane(const std::string& args) {
    return runCaught(scratch, "'" + kKorvane + "' " + args);
}

std::string bytesOf(const uint8_t* p, size_t n) {
    return std::string(reinterpret_cast<const char*>(p), n);
}

std::string code(int ch, int set) {
    return {char(0xC0), char(ch), char(set), char(0xC0)};
}

// A 5.1 merge document with fields NAME and CITY and the records given.
std::string mergeDocument(const std::vector<std::vector<std::string>>& records) {
    uint8_t prefix[kWpPrefixSize], end[11];
    wpFilePrefix(true, prefix);
    std::string doc = bytesOf(prefix, sizeof prefix) + bytesOf(kWpFieldNamesCode, 9) + "NAME~CITY~~";
    wpEndOfRecord51(0, end);
    doc += bytesOf(end, sizeof end);
    for (const auto& record : records) {
        for (const std::string& field : record) doc += field + bytesOf(kWpFieldDelimiter51, 9);
        wpEndOfRecord51(uint16_t(record.size() + 1), end);
        doc += bytesOf(end, sizeof end);
    }
    return doc;
}

TEST(WpCodePageCli, CodesNoSetNamesReadAsQuestionMarksCountedOncePerValue) {
    const std::string in = scratch.path("unknown.wp");
    const std::string omega = code(50, 8), unknown = code(0, 12);  // set 12 is the user's own
    writeBytes(in,
               mergeDocument(
                   {{"A" + unknown + omega, "K" + code(63, 1) + "ln"}, {unknown + unknown, "Oslo"}, {"Bob", "Rome"}}));
    struct {
        const char* options;
        std::string firstRow;
    } cases[] = {
        {"", "\"A?\xCE\xA9\",\"K\xC3\xB6ln\""},
        // Omega is not in CP850 either: the value is still one value that lost characters.
        {"--output-encoding cp850", "\"A??\",\"K\x94ln\""},
    };
    for (const auto& c : cases) {
        const std::string out = scratch.path("unknown.csv");
        TRun r = korvane("convert '" + in + "' '" + out + "' " + c.options);
        EXPECT_EQ(3, r.status) << c.options << r.err;
        EXPECT_NE(std::string::npos, r.err.find("NAME: 2 values with characters the code page lacks")) << r.err;
        EXPECT_EQ(std::string::npos, r.err.find("CITY")) << r.err;
        const std::string csv = readBytes(out);
        EXPECT_EQ("\"NAME\",\"CITY\"\r\n" + c.firstRow + "\r\n\"??\",\"Oslo\"\r\n\"Bob\",\"Rome\"\r\n", csv)
            << c.options;
    }
}

TEST(WpCodePageCli, AWordPerfectOutputGetsExtendedCharactersWhateverCodePageIsNamed) {
    TGenTable t;
    t.fields = {{"M\x81NZE", 'C', 6}};
    t.records = {" K\x94ln  "};
    std::string dbf = generateDbf(t);
    dbf[29] = 0x02;  // CP850
    const std::string in = scratch.path("names850.dbf"), csv = scratch.path("far.csv");
    writeBytes(in, dbf);
    writeBytes(csv, "\"\xE6\x97\xA5\xE6\x9C\xAC K\xC3\xB6ln\"\r\n");  // two characters no set holds
    const std::string name = "M" + code(71, 1) + "NZE~", value = "K" + code(63, 1) + "ln";
    struct {
        std::string input, options;
        std::string value;
        int status;
    } cases[] = {
        {in, "--output-encoding cp850", value, 0},
        {in, "--classic --output-encoding cp1252", value, 0},
        {in, "", value, 0},
        {csv, "--classic --input-encoding utf-8 --output-encoding cp850", "?? " + value, 3},
    };
    for (const auto& c : cases) {
        const std::string out = scratch.path("out.wp");
        TRun r = korvane("convert '" + c.input + "' '" + out + "' --to wp51 " + c.options);
        EXPECT_EQ(c.status, r.status) << c.options << r.err;
        const std::string doc = readBytes(out);
        EXPECT_NE(std::string::npos, doc.find(c.value + bytesOf(kWpFieldDelimiter51, 9))) << c.options;
        if (c.input == in) {
            EXPECT_NE(std::string::npos, doc.find(name)) << c.options;
        } else {
            EXPECT_NE(std::string::npos, r.err.find("1 value with characters")) << r.err;
        }
        EXPECT_EQ(std::string::npos, doc.find('\x94')) << c.options;  // no byte of the input's code page
    }
    // A classic run from a code page other than UTF-8 keeps the bytes, as definition files
    // always wrote them; a reader takes 0x94 for a code, so the value is said to be changed.
    const std::string out = scratch.path("classic.wp");
    TRun classic = korvane("convert --classic '" + in + "' '" + out + "' --to wp51");
    EXPECT_EQ(3, classic.status) << classic.err;
    EXPECT_NE(std::string::npos, classic.err.find("1 value with characters")) << classic.err;
    EXPECT_NE(std::string::npos, readBytes(out).find("K\x94ln"));
}

// The values of fields past the names are left out and said so, by convert and by dump; an
// empty extra field is no value.
TEST(WpCodePageCli, MergeRecordsWithMoreFieldsThanTheNamesAreCounted) {
    const std::string in = scratch.path("past.wp"), out = scratch.path("past.csv");
    writeBytes(in, mergeDocument({{"Ann", "Rome"}, {"Bob", "Oslo", ""}, {"Cy", "Bern", "more"}, {"Di", "Kiel", "x"}}));
    TRun r = korvane("convert '" + in + "' '" + out + "'");
    EXPECT_EQ(3, r.status) << r.err;
    EXPECT_EQ(
        "NOTE: 2 records held more values than the input's 2 fields: the values past them were left out (the first "
        "in record 3)\n",
        r.err);
    EXPECT_EQ("\"NAME\",\"CITY\"\r\n\"Ann\",\"Rome\"\r\n\"Bob\",\"Oslo\"\r\n\"Cy\",\"Bern\"\r\n\"Di\",\"Kiel\"\r\n",
              readBytes(out));
    TRun d = korvane("dump '" + in + "'");
    EXPECT_EQ(3, d.status) << d.err;
    EXPECT_NE(std::string::npos, d.err.find("NOTE: 2 records held more values than the input's 2 fields")) << d.err;
}

}  // namespace
