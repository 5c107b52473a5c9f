// End to end against a real PostgreSQL server: tables created with exact types, every value
// read back by psql, tables of a name already there, values a server text cannot hold, and
// runs that fail or are killed half way leaving no table or the old one. The server is the
// one KORVANE_PG names (.ci/run starts it), else one started here by
// scripts/postgres-test-server.sh; the tests skip only when no server binaries exist.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "cli_run.h"
#include "support/test_support.h"

namespace {

TProcessTempDir scratch("postgres-cli");
std::string temp(const std::string& name) {
    return scratch.path(name);
}

TRun shell(const std::string& command) {
    return runCaught(scratch, command);
}

class PostgresCli : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (const char* given = std::getenv("KORVANE_PG"); given && *given) {
            connection_ = given;
            return;
        }
        serverDir_ = "/tmp/korvane-pg-test-" + std::to_string(getpid());
        const std::string script = std::string(KORVANE_SOURCE_DIR) + "/scripts/postgres-test-server.sh";
        TRun r = shell("bash '" + script + "' start '" + serverDir_ + "'");
        if (r.status == 2) {
            serverDir_.clear();
            return;  // no server binaries: the tests skip
        }
        ASSERT_EQ(r.status, 0) << r.err;
        connection_ = r.out.substr(0, r.out.find('\n'));
    }
    static void TearDownTestSuite() {
        if (serverDir_.empty()) return;
        shell("bash '" + std::string(KORVANE_SOURCE_DIR) + "/scripts/postgres-test-server.sh' stop '" + serverDir_ +
              "'");
    }
    void SetUp() override {
        if (connection_.empty()) GTEST_SKIP() << "no PostgreSQL server binaries";
    }

    static TRun korvane(const std::string& args) { return runCaught(scratch, "'" + kKorvane + "' " + args); }
    // psql's unaligned rows, "|" between values.
    static std::string psql(const std::string& sql) {
        TRun r = shell("psql '" + connection_ + "' -X -q -A -t -c \"" + sql + "\"");
        EXPECT_EQ(r.status, 0) << r.err;
        return r.out;
    }
    // The URI form of the connection, as a user would give it.
    static std::string uri() {
        std::string host = connection_.substr(5, connection_.find(' ') - 5);
        return "postgresql://postgres@/postgres?host=" + host;
    }

    static inline std::string connection_, serverDir_;
};

TEST_F(PostgresCli, ValuesGoInWithExactTypesAndReadBackEqual) {
    const std::string csv = temp("Sales 2024.csv");
    writeBytes(csv, std::string("name,amount,wide,count,day\r\n"
                                "Ann,12.50,12345678901234567.89,7,1999-12-31\r\n"
                                ",,,,\r\n"
                                "B\xC3\xA9la,-0.10,1.00,-3,2024-02-29\r\n"));
    TRun r = korvane("convert '" + csv + "' '" + uri() + "' --table public.sales --replace");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(psql("SELECT * FROM sales"),
              "Ann|12.50|12345678901234567.89|7|1999-12-31\n"
              "||||\n"
              "B\xC3\xA9la|-0.10|1.00|-3|2024-02-29\n");
    EXPECT_EQ(psql("SELECT string_agg(data_type, ',' ORDER BY ordinal_position) FROM information_schema.columns "
                   "WHERE table_name = 'sales'"),
              "text,numeric,numeric,smallint,date\n");

    // A .DBF made by Korvane and shared dBase samples: every value dbfread reads is psql's.
    if (std::system("/usr/bin/python3 -c 'import dbfread' 2>/dev/null") != 0) return;
    const std::string script = std::string(KORVANE_SOURCE_DIR) + "/tests/cli/scripts/database_readback.py";
    const std::string made = temp("made.csv"), dbf = temp("made.dbf");
    writeBytes(made, "who,amount,when,note\r\nAnn,12.5,1985-12-10,first\r\nBob,-3,,\r\n");
    ASSERT_EQ(korvane("convert '" + made + "' '" + dbf + "'").status, 0);
    std::vector<std::string> files = {dbf};
    const std::string samples = std::string(KORVANE_SHARED_SAMPLES) + "/dbase";
    for (const char* name : {"infused_dbf/dbase_03.dbf", "infused_dbf/dbase_30.dbf", "javadbf/storm.dbf",
                             "shapelib/anno.dbf", "olemb_dbfread/memotest.dbf", "infused_dbf/cp1251.dbf"})
        if (std::filesystem::exists(samples + "/" + name)) files.push_back(samples + "/" + name);
    for (const std::string& file : files) {
        const std::string table = std::filesystem::path(file).stem().string();
        r = korvane("convert '" + file + "' '" + uri() + "' --table '" + table + "' --replace");
        ASSERT_EQ(r.status, 0) << file << ": " << r.err;
        r = shell("/usr/bin/python3 '" + script + "' '" + connection_ + "' '" + file + "' '" + table + "'");
        EXPECT_EQ(r.status, 0) << file << ":\n" << r.out << r.err;
    }
}

