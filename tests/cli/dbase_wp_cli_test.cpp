// End to end: the korvane executable detects, converts, dumps and re-runs dBase and
// WordPerfect files, including definitions saved with those formats on either side, and
// carries a table's nulls into every output as empty values.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "cli_run.h"
#include "support/test_support.h"

namespace {

TProcessTempDir scratch("dbwp");
std::string temp(const std::string& name) {
    return scratch.path(name);
}

TRun korvane(const std::string& args) {
    return runCaught(scratch, "'" + kKorvane + "' " + args);
}

TEST(DBaseWpCli, ConvertDetectDumpAndRunThroughEveryForm) {
    std::string csv = temp("people.csv");
    std::ofstream(csv, std::ios::binary) << "Ann,Rome,12.5\r\nBob Smith,Oslo,-3\r\n";
    std::string dbf = temp("people.dbf");
    TRun r = korvane("convert --classic '" + csv + "' '" + dbf + "' --to dbase");
    ASSERT_EQ(0, r.status) << r.err;
    EXPECT_EQ("Records Read: 2\nRecords Written: 2\n", r.out);
    r = korvane("detect '" + dbf + "'");
    EXPECT_NE(std::string::npos, r.out.find("(0x0001)")) << r.out << r.err;
    r = korvane("dump '" + dbf + "'");
    ASSERT_EQ(0, r.status) << r.err;
    EXPECT_NE(std::string::npos, r.out.find("FIELD_1")) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("Bob Smith")) << r.out;

    struct Form {
        const char* type;
        const char* code;
        const char* firstField;  // the first field's name when the file is read back
    } forms[] = {{"wp51", "(0x1007)", "FIELD_1"}, {"wp50", "(0x1009)", "Field 1"}, {"wptab", "(0x1005)", "Field 1"}};
    for (const Form& f : forms) {
        std::string doc = temp(std::string("people.") + f.type);
        std::string kdf = temp(std::string("people-") + f.type + ".KDF");
        r = korvane("convert --classic '" + dbf + "' '" + doc + "' --to " + f.type + " --save '" + kdf + "'");
        ASSERT_EQ(0, r.status) << f.type << ": " << r.err;
        r = korvane("detect '" + doc + "'");
        EXPECT_NE(std::string::npos, r.out.find(f.code)) << f.type << ": " << r.out << r.err;
        r = korvane("dump '" + doc + "'");
        ASSERT_EQ(0, r.status) << f.type << ": " << r.err;
        EXPECT_EQ(0u, r.out.find(f.firstField)) << f.type << ": " << r.out;
        EXPECT_NE(std::string::npos, r.out.find("Bob Smith\tOslo")) << f.type << ": " << r.out;
        EXPECT_EQ(std::string::npos, r.out.find("FIELD_1~")) << f.type << ": " << r.out;  // names are no record

        // The saved definition (dBase input) runs again into the same bytes.
        std::string first = readBytes(doc);
        r = korvane("run '" + kdf + "'");
        ASSERT_EQ(0, r.status) << f.type << ": " << r.err;
        EXPECT_EQ("Records Read: 2\nRecords Written: 2\n", r.out) << f.type;
        EXPECT_EQ(first, readBytes(doc)) << f.type;

        // And the document converts back to dBase, through a definition as well.
        std::string back = temp(std::string("back-") + f.type + ".dbf");
        std::string backKdf = temp(std::string("back-") + f.type + ".KDF");
        r = korvane("convert --classic '" + doc + "' '" + back + "' --to dbase --save '" + backKdf + "'");
        ASSERT_EQ(0, r.status) << f.type << ": " << r.err;
        EXPECT_EQ("Records Read: 2\nRecords Written: 2\n", r.out) << f.type;
        r = korvane("run '" + backKdf + "'");
        ASSERT_EQ(0, r.status) << f.type << ": " << r.err;
        EXPECT_EQ("Records Read: 2\nRecords Written: 2\n", r.out) << f.type;
        r = korvane("dump '" + back + "'");
        EXPECT_NE(std::string::npos, r.out.find("Bob Smith")) << f.type << ": " << r.out;
    }
}

