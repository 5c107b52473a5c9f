// End to end: tables written into SQLite databases and read back by SQLite's own clients
// (the sqlite3 shell and Python's sqlite3 module), tables of a name already there, SQLite
// inputs, and runs that fail or are stopped half way leaving the database as it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "cli_run.h"
#include "support/test_support.h"

namespace {

TProcessTempDir scratch("sqlite-cli");
std::string temp(const std::string& name) {
    return scratch.path(name);
}

TRun korvane(const std::string& args) {
    return runCaught(scratch, "'" + kKorvane + "' " + args);
}

TRun shell(const std::string& command) {
    return runCaught(scratch, command);
}

bool haveClients() {
    return std::system("command -v sqlite3 >/dev/null && /usr/bin/python3 -c 'import sqlite3' 2>/dev/null") == 0;
}

// Python's sqlite3 module: each row's values as Python's repr, one row a line.
std::string pythonRows(const std::string& db, const std::string& sql) {
    const std::string script = temp("rows.py");
    writeBytes(script,
               "import sqlite3, sys\n"
               "for row in sqlite3.connect(sys.argv[1]).execute(sys.argv[2]):\n"
               "    print(repr(row))\n");
    TRun r = shell("/usr/bin/python3 '" + script + "' '" + db + "' \"" + sql + "\"");
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
}

TEST(SqliteCli, ValuesKeepTheirTypesAndExactValuesForSqlitesOwnReaders) {
    if (!haveClients()) GTEST_SKIP() << "sqlite3 or python3 missing";
    const std::string csv = temp("Sales 2024.csv"), db = temp("values.sqlite");
    // A 20-digit decimal no double holds, blanks in every kind of column, a zero byte.
    writeBytes(csv, std::string("name,amount,wide,count,day\r\n"
                                "Ann,12.50,12345678901234567.89,7,1999-12-31\r\n"
                                ",,,,\r\n"
                                "B\xC3\xA9la,-0.10,1.00,-3,2024-02-29\r\n"));
    TRun r = korvane("convert '" + csv + "' '" + db + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    // The table is named by the file, made an identifier, and that is said.
    EXPECT_NE(r.err.find("Sales_2024"), std::string::npos) << r.err;
    EXPECT_EQ(pythonRows(db, "SELECT * FROM Sales_2024"),
              "('Ann', 12.5, '12345678901234567.89', 7, '1999-12-31')\n"
              "(None, None, None, None, None)\n"
              "('B\xC3\xA9la', -0.1, '1.0', -3, '2024-02-29')\n");
    r = shell("sqlite3 '" + db + "' 'SELECT typeof(amount), typeof(count), typeof(day) FROM Sales_2024 LIMIT 1'");
    EXPECT_EQ(r.out, "real|integer|text\n") << r.err;
}

// Binary records of packed decimals and MBF singles: the numbers their bytes hold exactly.
TEST(SqliteCli, PackedDecimalsAndMbfReadBackAsTheirValues) {
    if (!haveClients()) GTEST_SKIP() << "sqlite3 or python3 missing";
    const std::string bin = temp("ledger.bin"), db = temp("ledger.sqlite");
    // +12345.67 and -12.34 packed (sign nibbles C and D); 1.5 and -2.25 as MBF singles.
    writeBytes(bin, std::string("ACC001\x00\x12\x34\x56\x7C\x00\x00\x40\x81"
                                "ACC002\x00\x00\x01\x23\x4D\x00\x00\x90\x82",
                                30));
    TRun r =
        korvane("convert '" + bin + "' '" + db + "' --from binary --fields 'Account S 6, Amount BPD 5.2, Rate BBS'");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(pythonRows(db, "SELECT * FROM ledger"), "('ACC001', 12345.67, 1.5)\n('ACC002', -12.34, -2.25)\n");
    EXPECT_EQ(shell("sqlite3 '" + db + "' 'SELECT typeof(Amount), typeof(Rate) FROM ledger LIMIT 1'").out,
              "real|real\n");
}

// A Paradox table's blanks (a blank number, a blank date) are NULLs, its values typed.
TEST(SqliteCli, ParadoxBlanksBecomeNulls) {
    if (!haveClients()) GTEST_SKIP() << "sqlite3 or python3 missing";
    const std::string csv = temp("px.csv"), px = temp("px.db"), db = temp("px.sqlite");
    writeBytes(csv, "name,qty,day\r\nAnn,3,2024-01-02\r\nBob,,\r\n");
    ASSERT_EQ(korvane("convert '" + csv + "' '" + px + "'").status, 0);
    TRun r = korvane("convert '" + px + "' '" + db + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(pythonRows(db, "SELECT name, qty, day, typeof(qty) FROM px"),
              "('Ann', 3, '2024-01-02', 'integer')\n('Bob', None, None, 'null')\n");
}

// A .DBF made by Korvane and the shared dBase samples (memos, nulls, many types): every
// value dbfread reads from the .DBF is the one Python's sqlite3 reads from the table.
TEST(SqliteCli, EveryDBaseValueReadsBackEqual) {
    if (!haveClients() || std::system("/usr/bin/python3 -c 'import dbfread' 2>/dev/null") != 0)
        GTEST_SKIP() << "python3-dbfread missing";
    const std::string script = std::string(KORVANE_SOURCE_DIR) + "/tests/cli/scripts/database_readback.py";
    const std::string csv = temp("made.csv"), dbf = temp("made.dbf"), db = temp("dbase.sqlite");
    writeBytes(csv, "who,amount,when,note\r\nAnn,12.5,1985-12-10,first\r\nBob,-3,,\r\n");
    ASSERT_EQ(korvane("convert '" + csv + "' '" + dbf + "'").status, 0);
    std::vector<std::string> files = {dbf};
    const std::string samples = std::string(KORVANE_SHARED_SAMPLES) + "/dbase";
    // Samples dbfread itself reads whole (some are damaged on purpose).
    for (const char* name :
         {"infused_dbf/dbase_83.dbf", "infused_dbf/dbase_03.dbf", "infused_dbf/dbase_30.dbf", "javadbf/storm.dbf",
          "shapelib/anno.dbf", "olemb_dbfread/memotest.dbf", "infused_dbf/cp1251.dbf", "infused_dbf/dbase_8b.dbf",
          "infused_dbf/dbase_f5.dbf", "yortus_DBFFile/PYACFL.DBF", "shapelib/cities.dbf"})
        if (std::filesystem::exists(samples + "/" + name)) files.push_back(samples + "/" + name);
    for (const std::string& file : files) {
        const std::string table = std::filesystem::path(file).stem().string();
        TRun r = korvane("convert '" + file + "' '" + db + "' --replace");
        ASSERT_LE(r.status, 3) << file << ": " << r.err;
        // dbase_83 and dbase_f5 declare no code page; their letters are CP437's ("Cr\x8Ame"
        // is "Crème"), which is how Korvane reads them.
        const char* encoding = table == "dbase_83" || table == "dbase_f5" ? "cp437" : "";
        r = shell("/usr/bin/python3 '" + script + "' '" + db + "' '" + file + "' '" + table + "' '" + encoding + "'");
        EXPECT_EQ(r.status, 0) << file << ":\n" << r.out << r.err;
    }
}

TEST(SqliteCli, ATableOfTheNameIsRefusedReplacedOrAppendedTo) {
    if (!haveClients()) GTEST_SKIP() << "sqlite3 missing";
    const std::string csv = temp("t.csv"), other = temp("other.csv"), db = temp("existing.sqlite");
    writeBytes(csv, "a,b\r\n1,x\r\n2,y\r\n");
    writeBytes(other, "a,c\r\n3,z\r\n");
    ASSERT_EQ(shell("sqlite3 '" + db + "' 'CREATE TABLE kept(v); INSERT INTO kept VALUES (42)'").status, 0);
    ASSERT_EQ(korvane("convert '" + csv + "' '" + db + "'").status, 0);
    const std::string before = readBytes(db);

    TRun r = korvane("convert '" + csv + "' '" + db + "'");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("already has a table \"t\""), std::string::npos) << r.err;
    r = korvane("convert '" + other + "' '" + db + "' --table T --append");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("no column \"c\""), std::string::npos) << r.err;
    EXPECT_EQ(readBytes(db), before) << "a refused run changed the database";

    ASSERT_EQ(korvane("convert '" + csv + "' '" + db + "' --append").status, 0);
    EXPECT_EQ(shell("sqlite3 '" + db + "' 'SELECT count(*) FROM t'").out, "4\n");
    ASSERT_EQ(korvane("convert '" + other + "' '" + db + "' --table t --replace").status, 0);
    EXPECT_EQ(shell("sqlite3 '" + db + "' 'SELECT * FROM t; SELECT * FROM kept'").out, "3|z\n42\n");
}

TEST(SqliteCli, ASqliteInputIsReadByTableOrQueryWhateverItsName) {
    if (!haveClients()) GTEST_SKIP() << "sqlite3 missing";
    // Named .db, which is otherwise a Paradox table: the header says SQLite.
    const std::string db = temp("mixed.db"), out = temp("out.csv");
    ASSERT_EQ(shell("sqlite3 '" + db +
                    "' \"CREATE TABLE people(name TEXT, born DATE, paid NUMERIC); INSERT INTO people VALUES "
                    "('Ann', '1985-12-10', 0.1), ('Bob', NULL, 12345678901234567); CREATE TABLE other(x);\"")
                  .status,
              0);
    TRun r = korvane("detect '" + db + "'");
    EXPECT_NE(r.out.find("SQLite"), std::string::npos) << r.out << r.err;
    r = korvane("convert '" + db + "' '" + out + "'");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "other\npeople\n");
    r = korvane("convert '" + db + "' '" + out + "' --table people");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readBytes(out),
              "\"name\",\"born\",\"paid\"\r\n\"Ann\",\"1985-12-10\",\"0.1\"\r\n\"Bob\",\"\",\"12345678901234567\"\r\n");
    r = korvane("convert '" + db + "' '" + out + "' --query 'SELECT name, paid * 2 AS twice FROM people'");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readBytes(out), "\"name\",\"twice\"\r\n\"Ann\",\"0.2\"\r\n\"Bob\",\"24691357802469134\"\r\n");
    // From a pipe: the bytes are kept in a file first, so the header still says SQLite.
    r = shell("cat '" + db + "' | '" + kKorvane + "' convert - '" + out + "' --table people");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readBytes(out),
              "\"name\",\"born\",\"paid\"\r\n\"Ann\",\"1985-12-10\",\"0.1\"\r\n\"Bob\",\"\",\"12345678901234567\"\r\n");
    r = korvane("convert '" + db + "' '" + out + "' --table nosuch");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("has no table nosuch"), std::string::npos) << r.err;
}