TEST_F(PostgresCli, ATableOfTheNameIsRefusedReplacedOrAppendedToAndAFailureSaysTheServersMessage) {
    const std::string csv = temp("t.csv"), dup = temp("dup.csv");
    writeBytes(csv, "a,b\r\n1,x\r\n2,y\r\n");
    writeBytes(dup, "a,b\r\n5,x\r\n6,y\r\n5,again\r\n");
    psql("DROP TABLE IF EXISTS kept; CREATE TABLE kept(a SMALLINT UNIQUE, b TEXT); INSERT INTO kept VALUES (9, 'old')");
    TRun r = korvane("convert '" + csv + "' '" + uri() + "' --table kept");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("already has a table kept"), std::string::npos) << r.err;
    r = korvane("convert '" + dup + "' '" + uri() + "' --table kept --append");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("duplicate key"), std::string::npos) << r.err;
    EXPECT_EQ(psql("SELECT * FROM kept"), "9|old\n");
    ASSERT_EQ(korvane("convert '" + csv + "' '" + uri() + "' --table kept --append").status, 0);
    EXPECT_EQ(psql("SELECT count(*) FROM kept"), "3\n");
    ASSERT_EQ(korvane("convert '" + csv + "' '" + uri() + "' --table kept --replace").status, 0);
    EXPECT_EQ(psql("SELECT * FROM kept ORDER BY a"), "1|x\n2|y\n");
    // A connection that fails says libpq's reason, and never a password.
    r = korvane("convert '" + csv + "' 'postgresql://postgres:secret@/nosuchdb?host=/nonexistent' --table t");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.find("secret"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("nonexistent"), std::string::npos) << r.err;
}

// Binary records of packed decimals and MBF singles: NUMERIC and DOUBLE PRECISION values.
TEST_F(PostgresCli, PackedDecimalsAndMbfReadBackAsTheirValues) {
    const std::string bin = temp("ledger.bin");
    writeBytes(bin, std::string("ACC001\x00\x12\x34\x56\x7C\x00\x00\x40\x81"
                                "ACC002\x00\x00\x01\x23\x4D\x00\x00\x90\x82",
                                30));
    TRun r = korvane("convert '" + bin + "' '" + uri() +
                     "' --table ledger --replace --from binary --fields 'Account S 6, Amount BPD 5.2, Rate BBS'");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(psql("SELECT * FROM ledger"), "ACC001|12345.67|1.5\nACC002|-12.34|-2.25\n");
    EXPECT_EQ(psql("SELECT string_agg(data_type, ',' ORDER BY ordinal_position) FROM information_schema.columns "
                   "WHERE table_name = 'ledger'"),
              "text,numeric,double precision\n");
}