// A Visual FoxPro table whose integer and double fields are null in the first record and
// 0 in the second: the nulls stay empty in text outputs of either mode, blank in a .DBF
// number field and blank in a Paradox table, and the zeros stay 0.
TEST(DBaseWpCli, NullsStayEmptyInEveryOutputAndZerosStayZero) {
    auto le = [](uint64_t v, int n) {
        std::string s(size_t(n), '\0');
        for (int i = 0; i < n; ++i) s[size_t(i)] = char(v >> (8 * i));
        return s;
    };
    auto descriptor = [](const char* name, char type, int length, int flags) {
        std::string d(32, '\0');
        d.replace(0, std::strlen(name), name);
        d[11] = type, d[16] = char(length), d[18] = char(flags);
        return d;
    };
    const std::string fields = descriptor("ID", 'I', 4, 0) + descriptor("QTY", 'I', 4, 2) +
                               descriptor("RATE", 'B', 8, 2) + descriptor("_NullFlags", '0', 1, 5) + "\r" +
                               std::string(263, '\0');
    double rate = -2.5;
    uint64_t bits;
    std::memcpy(&bits, &rate, 8);
    const std::string records[] = {" " + le(1, 4) + le(0, 4) + le(0, 8) + char(0x03),
                                   " " + le(2, 4) + le(0, 4) + le(0, 8) + char(0x00),
                                   " " + le(3, 4) + le(uint32_t(-5), 4) + le(bits, 8) + char(0x00)};
    std::string header(32, '\0');
    header[0] = 0x30, header[1] = 126, header[2] = 12, header[3] = 24;
    header.replace(4, 8, le(3, 4) + le(32 + fields.size(), 2) + le(18, 2));
    const std::string table = temp("nulls.dbf");
    std::ofstream(table, std::ios::binary) << header << fields << records[0] << records[1] << records[2] << "\x1A";

    const std::string modern = "ID,QTY,RATE\r\n1,,\r\n2,0,0\r\n3,-5,-2.5\r\n";
    struct Output {
        const char* name;
        const char* options;
        std::string expected;  // the output itself, or for a table its conversion back to text
    } outputs[] = {
        {"modern.csv", "", modern},
        {"classic.csv", "--classic", "1.000000,,\r\n2.000000,0.000000,0.000000\r\n3.000000,-5.000000,-2.500000\r\n"},
        {"modern.tab", "--to tab", "ID\tQTY\tRATE\r\n1\t\t\r\n2\t0\t0\r\n3\t-5\t-2.5\r\n"},
        {"out.dbf", "", "ID,QTY,RATE\r\n1,,\r\n2,0,0\r\n3,-5,-2.5\r\n"},  // N(10,2): the decimals only a hint
        {"out.db", "", modern},
    };
    for (const Output& o : outputs) {
        const std::string out = temp(o.name);
        TRun r = korvane("convert " + std::string(o.options) + " '" + table + "' '" + out + "'");
        ASSERT_EQ(0, r.status) << o.name << ": " << r.err;
        std::string got = readBytes(out);
        if (std::strstr(o.name, ".db")) {
            const std::string back = temp(std::string(o.name) + ".csv");
            r = korvane("convert '" + out + "' '" + back + "'");
            ASSERT_EQ(0, r.status) << o.name << ": " << r.err;
            got = readBytes(back);
        }
        EXPECT_EQ(o.expected, got) << o.name;
    }
    // The .DBF holds the null as a number field of blanks, as dBase writes an empty number.
    const std::string dbf = readBytes(temp("out.dbf"));
    const size_t qty = dbf.find('\r') + 1 + 1 + 11;  // the first record: flag byte, then ID's 11 digits
    ASSERT_LT(qty + 11, dbf.size());
    EXPECT_EQ(std::string(11, ' '), dbf.substr(qty, 11));
}

}  // namespace