// The database is byte for byte what it was after a run that fails at its third record,
// one stopped by Ctrl-C and one killed outright.
TEST(SqliteCli, AFailedStoppedOrKilledRunLeavesTheDatabaseAsItWas) {
    if (!haveClients()) GTEST_SKIP() << "sqlite3 missing";
    const std::string db = temp("atomic.sqlite"), dup = temp("dup.csv"), big = temp("big.csv");
    ASSERT_EQ(shell("sqlite3 '" + db + "' 'CREATE TABLE dup(a INTEGER UNIQUE, b TEXT); INSERT INTO dup VALUES (9, 0)'")
                  .status,
              0);
    writeBytes(dup, "a,b\r\n1,x\r\n2,y\r\n1,again\r\n3,z\r\n");
    const std::string before = readBytes(db);
    TRun r = korvane("convert '" + dup + "' '" + db + "' --append");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("UNIQUE"), std::string::npos) << r.err;
    EXPECT_EQ(readBytes(db), before);

    {
        std::ofstream f(big, std::ios::binary);
        f << "a,b\n";
        for (int i = 0; i < 400000; ++i) f << i << ",some text to make the rows longer " << i << "\n";
    }
    for (int signal : {SIGINT, SIGKILL}) {
        const pid_t child = fork();
        if (child == 0) {
            const int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, 1);
            dup2(devnull, 2);
            execl(kKorvane.c_str(), "korvane", "convert", big.c_str(), db.c_str(), "--table", "dup", "--append",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        // Stopped once the transaction has begun writing (its journal exists).
        for (int k = 0; k < 2000 && !std::filesystem::exists(db + "-journal"); ++k)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        kill(child, signal);
        int status = 0;
        waitpid(child, &status, 0);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) GTEST_SKIP() << "the run ended before it was stopped";
        // A killed run's journal is rolled back by the next connection.
        EXPECT_EQ(shell("sqlite3 '" + db + "' 'PRAGMA integrity_check; SELECT count(*) FROM dup'").out, "ok\n1\n")
            << signal;
        EXPECT_EQ(readBytes(db), before) << "signal " << signal;
        EXPECT_FALSE(std::filesystem::exists(db + "-journal"));
    }
}