// A saved conversion names the connection and the table in its extension block, without
// the password, and runs again.
TEST_F(PostgresCli, ASavedConversionRunsAgainAndKeepsNoPassword) {
    const std::string csv = temp("saved.csv"), kdf = temp("saved.KDF");
    writeBytes(csv, "a,b,c,d\r\n1,x,12.50,123456\r\n");
    std::string withPassword = uri();
    withPassword.replace(withPassword.find("postgres@"), 9, "postgres:secret@");
    TRun r =
        korvane("convert '" + csv + "' '" + withPassword + "' --table public.saved --replace --save '" + kdf + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string bytes = readBytes(kdf);
    EXPECT_EQ(bytes.find("secret"), std::string::npos);
    EXPECT_NE(bytes.find("public.saved"), std::string::npos);
    r = korvane("run '" + kdf + "'");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("already has a table public.saved"), std::string::npos) << r.err;
    r = korvane("run '" + kdf + "' --append");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(psql("SELECT count(*) FROM public.saved"), "2\n");
    // Made again, the table has the columns the conversion made, not unbounded numbers.
    const std::string columns =
        "SELECT string_agg(data_type || coalesce('(' || numeric_precision || ',' || numeric_scale || ')', ''), ',' "
        "ORDER BY ordinal_position) FROM information_schema.columns WHERE table_name = 'saved'";
    const std::string made = psql(columns);
    EXPECT_EQ(made, "smallint(16,0),text,numeric(6,2),integer(32,0)\n");
    r = korvane("run '" + kdf + "' --replace");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(psql(columns), made);
    EXPECT_EQ(psql("SELECT count(*) FROM public.saved"), "1\n");
}

TEST_F(PostgresCli, AZeroByteInATextIsCountedAsCut) {
    const std::string csv = temp("zero.csv");
    writeBytes(csv, std::string("a,b\r\n1,before\0after\r\n2,plain\r\n", 30));
    TRun r = korvane("convert '" + csv + "' '" + uri() + "' --table zero --replace");
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_NE(r.err.find("b: 1 value cut at a zero byte"), std::string::npos) << r.err;
    EXPECT_EQ(psql("SELECT b FROM zero ORDER BY a"), "before\nplain\n");
}

// A dBase N(4,0) column is SMALLINT: a fraction or a number past its range, which some
// real tables hold, is stored as the nearest whole number it holds and counted once.
TEST_F(PostgresCli, AWholeNumberColumnStoresTheNearestItHoldsAndCountsEachValueOnce) {
    auto field = [](const char* name, char type, int width) {
        std::string f(32, '\0');
        f.replace(0, std::strlen(name), name);
        f[11] = type, f[16] = char(width);
        return f;
    };
    const char* values[] = {"  12", "12.7", "1E10", "-999", "-1E9", "    "};
    std::string dbf(32, '\0');
    dbf[0] = 3, dbf[1] = 124, dbf[2] = 1, dbf[3] = 1, dbf[4] = char(std::size(values));
    dbf[8] = char(32 + 2 * 32 + 1), dbf[10] = 1 + 1 + 4;
    dbf += field("I", 'C', 1) + field("N", 'N', 4) + "\r";
    char id = 'a';
    for (const char* v : values) dbf += std::string(" ") + id++ + v;
    writeBytes(temp("nums.dbf"), dbf + "\x1a");
    TRun r = korvane("convert '" + temp("nums.dbf") + "' '" + uri() + "' --table nums --replace");
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_NE(r.err.find("N: 3 numbers outside the field's range"), std::string::npos) << r.err;
    EXPECT_EQ(psql("SELECT data_type FROM information_schema.columns WHERE table_name = 'nums' AND column_name = 'N'"),
              "smallint\n");
    EXPECT_EQ(psql("SELECT coalesce(\\\"N\\\"::text, 'null') FROM nums ORDER BY \\\"I\\\""),
              "12\n13\n32767\n-999\n-32768\nnull\n");
}

// Rows go to the server in pieces while the next piece is built: many pieces arrive
// whole, once each and in order.
TEST_F(PostgresCli, ManyPiecesOfRowsArriveWholeAndInOrder) {
    const std::string csv = temp("pieces.csv");
    const int rows = 120000;  // about 4 MB of COPY text
    {
        std::ofstream f(csv, std::ios::binary);
        f << "a,b\n";
        for (int i = 1; i <= rows; ++i) f << i << ",row\t" << i << " with a backslash \\ in it\n";
    }
    TRun r = korvane("convert '" + csv + "' '" + uri() + "' --table pieces --replace");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(psql("SELECT count(*), sum(a), count(*) FILTER (WHERE b <> 'row' || chr(9) || a || ' with a "
                   "backslash ' || chr(92) || ' in it') FROM pieces"),
              std::to_string(rows) + "|" + std::to_string(int64_t(rows) * (rows + 1) / 2) + "|0\n");
}

