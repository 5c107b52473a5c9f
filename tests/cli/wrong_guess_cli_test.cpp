// End to end: the words a wrong guess of a file's type gets. A type named with --from that
// the file plainly is not, an extension its bytes contradict, a .db that is no Paradox table,
// and a database table named for an output that has no tables.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "cli_run.h"
#include "support/test_support.h"

namespace {

const std::string kSource = KORVANE_SOURCE_DIR;
TProcessTempDir scratch("guess");

std::string temp(const std::string& name) {
    return scratch.path(name);
}

TRun korvane(const std::string& args) {
    return runCaught(scratch, "cd '" + scratch.path("") + "' && '" + kKorvane + "' --home /tmp " + args);
}

bool exists(const std::string& name) {
    return access(temp(name).c_str(), F_OK) == 0;
}

// orders.csv (comma text), and the same records as a .DBF under its own and a wrong name.
void makeFixtures() {
    static bool made = false;
    if (made) return;
    made = true;
    writeBytes(temp("orders.csv"), readBytes(kSource + "/samples/orders.csv"));
    writeBytes(temp("orders.db"), readBytes(kSource + "/samples/orders.csv"));
    writeBytes(temp("orders.dat"), readBytes(kSource + "/samples/orders.csv"));
    ASSERT_EQ(korvane("convert orders.csv orders.dbf").status, 0);
    writeBytes(temp("renamed.csv"), readBytes(temp("orders.dbf")));
}

}  // namespace

// Each wrong guess is refused before anything is written, with what the file is not and
// what it looks like.
TEST(WrongGuessCli, ATypeOrANameThatIsPlainlyWrongIsSaid) {
    makeFixtures();
    struct Case {
        std::string args;
        int status;
        std::string message;
        std::string output;  // a file that must not be written
    } cases[] = {
        {"convert orders.csv a.csv --from dbase", 1,
         "korvane: orders.csv is not a dBase III, IV table; it looks like comma-delimited text (korvane detect: ASCII "
         "Comma Delimited)\n",
         "a.csv"},
        {"convert orders.csv b.csv --from paradox", 1, "orders.csv is not a Paradox table", "b.csv"},
        {"convert orders.csv c.csv --from wp51", 1,
         "korvane: no WordPerfect 5.1 Merge codes were found in orders.csv; it looks like comma-delimited text "
         "(korvane detect: ASCII Comma Delimited)\n",
         "c.csv"},
        {"convert orders.csv d.csv --from wp50", 1, "no WordPerfect 5.0 Merge codes were found", "d.csv"},
        {"convert orders.dbf e.csv --from wptab", 1, "it looks like a table of dBase III, IV", "e.csv"},
        {"convert orders.db f.csv", 1,
         "korvane: orders.db is not a Paradox table; it looks like comma-delimited text; name it with --from\n",
         "f.csv"},
        {"dump orders.db", 1, "orders.db is not a Paradox table", ""},
        {"convert orders.dat g.csv", 2,
         "korvane: cannot tell the type of orders.dat (it looks like comma-delimited text); name it with --from\n",
         "g.csv"},
        {"convert orders.csv sales.rbf:RIOTS", 2,
         "korvane: not converted: sales.rbf:RIOTS names the table RIOTS of the R:BASE database sales.rbf, but ASCII "
         "Comma Delimited output has no tables; give --to rbase, or a name without ':'\n",
         "sales.rbf:RIOTS"},
        {"convert orders.csv sales.rbf:RIOTS --to tab", 2, "ASCII Tab Delimited output has no tables",
         "sales.rbf:RIOTS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const TRun r = korvane(c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
        if (!c.output.empty()) {
            EXPECT_FALSE(exists(c.output));
        }
    }
}

// A .DBF renamed x.csv is read as the table its bytes are, with a warning naming both
// types, and gives the records the table under its own name gives; so does one on
// standard input, whose name tells nothing.
TEST(WrongGuessCli, BytesThatClearlySayAFormatWinOverTheExtension) {
    makeFixtures();
    TRun r = korvane("convert orders.dbf right.tsv");
    ASSERT_EQ(r.status, 0) << r.err;
    r = korvane("convert renamed.csv wrong.tsv");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err,
              "korvane: renamed.csv: its bytes are a table of dBase III, IV, not ASCII Comma Delimited as its name "
              "says: read as dBase III, IV\n");
    EXPECT_EQ(readBytes(temp("wrong.tsv")), readBytes(temp("right.tsv")));
    r = korvane("convert - piped.tsv < orders.dbf");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(readBytes(temp("piped.tsv")), readBytes(temp("right.tsv")));
    // Named as what it is, a file gets no warning.
    r = korvane("convert orders.csv plain.tsv");
    EXPECT_EQ(r.err, "");
}
