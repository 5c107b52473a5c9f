// End to end: the digits a .DBF's number field stores are its value in every output and
// in dump; blank markers are blanks; a copy keeps every value and its field layout.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_run.h"
#include "support/test_support.h"

namespace {

TProcessTempDir scratch("numbers");
std::string temp(const std::string& name) {
    return scratch.path(name);
}

TRun korvane(const std::string& args) {
    return runCaught(scratch, "'" + kKorvane + "' " + args);
}

struct TNumberField {
    const char* name;
    char type;  // 'N' or 'F'
    int length, decimals;
};

// A dBase III table of number fields; each record's values are the fields' stored bytes.
std::string numberTable(const std::vector<TNumberField>& fields, const std::vector<std::vector<std::string>>& rows) {
    int recordLength = 1;
    for (const TNumberField& f : fields) recordLength += f.length;
    TBytes b;
    b.u8(3).u8(126).u8(1).u8(1).u32(uint32_t(rows.size())).u16(32 + 32 * int(fields.size()) + 1).u16(recordLength);
    b.zeros(20);
    for (const TNumberField& f : fields) b.text(f.name, 11).u8(f.type).zeros(4).u8(f.length).u8(f.decimals).zeros(14);
    b.u8(0x0D);
    for (const auto& row : rows) {
        b.u8(' ');
        for (size_t i = 0; i < fields.size(); ++i) {
            const std::string& v = row[i];
            b.raw(std::string(size_t(fields[i].length) - v.size(), ' ') + v);
        }
    }
    b.u8(0x1A);
    return b.s;
}

// Shapefile writers' E-notation and extra digits, a whole number in a wide field, and the
// markers writers store for "no value".
const std::vector<TNumberField> kFields = {
    {"A", 'N', 12, 3}, {"B", 'F', 20, 5}, {"C", 'F', 19, 11}, {"D", 'N', 24, 15}};
const std::vector<std::vector<std::string>> kRows = {
    {"1.111049E-01", "1.42948681360561E+03", "9.95176225313e+005", "318622525.00000000000000"},
    {"************", "", std::string(19, '\0'), "."},
    {"-", "12.50", "-0.5", "1.000000000000000"},
    {"0.1234567", "2", "3", std::string(24, '*')},
};

TEST(NumbersCli, StoredDigitsAreTheValueInTextOutputsAndDump) {
    const std::string table = temp("shapes.dbf");
    writeBytes(table, numberTable(kFields, kRows));
    const std::string csv = temp("shapes.csv");
    TRun r = korvane("convert '" + table + "' '" + csv + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(readBytes(csv),
              "A,B,C,D\r\n"
              "0.1111049,1429.48681360561,995176.225313,318622525\r\n"
              ",,,\r\n"
              ",12.5,-0.5,1\r\n"
              "0.1234567,2,3,\r\n");
    // dump shows the values as convert writes them.
    r = korvane("dump '" + table + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "A\tB\tC\tD\n"
              "0.1111049\t1429.48681360561\t995176.225313\t318622525\n"
              "\t\t\t\n"
              "\t12.5\t-0.5\t1\n"
              "0.1234567\t2\t3\t\n");
    // The record viewer's view keeps the declared decimals where they lose nothing, and
    // shows every digit.
    r = korvane("dump --classic '" + table + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("0.1111049\t"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("1429.48681360561\t"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("995176.22531300000\t"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("995176.22531300003"), std::string::npos) << r.out;  // no binary noise
    EXPECT_EQ(r.out.find("0.000"), std::string::npos) << r.out;               // no blank as 0
}

// A copy to a .DBF (and through a Paradox table) keeps every value, blanks as blanks,
// where a double or the declared decimals would not: never "#" for a value that fits.
TEST(NumbersCli, CopiesKeepTheValuesAndTheLayout) {
    const std::string table = temp("wide.dbf");
    writeBytes(table, numberTable(kFields, kRows));
    const std::string copy = temp("copy.dbf"), back = temp("copy.csv"), first = temp("first.csv");
    ASSERT_EQ(korvane("convert '" + table + "' '" + first + "'").status, 0);
    TRun r = korvane("convert '" + table + "' '" + copy + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string bytes = readBytes(copy);
    EXPECT_EQ(bytes.find('#'), std::string::npos);
    // The same field descriptors: widths and decimals as the source's.
    const std::string source = readBytes(table);
    for (size_t i = 0; i < kFields.size(); ++i) {
        const size_t at = 32 + 32 * i;
        EXPECT_EQ(bytes.substr(at + 16, 2), source.substr(at + 16, 2)) << kFields[i].name;
    }
    // A value exact with fewer decimals than declared is written with fewer; a value
    // with more keeps them where it fits.
    EXPECT_NE(bytes.find("318622525.00000000000000"), std::string::npos);
    EXPECT_NE(bytes.find("   0.1111049"), std::string::npos);
    ASSERT_EQ(korvane("convert '" + copy + "' '" + back + "'").status, 0);
    EXPECT_EQ(readBytes(back), readBytes(first));

    const std::string px = temp("copy.db"), pxBack = temp("px.csv");
    r = korvane("convert '" + table + "' '" + px + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(korvane("convert '" + px + "' '" + pxBack + "'").status, 0);
    EXPECT_EQ(readBytes(pxBack),
              "A,B,C,D\r\n"
              "0.1111049,1429.48681360561,995176.225313,318622525\r\n"
              ",,,\r\n"
              ",12.5,-0.5,1\r\n"
              "0.1234567,2,3,\r\n");
}

// A Paradox Number is a double: a decimal it cannot hold is stored as the nearest double and
// counted (a double's own 17 digits are held); a classic run counts nothing.
TEST(NumbersCli, DecimalsAParadoxNumberCannotHoldAreCounted) {
    const std::string table = temp("long.dbf");
    writeBytes(table, numberTable({{"X", 'N', 22, 18}, {"Y", 'N', 6, 2}},
                                  {{"-122.41941550000001", "1.5"}, {"0.123456789012345678", "2.25"}, {"1e-400", "3"}}));
    const std::string px = temp("long.db"), back = temp("long.csv");
    TRun r = korvane("convert --classic '" + table + "' '" + px + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    r = korvane("convert '" + table + "' '" + px + "'");
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_EQ(r.err, "NOTE: X: 2 numbers with more digits than the field holds, stored as the nearest it holds\n");
    ASSERT_EQ(korvane("convert '" + px + "' '" + back + "'").status, 0);
    EXPECT_EQ(readBytes(back), "X,Y\r\n-122.41941550000001,1.5\r\n0.12345678901234568,2.25\r\n0,3\r\n");
}

// Numbers of a comma file with more digits than a double holds reach a new .DBF's
// number field digit for digit.
TEST(NumbersCli, LongNumbersOfATextInputStayNumbersDigitForDigit) {
    const std::string csv = temp("points.csv"), dbf = temp("points.dbf"), back = temp("points-back.csv");
    writeBytes(csv, "ID,LAT,BIG\r\n1,-122.41941550000001,1234567890123456789\r\n2,37.7749295,5\r\n");
    TRun r = korvane("convert '" + csv + "' '" + dbf + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string bytes = readBytes(dbf);
    EXPECT_EQ(bytes[32 + 32 + 11], 'N');
    EXPECT_EQ(bytes[32 + 64 + 11], 'N');
    EXPECT_NE(bytes.find("-122.41941550000001"), std::string::npos);
    EXPECT_NE(bytes.find("1234567890123456789"), std::string::npos);
    ASSERT_EQ(korvane("convert '" + dbf + "' '" + back + "'").status, 0);
    EXPECT_EQ(readBytes(back), "ID,LAT,BIG\r\n1,-122.41941550000001,1234567890123456789\r\n2,37.7749295,5\r\n");
}

// A new Paradox table gives whole numbers a short or a long integer as their range needs,
// and a Number beyond a long's (whose smallest value is its blank); values come back whole.
TEST(NumbersCli, WholeNumbersOfATextInputBecomeParadoxShortsAndLongs) {
    const std::string csv = temp("counts.csv"), db = temp("counts.db"), back = temp("counts-back.csv");
    const std::string rows =
        "ID,POP,BIG,EDGE\r\n"
        "1,70000,3000000000,-2147483648\r\n"
        "-32767,-2147483647,1,\r\n"
        "3,2147483647,2,7\r\n";
    writeBytes(csv, rows);
    TRun r = korvane("convert '" + csv + "' '" + db + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    // Each field's type code and size: S 2, I 4, N 8, N 8.
    EXPECT_EQ(readBytes(db).substr(0x78, 8), std::string("\x03\x02\x04\x04\x06\x08\x06\x08", 8));
    r = korvane("convert '" + db + "' '" + back + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readBytes(back), rows);
}

}  // namespace
