// End to end: --records START:COUNT converts part of an input, counted as the input
// counts its records, with filters applied after.
#include <gtest/gtest.h>

#include <string>

#include "cli_run.h"
#include "support/test_support.h"

namespace {

TProcessTempDir scratch("records-cli");

TRun korvane(const std::string& args) {
    return runCaught(scratch, "cd '" + std::string(KORVANE_SOURCE_DIR) + "' && '" + kKorvane + "' " + args);
}

std::string counts(int read, int written) {
    return "Records Read: " + std::to_string(read) + "\nRecords Written: " + std::to_string(written) + "\n";
}

// "1,a|2,b" as tab output rows: "1\ta\r\n2\tb\r\n".
std::string tabRows(const std::string& rows) {
    std::string s;
    for (char ch : rows) s += ch == '|' ? std::string("\r\n") : ch == ',' ? std::string("\t") : std::string(1, ch);
    return rows.empty() ? s : s + "\r\n";
}

}  // namespace

// A names row is no record; ranges that reach past the end stop there.
TEST(Records, RangesOfATextInputWithANamesRow) {
    const std::string in = scratch.path("five.csv"), out = scratch.path("five-out.csv");
    writeBytes(in, "id,name\n1,a\n2,b\n3,c\n4,d\n5,e\n");
    struct Case {
        const char* range;
        const char* rows;  // after the names row
        int read;
    } cases[] = {
        {"1:2", "1,a|2,b", 2},
        {"2:3", "2,b|3,c|4,d", 3},
        {"5:1", "5,e", 1},
        {"4:10", "4,d|5,e", 2},
        {"6:1", "", 0},
        {"99:", "", 0},
        {"3:0", "", 0},
        {"4:", "4,d|5,e", 2},
        {"1:", "1,a|2,b|3,c|4,d|5,e", 5},
    };
    for (const Case& c : cases) {
        TRun r = korvane("convert '" + in + "' '" + out + "' --to tab --records " + c.range);
        EXPECT_EQ(r.status, 0) << c.range << ": " << r.err;
        EXPECT_EQ(r.out, counts(c.read, c.read)) << c.range;
        EXPECT_EQ(readBytes(out), "id\tname\r\n" + tabRows(c.rows)) << c.range;
    }
}

TEST(Records, NoRangeIsRefusedBeforeAnythingIsWritten) {
    const std::string out = scratch.path("never.tsv");
    for (const char* range : {"0:1", "1", ":3", "x:2", "2:y", "-1:2", "1:-2", "1:2:3"}) {
        TRun r = korvane("convert samples/orders.csv '" + out + "' --records " + std::string(range));
        EXPECT_EQ(r.status, 2) << range << ": " << r.err;
        EXPECT_NE(r.err.find("--records"), std::string::npos) << range << ": " << r.err;
    }
    EXPECT_EQ(readBytes(out), "");
}

// A definition's filter drops records of the range only: orders' filter drops one of its
// five records (the fourth), which ranges without it do not lose.
TEST(Records, FiltersApplyAfterTheRange) {
    const std::string out = scratch.path("orders.txt");
    struct Case {
        const char* range;
        int read, written;
    } cases[] = {{"1:5", 5, 4}, {"1:3", 3, 3}, {"3:2", 2, 1}, {"5:", 1, 1}};
    for (const Case& c : cases) {
        TRun r = korvane("run samples/orders.KDF --output '" + out + "' --records " + c.range);
        EXPECT_EQ(r.status, 0) << c.range << ": " << r.err;
        EXPECT_EQ(r.out, counts(c.read, c.written)) << c.range;
    }
}

// Fixed-length records are found by number, a .DBF's deleted ones counted as its own
// numbers count them; joining the ranges gives the whole output.
TEST(Records, RangesOfFixedRecordInputsJoinToTheWhole) {
    const std::string whole = scratch.path("ledger-whole.csv");
    ASSERT_EQ(korvane("run samples/ledger.KDF --output '" + whole + "'").status, 0);
    // A classic definition: no names row.
    std::string joined;
    for (const char* range : {"1:2", "3:3", "6:4"}) {
        const std::string part = scratch.path("ledger-part.csv");
        TRun r = korvane("run samples/ledger.KDF --output '" + part + "' --records " + range);
        ASSERT_EQ(r.status, 0) << range << ": " << r.err;
        joined += readBytes(part);
    }
    EXPECT_EQ(joined, readBytes(whole));

    // A .DBF of five records whose second is deleted: records 2 to 3 are the third alone.
    const std::string csv = scratch.path("five.csv"), dbf = scratch.path("five.dbf");
    writeBytes(csv, "id,name\n1,a\n2,b\n3,c\n4,d\n5,e\n");
    ASSERT_EQ(korvane("convert '" + csv + "' '" + dbf + "'").status, 0);
    std::string bytes = readBytes(dbf);
    const size_t headerLength = uint8_t(bytes[8]) | size_t(uint8_t(bytes[9])) << 8;
    const size_t recordLength = uint8_t(bytes[10]) | size_t(uint8_t(bytes[11])) << 8;
    bytes[headerLength + recordLength] = '*';
    writeBytes(dbf, bytes);
    const std::string out = scratch.path("five-dbf.tsv");
    TRun r = korvane("convert '" + dbf + "' '" + out + "' --records 2:2");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, counts(1, 1));
    EXPECT_EQ(readBytes(out), "ID\tNAME\r\n3\tc\r\n");
    r = korvane("convert '" + dbf + "' '" + out + "' --records 5:9");
    EXPECT_EQ(r.out, counts(1, 1));
    EXPECT_EQ(readBytes(out), "ID\tNAME\r\n5\te\r\n");
}