// Killed or stopped by Ctrl-C while rows stream in: a new table is not there, an old one
// holds what it held.
TEST_F(PostgresCli, AStoppedOrKilledRunLeavesNoTableOrTheOldOne) {
    const std::string big = temp("big.csv");
    {
        std::ofstream f(big, std::ios::binary);
        f << "a,b\n";
        for (int i = 0; i < 600000; ++i) f << i << ",some text to make the rows longer " << i << "\n";
    }
    psql(
        "DROP TABLE IF EXISTS big; DROP TABLE IF EXISTS old; CREATE TABLE old(a INTEGER, b TEXT); INSERT INTO old "
        "VALUES (1, 'x')");
    struct Case {
        int signal;
        const char* table;
        const char* rule;
    } cases[] = {{SIGKILL, "big", "--append"}, {SIGINT, "old", "--append"}, {SIGKILL, "old", "--replace"}};
    for (const Case& c : cases) {
        const pid_t child = fork();
        if (child == 0) {
            const int devnull = ::open("/dev/null", O_WRONLY);
            dup2(devnull, 1);
            dup2(devnull, 2);
            const std::string target = uri();
            execl(kKorvane.c_str(), "korvane", "convert", big.c_str(), target.c_str(), "--table", c.table, c.rule,
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        // Stopped while its COPY runs: a fixed pause could land after the commit.
        for (int k = 0; k < 500 && psql("SELECT count(*) FROM pg_stat_activity WHERE query ILIKE 'COPY%' "
                                        "AND pid <> pg_backend_pid()") != "1\n";
             ++k)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        kill(child, c.signal);
        int status = 0;
        waitpid(child, &status, 0);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) GTEST_SKIP() << "the run ended before it was stopped";
        // The server ends a killed client's transaction when it sees the connection gone.
        for (int k = 0; k < 100 && psql("SELECT count(*) FROM pg_stat_activity WHERE backend_type = 'client backend' "
                                        "AND pid <> pg_backend_pid()") != "0\n";
             ++k)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(psql("SELECT to_regclass('big') IS NULL"), "t\n") << c.table;
        EXPECT_EQ(psql("SELECT * FROM old"), "1|x\n") << c.table << " " << c.rule;
    }
}

}  // namespace

// Converted on several threads in small blocks, the rows reach the server one by one in
// input order: the same table, counts and messages as one thread gives.
TEST_F(PostgresCli, RowsConvertedOnThreadsArriveAsOneThreadSendsThem) {
    const std::string csv = temp("threads.csv");
    {
        std::ofstream f(csv, std::ios::binary);
        f << "id,name,amount,note\n";
        for (int i = 0; i < 700; ++i)
            f << i << ",name " << i % 37 << "," << (i * 7919) % 20000 - 10000 << "." << i % 100 << ","
              << (i % 11 == 0 ? "\"two\nlines, " + std::to_string(i) + "\"" : "note " + std::to_string(i % 5))
              << (i % 97 == 5 ? ",extra" : "") << "\n";
    }
    std::string first;
    TRun one;
    for (int threads : {1, 3, 8}) {
        const std::string table = "threads" + std::to_string(threads);
        TRun r = korvane("convert '" + csv + "' '" + uri() + "' --table " + table +
                         " --replace --block-bytes 300 --threads " + std::to_string(threads));
        const std::string rows = psql("SELECT * FROM " + table);
        if (threads == 1) {
            ASSERT_EQ(r.status, 3) << r.err;  // the values past the fields are said
            first = rows;
            one = r;
            continue;
        }
        EXPECT_EQ(r.status, one.status) << threads;
        EXPECT_EQ(r.out, one.out) << threads;
        EXPECT_EQ(r.err, one.err) << threads;
        EXPECT_EQ(rows, first) << threads;
    }
    EXPECT_EQ(std::count(first.begin(), first.end(), '|'), 700 * 3);
}
