// End to end: the texts and numbers of a .DBF in comma, tab and delimited text, byte for
// byte: quoting, doubled quotes, zero bytes, blanks and the shortest decimals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_run.h"
#include "support/test_support.h"

namespace {

TProcessTempDir scratch("dbase_text");

TRun korvane(const std::string& args) {
    return runCaught(scratch, "'" + kKorvane + "' " + args);
}

// A dBase III table of a character field T (20 bytes, the value left-aligned) and a
// number field N (10 bytes, 2 decimals, right-aligned), one record per row.
// codePage: the header's code page mark (0: none).
std::string table(const std::vector<std::pair<std::string, std::string>>& rows, uint8_t codePage = 0) {
    TBytes b;
    b.u8(3).u8(126).u8(1).u8(1).u32(uint32_t(rows.size())).u16(32 + 64 + 1).u16(1 + 20 + 10);
    b.zeros(17).u8(codePage).zeros(2);
    b.text("T", 11).u8('C').zeros(4).u8(20).u8(0).zeros(14);
    b.text("N", 11).u8('N').zeros(4).u8(10).u8(2).zeros(14);
    b.u8(0x0D);
    for (const auto& [t, n] : rows)
        b.u8(' ').raw(t + std::string(20 - t.size(), ' ') + std::string(10 - n.size(), ' ') + n);
    b.u8(0x1A);
    return b.s;
}

const std::vector<std::pair<std::string, std::string>> kRows = {
    {"plain", "12.5"},
    {"  leading blanks", "-0.5"},
    {"", "0"},
    {"a,comma", "-0"},
    {"\"starts quoted", "1.50"},
    {"in\"si\"de", "007"},
    {"line\r\nend", ".5"},
    {"sixteen bytes ok\"", "5."},
    {std::string("zero\0cut", 8), "+5"},
    {std::string("zero\0", 5), "1.2E1"},
    {"twenty bytes exactly", "-12.25"},
    {"tab\there", "1 2"},
};

TEST(DbaseTextCli, TextsAndNumbersAreWrittenAsTheyConvert) {
    const std::string in = scratch.path("edge.dbf");
    writeBytes(in, table(kRows));
    struct TCase {
        const char* output;
        const char* options;
        const char* expected;
    } cases[] = {
        {"edge.csv", "",
         "\"T\",N\r\n"
         "\"plain\",12.5\r\n"
         "\"  leading blanks\",-0.5\r\n"
         "\"\",0\r\n"
         "\"a,comma\",0\r\n"
         "\"\"\"starts quoted\",1.5\r\n"
         "\"in\"\"si\"\"de\",7\r\n"
         "\"line\r\nend\",0.5\r\n"
         "\"sixteen bytes ok\"\"\",5\r\n"
         "\"zero\",5\r\n"
         "\"zero\",12\r\n"
         "\"twenty bytes exactly\",-12.25\r\n"
         "\"tab\there\",1.00\r\n"},
        {"edge.tsv", "",
         "T\tN\r\n"
         "plain\t12.5\r\n"
         "  leading blanks\t-0.5\r\n"
         "\t0\r\n"
         "a,comma\t0\r\n"
         "\"\"\"starts quoted\"\t1.5\r\n"
         "in\"si\"de\t7\r\n"
         "\"line\r\nend\"\t0.5\r\n"
         "sixteen bytes ok\"\t5\r\n"
         "zero\t5\r\n"
         "zero\t12\r\n"
         "twenty bytes exactly\t-12.25\r\n"
         "\"tab\there\"\t1.00\r\n"},
        // A digit as the delimiter: numbers that hold it go between quotes; texts only
        // when they would not read back bare.
        {"edge.txt", "--to delimited --field-delimiter 5",
         "T5N\r\n"
         "plain5\"12.5\"\r\n"
         "  leading blanks5\"-0.5\"\r\n"
         "50\r\n"
         "a,comma50\r\n"
         "\"\"\"starts quoted\"5\"1.5\"\r\n"
         "in\"si\"de57\r\n"
         "\"line\r\nend\"5\"0.5\"\r\n"
         "sixteen bytes ok\"5\"5\"\r\n"
         "zero5\"5\"\r\n"
         "zero512\r\n"
         "twenty bytes exactly5\"-12.25\"\r\n"
         "tab\there51.00\r\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.output);
        const std::string out = scratch.path(c.output);
        for (const char* threads : {"1", "3"}) {
            TRun r = korvane("convert '" + in + "' '" + out + "' " + c.options + " --threads " + threads);
            // The text a zero byte cut is the one value lost.
            EXPECT_EQ(r.status, 3);
            EXPECT_NE(r.err.find("T: 1 value cut at a zero byte"), std::string::npos) << r.err;
            EXPECT_EQ(readBytes(out), c.expected);
        }
    }
}

// Recoded texts: those of ASCII bytes alone come out as they are, the others recoded, a
// byte the code page lacks as "?".
TEST(DbaseTextCli, TextsOfACodePageAreRecodedIntoUtf8) {
    const std::string in = scratch.path("latin.dbf");
    writeBytes(in, table({{"plain", "1"}, {"caf\xE9", "2"}, {"\"qu\xF6te\"", "3"}, {"no \x81 here", "4"}}, 0x57));
    const std::string out = scratch.path("latin.csv");
    TRun r = korvane("convert '" + in + "' '" + out + "'");
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_EQ(readBytes(out),
              "\"T\",N\r\n"
              "\"plain\",1\r\n"
              "\"caf\xC3\xA9\",2\r\n"
              "\"\"\"qu\xC3\xB6te\"\"\",3\r\n"
              "\"no ? here\",4\r\n");
}

// Dates of a D field: those of eight digits and a real month as YYYY-MM-DD, the rest as the
// conversion reads them; logicals of an L field as Y or N, no answer as an empty text.
// Quoted in comma text, and in delimited text when the delimiter is one of their characters.
TEST(DbaseTextCli, DatesAndLogicalsAreWrittenAsText) {
    const std::vector<std::pair<std::string, char>> rows = {{"19590722", 'T'}, {"20231301", 'y'}, {"        ", '?'},
                                                            {"2023 1 5", ' '}, {"00000000", 'N'}, {"20240229", 'x'},
                                                            {"20240229", '\0'}};
    TBytes b;
    b.u8(3).u8(126).u8(1).u8(1).u32(uint32_t(rows.size())).u16(32 + 64 + 1).u16(1 + 8 + 1);
    b.zeros(20);
    b.text("D", 11).u8('D').zeros(4).u8(8).u8(0).zeros(14);
    b.text("L", 11).u8('L').zeros(4).u8(1).u8(0).zeros(14);
    b.u8(0x0D);
    for (const auto& [d, l] : rows) b.u8(' ').raw(d).u8(uint8_t(l));
    b.u8(0x1A);
    const std::string in = scratch.path("dates.dbf");
    writeBytes(in, b.s);
    const struct {
        const char* output;
        const char* options;
        const char* expected;
    } cases[] = {
        {"dates.csv", "",
         "\"D\",\"L\"\r\n\"1959-07-22\",\"Y\"\r\n\"2023-00-01\",\"Y\"\r\n\"\",\"\"\r\n\"2023-01-05\",\"\"\r\n\"\","
         "\"N\"\r\n\"2024-02-29\",\"N\"\r\n\"2024-02-29\",\"\"\r\n"},
        {"dates.tsv", "",
         "D\tL\r\n1959-07-22\tY\r\n2023-00-01\tY\r\n\t\r\n2023-01-05\t\r\n\tN\r\n2024-02-29\tN\r\n2024-02-29\t\r\n"},
        {"dates.txt", "--to delimited --field-delimiter 9",
         "D9L\r\n\"1959-07-22\"9Y\r\n2023-00-019Y\r\n9\r\n2023-01-059\r\n9N\r\n\"2024-02-29\"9N\r\n\"2024-02-"
         "29\"9\r\n"},
        {"letters.txt", "--to delimited --field-delimiter Y",
         "DYL\r\n1959-07-22Y\"Y\"\r\n2023-00-01Y\"Y\"\r\nY\r\n2023-01-05Y\r\nYN\r\n2024-02-29YN\r\n2024-02-29Y\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        const std::string out = scratch.path(c.output);
        TRun r = korvane("convert '" + in + "' '" + out + "' " + c.options);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(readBytes(out), c.expected);
    }
}

}  // namespace