// A folder of the tables a rescue finds (a .DBF with its memo file, a Paradox table, an
// R:BASE database, comma text, a WordPerfect merge file) and two files that are none: one
// database with every table, and a summary naming the two refusals.
TEST(SqliteCli, AFolderOfTablesBecomesOneDatabase) {
    if (!haveClients()) GTEST_SKIP() << "sqlite3 missing";
    const std::string dir = temp("rescue"), csv = temp("src.csv"), db = temp("rescue.sqlite");
    std::filesystem::create_directories(dir);
    const std::string memo(300, 'm');  // longer than a character field: a memo
    writeBytes(csv, "name,note\r\nAnn," + memo + "\r\nBob,short\r\n");
    for (const char* out : {"/people.dbf", "/stock.db", "/SALES.rbf:ORDERS --to rbase", "/letters.wp --to wp51"})
        ASSERT_LE(korvane("convert '" + csv + "' " + dir + out).status, 3) << out;  // a Paradox alpha cuts the memo
    ASSERT_TRUE(std::filesystem::exists(dir + "/people.DBT") || std::filesystem::exists(dir + "/people.dbt"));
    std::filesystem::copy_file(csv, dir + "/plain.csv");
    writeBytes(dir + "/readme.txt", "notes about the tables\n");
    writeBytes(dir + "/photo.jpg", std::string("\xFF\xD8\xFF\xE0\0\x10JFIF\0", 11));

    TRun r = korvane("detect '" + dir + "'");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("5 tables, 2 files refused"), std::string::npos) << r.out;
    r = korvane("convert '" + dir + "' '" + db + "'");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Tables written: 5\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Files refused: 2\n  " + dir + "/photo.jpg: not a table"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(dir + "/readme.txt: not a table"), std::string::npos) << r.out;
    EXPECT_EQ(shell("sqlite3 '" + db + "' .tables").out.find("ORDERS"), 0u);
    for (const char* table : {"ORDERS", "letters", "people", "plain", "stock"}) {
        TRun rows = shell("sqlite3 '" + db + "' \"SELECT count(*), max(length(note)) FROM " + table + "\"");
        EXPECT_EQ(rows.out.substr(0, 2), "2|") << table << ": " << rows.out << rows.err;
    }
    // The memo whole, from the .DBF's memo file.
    EXPECT_EQ(shell("sqlite3 '" + db + "' \"SELECT length(note) FROM people WHERE name = 'Ann'\"").out, "300\n");
}

}  // namespace
