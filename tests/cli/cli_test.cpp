// End to end: the korvane executable on the samples and small fixtures, comparing the
// bytes it writes with expected files, its messages and its exit statuses.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "cli_run.h"
#include "support/fault_injection.h"
#include "support/test_support.h"

namespace {

const std::string kSource = KORVANE_SOURCE_DIR;

TProcessTempDir scratch("cli");
std::string temp(const std::string& name) {
    return scratch.path(name);
}

// Runs korvane with the arguments (shell words) from the project's top directory, where
// the sample definitions' relative names resolve. With a limit, its files cannot grow
// past that many bytes; stdoutTo, when given, takes its standard output.
TRun korvane(const std::string& args, rlim_t fileSizeLimit = RLIM_INFINITY, const std::string& stdoutTo = "") {
    static int calls = 0;
    std::string tag = std::to_string(++calls);
    std::string out = temp("stdout-" + tag), err = temp("stderr-" + tag);
    std::string command = "cd '" + kSource + "' && '" + kKorvane + "' " + args + " >'" +
                          (stdoutTo.empty() ? out : stdoutTo) + "' 2>'" + err + "'";
    int status = runWithFileSizeLimit(fileSizeLimit, [&] {
        int raw = std::system(command.c_str());
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : 255;
    });
    TRun r{status, readBytes(out), readBytes(err)};
    unlink(out.c_str());
    unlink(err.c_str());
    return r;
}

std::string expected(const std::string& name) {
    return readBytes(kSource + "/tests/cli/expected/" + name);
}

}  // namespace

// Each sample definition converts its sample into the expected bytes.
TEST(Cli, RunConvertsEverySampleDefinition) {
    struct Case {
        const char* definition;
        const char* expectedFile;
        const char* counts;
    } cases[] = {
        {"people", "people.csv", "Records Read: 8\nRecords Written: 8\n"},
        {"ledger", "ledger.csv", "Records Read: 6\nRecords Written: 6\n"},
        {"orders", "orders.txt", "Records Read: 5\nRecords Written: 4\n"},  // a filter drops one
    };
    for (const Case& c : cases) {
        std::string out = temp(c.expectedFile);
        TRun r = korvane(std::string("run samples/") + c.definition + ".KDF --output '" + out + "'");
        EXPECT_EQ(r.status, 0) << c.definition << ": " << r.err;
        EXPECT_EQ(r.out, c.counts) << c.definition;
        EXPECT_EQ(r.err, "") << c.definition;
        EXPECT_EQ(readBytes(out), expected(c.expectedFile)) << c.definition;
    }
}

TEST(Cli, ConvertDetectsTheInputAndFollowsTheOutputExtension) {
    struct Case {
        const char* args;
        const char* expectedFile;
    } cases[] = {
        {"samples/orders.csv OUT", "orders.tsv"},
        {"samples/orders.csv OUT --to csv", "orders.csv"},
        {"samples/orders.csv OUT --to delimited --field-delimiter '|' --record-delimiter '\\010'", "orders.pipe"},
    };
    for (const Case& c : cases) {
        std::string out = temp(c.expectedFile), args = c.args;
        args.replace(args.find("OUT"), 3, "'" + out + "'");
        TRun r = korvane("convert --classic " + args);
        EXPECT_EQ(r.status, 0) << c.args << ": " << r.err;
        EXPECT_EQ(r.out, "Records Read: 5\nRecords Written: 5\n") << c.args;
        EXPECT_EQ(readBytes(out), expected(c.expectedFile)) << c.args;
    }
}

TEST(Cli, ConvertSavesADefinitionThatRunsTheSame) {
    std::string out = temp("saved.tsv"), def = temp("saved.KDF"), again = temp("again.tsv");
    ASSERT_EQ(korvane("convert samples/orders.csv '" + out + "' --save '" + def + "'").status, 0);
    TRun r = korvane("run '" + def + "' --output '" + again + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readBytes(again), expected("orders.tsv"));
    // Outputs whose field records alone do not say the column made: a database column's
    // width and decimals, a Paradox Number rather than the Currency of the same code.
    for (const char* name : {"saved.sqlite", "saved.db"}) {
        const std::string first = temp(std::string("first-") + name), second = temp(name);
        std::remove(first.c_str());
        std::remove(second.c_str());
        ASSERT_EQ(korvane("convert samples/orders.csv '" + second + "' --save '" + def + "'").status, 0) << name;
        std::rename(second.c_str(), first.c_str());
        r = korvane("run '" + def + "'");
        EXPECT_EQ(r.status, 0) << name << ": " << r.err;
        EXPECT_TRUE(readBytes(second) == readBytes(first)) << name << " differs when run from its definition";
    }
}

TEST(Cli, DetectAndDump) {
    TRun r = korvane("detect samples/orders.csv");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "ASCII Comma Delimited (0x1002)\n");
    r = korvane("dump samples/orders.csv --classic");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, expected("orders.dump"));
    r = korvane("dump samples/orders.csv --output-side --classic");  // the comma output shows the same texts
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, expected("orders.dump"));
    r = korvane("dump samples/ledger.KDF --output-side");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, expected("ledger.dump"));
    EXPECT_EQ(korvane("detect no-such-file").status, 1);
}

// Exit 2 for wrong usage, 1 when a file cannot be opened, read or created, and a
// message naming the file.
TEST(Cli, ErrorsGiveTheirExitStatusAndAMessage) {
    struct Case {
        std::string args;
        int status;
        const char* message;
    } cases[] = {
        {"run", 2, "definition is required"},
        {"bogus", 2, "'bogus' is not a command (run korvane --help"},
        {"convrt a b", 2, "'convrt' is not a command; did you mean 'convert'?"},
        {"--home /tmp dump", 2, "file is required"},
        {"--home /tmp dmp x", 2, "did you mean 'dump'?"},
        {"convert samples/orders.csv x --to bogus", 2, "unknown type 'bogus'"},
        {"convert samples/people.txt x --from fixed", 2, "needs a field layout"},
        {"convert samples/orders.csv x --to delimited --field-delimiter '\\x'", 2, "invalid delimiter text"},
        {"convert no-such.csv x.tsv", 1, "cannot open no-such.csv: No such file"},
        {"convert samples/orders.csv /no-such-dir/x.tsv", 1, "cannot create /no-such-dir/x.tsv"},
        {"run no-such.KDF", 1, "no-such.KDF: No such file"},
        {"convert samples/orders.csv ./samples/orders.csv --to csv", 1, "The output file is the input file."},
        {"run samples/people.KDF --input no-such.txt --output " + temp("x.csv"), 1,
         "cannot open input file no-such.txt"},
    };
    for (const Case& c : cases) {
        TRun r = korvane(c.args);
        EXPECT_EQ(r.status, c.status) << c.args << ": " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
    }
}

// A corrupt definition is refused before any output is touched.
TEST(Cli, CorruptDefinitionLeavesTheOutputAlone) {
    std::string good = readBytes(kSource + "/samples/people.KDF");
    std::string out = temp("untouched.csv"), def = temp("corrupt.KDF");
    for (const std::string& bytes : {good.substr(0, 300), good.substr(0, 100) + std::string(2000, '\xFF')}) {
        writeBytes(out, "keep me");
        writeBytes(def, bytes);
        TRun r = korvane("run '" + def + "' --output '" + out + "'");
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("Cannot load definition"), std::string::npos) << r.err;
        EXPECT_EQ(readBytes(out), "keep me");
    }
}

TEST(Cli, ReadErrorMakesAPartialTransferAndTrailingBytesAWarning) {
    std::string out = temp("partial.csv");
    TRun r = korvane("run samples/ledger.KDF --input /proc/self/mem --output '" + out + "'");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("at record 1: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Partial Transfer Complete"), std::string::npos) << r.err;

    std::string in = temp("people-tail.txt");
    writeBytes(in, readBytes(kSource + "/samples/people.txt") + "tail");
    r = korvane("run samples/people.KDF --input '" + in + "' --output '" + out + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Records Read: 8\nRecords Written: 8\n");
    EXPECT_NE(r.err.find("last 4 bytes"), std::string::npos) << r.err;
    EXPECT_EQ(readBytes(out), expected("people.csv"));
}

// The committed samples are exactly what the generator writes.
TEST(Cli, SamplesAreUpToDate) {
    std::string dir = temp("samples");
    mkdir(dir.c_str(), 0755);
    std::string command =
        "cd '" + kSource + "' && '" + std::string(KORVANE_BINARY_DIR) + "/tests/cli/make_samples' '" + dir + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (const char* name : {"people.txt", "people.KDF", "ledger.bin", "ledger.KDF", "orders.csv", "orders.KDF"})
        EXPECT_EQ(readBytes(dir + "/" + name), readBytes(kSource + "/samples/" + name))
            << name << " differs: rerun build/tests/cli/make_samples samples";
}

// --input replaces a definition's input that is gone, without a word about the old one.
TEST(Cli, RunInputReplacesAMissingDefinitionInput) {
    std::string bytes = readBytes(kSource + "/samples/orders.KDF");
    bytes.replace(bytes.find("samples/orders.csv"), 18, "samples/nofile.csv");
    std::string def = temp("moved.KDF"), out = temp("moved.txt");
    writeBytes(def, bytes);
    TRun r = korvane("run '" + def + "' --output '" + out + "'");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot open input file samples/nofile.csv"), std::string::npos) << r.err;
    r = korvane("run '" + def + "' --input samples/orders.csv --output '" + out + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(readBytes(out), expected("orders.txt"));
}

// Without --to and without a telling extension, convert writes the configured default
// output type, read from "Korvane.CFG" in the --home directory.
TEST(Cli, ConvertTakesTheConfiguredDefaultOutputType) {
    std::string home = temp("home");
    mkdir(home.c_str(), 0755);
    std::string cfg(234, '\0');
    cfg[0] = 0x00, cfg[1] = 0x04;  // Btrieve page size 1024
    cfg[2] = 0x03, cfg[3] = 0x10;  // default output: ASCII Tab Delimited
    cfg[164] = ',', cfg[197] = 1;  // field delimiter ","
    cfg[199] = '\r', cfg[200] = '\n', cfg[232] = 2;
    writeBytes(home + "/Korvane.CFG", cfg);
    std::string out = temp("configured.out");
    TRun r = korvane("--home '" + home + "' convert samples/orders.csv '" + out + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    std::string text = readBytes(out);
    EXPECT_NE(text.find('\t'), std::string::npos) << text;
    EXPECT_EQ(readBytes(home + "/Korvane.CFG"), cfg);  // read, never rewritten

    r = korvane("--home '" + home + "' convert samples/orders.csv '" + out + "' --to csv");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readBytes(out).find('\t'), std::string::npos);
    unlink(out.c_str());
}

// An R:BASE database is read by table: without --table its tables are listed, and a
// database Korvane wrote converts back to the same records (dump and run reach it too).
TEST(Cli, RbaseDatabaseIsReadByTable) {
    std::string db = temp("rbdb"), csv = temp("rbdb.csv");
    std::string schema = temp("RBDB1.RBF");
    // An earlier run's database is replaced only when asked.
    TRun r = korvane("convert --classic samples/orders.csv '" + db + ":ORDERS' --to rbase --replace");
    ASSERT_EQ(r.status, 0) << r.err;
    struct Case {
        std::string args;
        int status;
        const char* out;
        const char* err;
    } cases[] = {
        {"convert --classic '" + schema + "' '" + csv + "'", 2, "ORDERS\n", "choose its table with --table NAME"},
        {"convert --classic '" + schema + "' '" + csv + "' --table NOPE", 2, "ORDERS\n", "has no table NOPE"},
        {"convert --classic '" + temp("no-db.rbf") + "' '" + csv + "' --table T", 1, "",
         "cannot open the R:BASE schema"},
        {"convert samples/orders.csv '" + csv + "' --table T", 2, "", "--table: samples/orders.csv is no R:BASE"},
        {"convert --classic '" + db + ".rbf' '" + csv + "' --table orders", 0, "Records Read: 5\nRecords Written: 5\n",
         ""},
    };
    for (const Case& c : cases) {
        r = korvane(c.args);
        EXPECT_EQ(r.status, c.status) << c.args << ": " << r.err;
        EXPECT_EQ(r.out, c.out) << c.args;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.args << ": " << r.err;
    }
    // The dates were found to be dates and stored as such: they come back in the date
    // form of a text output.
    auto asDates = [](std::string text) {
        const char* forms[][2] = {{"3/15/1992", "03/15/92"},
                                  {"4/1/1992", "04/01/92"},
                                  {"12/24/1992", "12/24/92"},
                                  {"1/2/1993", "01/02/93"},
                                  {"2/28/1993", "02/28/93"}};
        for (auto& f : forms) {
            size_t at = text.find(f[0]);
            if (at != std::string::npos) text.replace(at, std::strlen(f[0]), f[1]);
        }
        return text;
    };
    EXPECT_EQ(readBytes(csv), asDates(expected("orders.csv")));

    r = korvane("dump '" + schema + "' --table ORDERS --classic");
    EXPECT_EQ(r.status, 0) << r.err;
    std::string dump = asDates(expected("orders.dump"));
    for (size_t i = 0; i < dump.find('\n'); ++i)
        if (dump[i] == ' ') dump[i] = '_';  // column names hold no spaces
    EXPECT_EQ(r.out, dump);

    std::string def = temp("rbdb.KDF"), again = temp("rbdb.tsv");
    ASSERT_EQ(korvane("convert --classic '" + schema + "' '" + again + "' --table ORDERS --save '" + def + "'").status,
              0);
    std::remove(again.c_str());
    r = korvane("run '" + def + "' --output '" + again + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readBytes(again), asDates(expected("orders.tsv")));
    // Another database without that table: the run says so.
    std::string other = temp("rbx");
    ASSERT_EQ(korvane("convert --classic samples/orders.csv '" + other + ":OTHER' --to rbase --replace").status, 0);
    r = korvane("run '" + def + "' --input '" + other + "' --output '" + again + "'");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("has no table ORDERS"), std::string::npos) << r.err;
}

// Output names: the extension is the last "." of the last component, a name ending in
// the format's extension is kept as written, a changed name is printed, and files under
// changed names (or a database's) are replaced only with --replace.
TEST(Cli, OutputNamesAreKeptOrSaidAndReplacedOnlyWhenAsked) {
    std::string dir = temp("names-XXXXXX");
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    dir += "/";
    const std::string in = "samples/orders.csv", counts = "Records Read: 5\nRecords Written: 5\n";
    struct Case {
        std::string args;
        int status;
        std::string out;  // after the counts ("" when the run was refused)
        std::vector<std::string> exist;
    } cases[] = {
        {"'" + dir + "report.v2.dbf'", 0, "", {"report.v2.dbf"}},
        {"'" + dir + "sales.2024.db'", 0, "", {"sales.2024.db"}},
        {"'" + dir + "report' --to dbase", 0, "Written as " + dir + "report.DBF\n", {"report.DBF"}},
        // report.DBF exists now: "report" is another name for it.
        {"'" + dir + "report' --to dbase", 1, "", {}},
        {"'" + dir + "report' --to dbase --replace", 0, "Written as " + dir + "report.DBF\n", {}},
        {"'" + dir + "DB:ONE' --to rbase",
         0,
         "Written as " + dir + "DB1.RBF, " + dir + "DB2.RBF and " + dir + "DB3.RBF\n",
         {"DB1.RBF"}},
        {"'" + dir + "DB:TWO' --to rbase", 1, "", {}},
    };
    for (const Case& c : cases) {
        TRun r = korvane("convert --classic " + in + " " + c.args);
        EXPECT_EQ(r.status, c.status) << c.args << ": " << r.err;
        EXPECT_EQ(r.out, c.status == 0 ? counts + c.out : "") << c.args;
        for (const std::string& f : c.exist) EXPECT_EQ(access((dir + f).c_str(), F_OK), 0) << c.args << ": " << f;
    }
    // The refusal says which files would be replaced; the database keeps table ONE.
    TRun r = korvane("convert " + in + " '" + dir + "DB:TWO' --to rbase");
    EXPECT_NE(r.err.find("would replace " + dir + "DB1.RBF, " + dir + "DB2.RBF and " + dir + "DB3.RBF"),
              std::string::npos)
        << r.err;
    r = korvane("convert '" + dir + "DB.RBF' '" + dir + "one.csv' --table ONE");
    EXPECT_EQ(r.status, 0) << r.err;
    // A dBase input named with several dots is read under its own name.
    r = korvane("convert '" + dir + "report.v2.dbf' '" + dir + "back.csv' --from dbase");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, counts);
    EXPECT_EQ(std::system(("rm -rf '" + dir + "'").c_str()), 0);
}

// run --output names an R:BASE output's database and table as convert does: the table
// after the colon, CONVERT after a bare colon, the definition's own table without one.
TEST(Cli, RunOutputChoosesTheRBaseTable) {
    std::string dir = temp("rbtable-XXXXXX");
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    dir += "/";
    const std::string def = dir + "one.KDF";
    ASSERT_EQ(
        korvane("convert --classic samples/orders.csv '" + dir + "DB:ONE' --to rbase --save '" + def + "'").status, 0);
    const std::pair<const char*, const char*> cases[] = {
        {"NEW:TWO", "TWO"}, {"BARE:", "CONVERT"}, {"PLAIN", "ONE"}, {"LONG:ABCDEFGHIJ", "ABCDEFGH"}};
    for (const auto& [output, table] : cases) {
        const std::string database = std::string(output).substr(0, std::string(output).find(':'));
        TRun r = korvane("run '" + def + "' --output '" + dir + output + "'");
        EXPECT_EQ(r.status, 0) << output << ": " << r.err;
        EXPECT_NE(r.out.find("Written as " + dir + database + "1.RBF"), std::string::npos) << output << ": " << r.out;
        r = korvane("dump '" + dir + database + "1.RBF' --table NOSUCH");
        EXPECT_EQ(r.out, std::string(table) + "\n") << output << ": " << r.err;
        r = korvane("dump '" + dir + database + "1.RBF' --table " + table);
        EXPECT_EQ(r.status, 0) << output << ": " << r.err;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 6) << output;
    }
    EXPECT_EQ(std::system(("rm -rf '" + dir + "'").c_str()), 0);
}

// Directories and devices are refused by every command that reads a file, with the reason
// and without opening them; so is a definition file that is a pipe (data inputs that are
// pipes are read: see the pipe tests).
TEST(Cli, InputsThatAreNoRegularFilesAreRefused) {
    std::string fifo = temp("fifo"), dir = temp("adir");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    std::string kdf = dir + "/x.KDF";
    ASSERT_EQ(mkdir(kdf.c_str(), 0700), 0);
    const std::string pipe = "it is not a regular file", directory = "it is a directory";
    struct Case {
        std::string args, message;
    } cases[] = {
        {"run '" + fifo + "'", pipe},
        {"dump /dev/zero", "it is not a regular file"},
        {"convert '" + dir + "' '" + temp("dir.csv") + "' --from csv", directory},
        {"dump '" + kdf + "'", directory},
        {"run '" + kdf + "'", directory},
    };
    for (const Case& c : cases) {
        TRun r = korvane("--home /tmp " + c.args);
        EXPECT_EQ(r.status, 1) << c.args << ": " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
    }
    // detect surveys a folder for the tables it holds (a directory named x.KDF is none).
    TRun r = korvane("--home /tmp detect '" + dir + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "0 tables, 0 files refused\n");
    unlink(fifo.c_str());
    rmdir(kdf.c_str());
    rmdir(dir.c_str());
}

// The definition is written before the run: --save naming the input or the output
// (under any spelling of its path) is refused before anything is written.
TEST(Cli, SaveNamingTheInputOrTheOutputIsRefused) {
    std::string in = temp("save-in.csv"), out = temp("save-out.csv");
    const std::string original = readBytes(kSource + "/samples/orders.csv");
    struct Case {
        std::string save, what;
        bool outputExists;
    } cases[] = {
        {in, "input", false},
        {out, "output", false},
        {out, "output", true},
        {temp("./save-out.csv"), "output", true},
    };
    for (const Case& c : cases) {
        writeBytes(in, original);
        unlink(out.c_str());
        if (c.outputExists) writeBytes(out, "old");
        TRun r = korvane("convert '" + in + "' '" + out + "' --save '" + c.save + "'");
        EXPECT_EQ(r.status, 2) << c.save << ": " << r.err;
        EXPECT_NE(r.err.find("is the " + c.what + " file"), std::string::npos) << r.err;
        EXPECT_EQ(readBytes(in), original);
        EXPECT_EQ(readBytes(out), c.outputExists ? "old" : "");
    }
}

// A write that fails (a file-size limit, a full device, standard output on a full
// device) ends the command with status 1 and says which file, and where.
TEST(Cli, FailedWritesExitOne) {
    std::string big = temp("big.csv");
    std::string rows = "a,b,c\r\n";
    for (int i = 0; i < 100000; ++i) rows += std::to_string(i) + ",name" + std::to_string(i) + ",x\r\n";
    writeBytes(big, rows);
    std::string out = temp("limited");
    struct Case {
        std::string args;
        rlim_t limit;
        std::string stdoutTo, message;
    } cases[] = {
        {"convert '" + big + "' '" + out + ".csv'", 100000, "", "Error writing " + out + ".csv at record "},
        {"convert '" + big + "' '" + out + ".dbf'", 100000, "", "Error writing " + out + ".dbf at record "},
        {"convert samples/orders.csv /dev/full --to csv", RLIM_INFINITY, "",
         "Error writing /dev/full: No space left on device"},
        {"dump samples/orders.csv", RLIM_INFINITY, "/dev/full", "cannot write standard output"},
        {"detect samples/orders.csv", RLIM_INFINITY, "/dev/full", "cannot write standard output"},
    };
    for (const Case& c : cases) {
        TRun r = korvane(c.args, c.limit, c.stdoutTo);
        EXPECT_EQ(r.status, 1) << c.args << ": " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
        if (c.stdoutTo.empty()) {
            EXPECT_NE(r.err.find("Partial Transfer Complete"), std::string::npos) << r.err;
        }
    }
    unlink(big.c_str());
}

// A text longer than a dBase character field goes to a memo and comes back whole; one of
// 254 stays a character field. Another reader finds the same texts in the table.
TEST(Cli, LongTextsReachADBaseTableAndComeBackWhole) {
    const bool dbfread = std::system("/usr/bin/python3 -c 'import dbfread' 2>/dev/null") == 0;
    for (size_t length : {254, 255, 256, 1000, 3000, 65000}) {
        SCOPED_TRACE(length);
        std::string text = "ab, \"c\" " + std::string(length - 8, 'x');
        std::string quoted;
        for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
        const std::string base = temp("long-" + std::to_string(length));
        const std::string in = base + ".csv", dbf = base + ".dbf", back = base + "-back.csv";
        writeBytes(in, "\"" + quoted + "\",5\r\nshort,7\r\n");
        TRun r = korvane("convert --classic '" + in + "' '" + dbf + "'");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        r = korvane("convert --classic '" + dbf + "' '" + back + "'");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(readBytes(back).substr(0, quoted.size() + 4), "\"" + quoted + "\",5");
        if (!dbfread) continue;
        std::string script = temp("long.py");
        writeBytes(script,
                   "import sys, dbfread\n"
                   "t = dbfread.DBF(sys.argv[1])\n"
                   "print(t.fields[0].type, ' '.join(str(len(r['FIELD_1'])) for r in t))\n");
        const std::string said = temp("long.out");
        ASSERT_EQ(std::system(("/usr/bin/python3 '" + script + "' '" + dbf + "' >'" + said + "' 2>&1").c_str()), 0);
        EXPECT_EQ(readBytes(said), std::string(length > 254 ? "M " : "C ") + std::to_string(length) + " 5\n");
    }
}

// A run that had to cut or change values finishes with exit status 3 and a NOTE line per
// output field; one that kept everything exits 0 and says nothing.
TEST(Cli, ValuesChangedToFitExitThreeWithANotePerField) {
    std::string in = temp("long.csv");
    writeBytes(in, "\"" + std::string(1000, 'x') + "\",5\nshort,7\n");
    struct Case {
        const char* output;
        int status;
        const char* notes;
    } cases[] = {
        // Laid out from the values, a text is held whole (in a memo when longer than a
        // dBase character field); a Paradox alpha field holds 255.
        {"long-out.dbf", 0, ""},
        {"long-out.csv", 0, ""},
        {"long-out.db", 3, "NOTE: Field 1: 1 value cut to 255 characters (longest 1,000)\n"},
    };
    for (const Case& c : cases) {
        std::string out = temp(c.output);
        TRun r = korvane("convert --classic '" + in + "' '" + out + "'");
        EXPECT_EQ(r.status, c.status) << c.output << ": " << r.err;
        EXPECT_EQ(r.out, "Records Read: 2\nRecords Written: 2\n") << c.output;
        EXPECT_EQ(r.err, c.notes) << c.output;
    }
    std::string fits = temp("fits.csv"), out = temp("fits-out.dbf");
    writeBytes(fits, "abc,5\n");
    TRun r = korvane("convert --classic '" + fits + "' '" + out + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
}

// A zero byte inside a delimited field is part of its text: kept by every output that
// holds it, and counted where the output's text ends at a zero byte (a Paradox alpha
// field, an R:BASE note) or has no such character (a WordPerfect document).
TEST(Cli, ZeroBytesInADelimitedFieldAreKeptOrCounted) {
    const std::string in = temp("zero.csv");
    const std::string text("ab\0cd", 5);
    writeBytes(in, "name\n" + text + "\nplain\n");
    const std::string cutAtZero = "NOTE: name: 1 value cut at a zero byte\n";
    struct Case {
        const char* output;
        const char* type;
        int status;
        std::string notes;
    } cases[] = {
        {"zero-out.csv", "csv", 0, ""},
        {"zero-out.tab", "tab", 0, ""},
        {"zero-out.dlm", "delimited", 0, ""},
        {"zero-out.dbf", "dbase", 0, ""},
        {"zero-out.fix", "fixed", 0, ""},
        {"zero-out.db", "paradox", 3, cutAtZero},
        {"zero-out.rbf", "rbase", 3, cutAtZero},
        {"zero-out.wp", "wp51", 3, "NOTE: name: 1 value with characters the code page lacks, replaced\n"},
    };
    for (const Case& c : cases) {
        const std::string out = temp(c.output);
        const TRun r = korvane("convert --replace '" + in + "' '" + out + "' --to " + c.type);
        EXPECT_EQ(r.status, c.status) << c.output << ": " << r.err;
        EXPECT_EQ(r.err, c.notes) << c.output;
        if (c.status == 0) {
            EXPECT_NE(readBytes(out).find(text), std::string::npos) << c.output;
        }
    }
    // The comma output reads back the same; a fixed text of the dBase table ends at its
    // zero byte when read, which is counted.
    const std::string back = temp("zero-back.csv");
    ASSERT_EQ(korvane("convert '" + temp("zero-out.csv") + "' '" + back + "'").status, 0);
    EXPECT_EQ(readBytes(back), readBytes(temp("zero-out.csv")));
    const TRun r = korvane("convert '" + temp("zero-out.dbf") + "' '" + back + "'");
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "NOTE: NAME: 1 value cut at a zero byte\n");
    // dump shows the value whole, both sides, its zero byte escaped as its line breaks are.
    for (const char* side : {" --classic", " --output-side --classic", "", " --output-side"}) {
        const TRun d = korvane("dump '" + in + "'" + side);
        EXPECT_EQ(d.status, 0) << side << d.err;
        // Shown as convert writes it, the first record is the names row.
        const bool classic = std::strstr(side, "classic");
        EXPECT_EQ(d.out, std::string(classic ? "Field 1\n" : "") + "name\nab\\0cd\nplain\n") << side;
    }
}

// "P0,P1,...": n values of the prefix and their numbers.
std::string numberedLine(const std::string& prefix, int n) {
    std::string line;
    for (int i = 0; i < n; ++i) line += (i ? "," : "") + prefix + std::to_string(i);
    return line;
}

// An empty field of a delimited input holds no value: a .DBF's number, date and logical
// fields get blanks and a Paradox table its blank, which read back empty, where a classic
// run wrote 0, 1900-01-01 and T.
TEST(Cli, EmptyDelimitedFieldsStayBlank) {
    const std::string in = temp("empty.csv"), dbf = temp("empty-out.dbf"), db = temp("empty-out.db");
    writeBytes(in, "a,n,d,l\nx,1,2024-01-02,Y\ny,,,\n");
    ASSERT_EQ(korvane("convert '" + in + "' '" + dbf + "'").status, 0);
    const std::string table = readBytes(dbf);
    // The second record: its number, date and logical fields all blanks.
    const size_t at = table.rfind(" y");
    ASSERT_NE(at, std::string::npos);
    EXPECT_GE(table.size() - at, 2u + 10u);
    EXPECT_EQ(table.find_first_not_of(' ', at + 2), std::string::npos);
    const std::string expected = "\"y\",,\"\",\"\"\r\n";
    for (const std::string& out : {dbf, db}) {
        if (out == db) {
            ASSERT_EQ(korvane("convert '" + in + "' '" + db + "'").status, 0);
        }
        const std::string back = temp("empty-back.csv");
        ASSERT_EQ(korvane("convert '" + out + "' '" + back + "'").status, 0);
        const std::string text = readBytes(back);
        EXPECT_EQ(text.substr(text.size() - expected.size()), expected) << out << ": " << text;
    }
}

// A names row's long names reach a text output whole (a field takes 19 characters of
// its input's name otherwise); a .DBF still cuts them to its 10.
TEST(Cli, LongNamesOfANamesRowReachATextOutputWhole) {
    const std::string name(60, 'n');
    const std::string in = temp("long-names.csv"), out = temp("long-names-out.tab");
    writeBytes(in, "customer_email_address_primary," + name + "\nx@y,2\n");
    ASSERT_EQ(korvane("convert '" + in + "' '" + out + "'").status, 0);
    EXPECT_EQ(readBytes(out), "customer_email_address_primary\t" + name + "\r\nx@y\t2\r\n");
    const std::string dbf = temp("long-names-out.dbf");
    ASSERT_EQ(korvane("convert '" + in + "' '" + dbf + "'").status, 0);
    EXPECT_EQ(korvane("dump '" + dbf + "'").out.substr(0, 22), "CUSTOMER_E\tNNNNNNNNNN\n");
}

// A UTF-8 byte order mark that starts a comma or tab file is no part of its first name
// and says the text is UTF-8; a definition of the classic layout reads it as it always did.
TEST(Cli, AByteOrderMarkStartsNoNameAndSaysUtf8) {
    const std::string in = temp("bom.csv"), tab = temp("bom.tab");
    writeBytes(in, "\xEF\xBB\xBFname,city\nZo\xC3\xAB,Paris\n");
    writeBytes(tab, "\xEF\xBB\xBFname\tcity\nZo\xC3\xAB\tParis\n");
    struct Case {
        const char* input;
        const char* args;
        std::string written;
    } cases[] = {
        {"bom.csv", "", "\"name\",\"city\"\r\n\"Zo\xC3\xAB\",\"Paris\"\r\n"},
        {"bom.tab", "", "\"name\",\"city\"\r\n\"Zo\xC3\xAB\",\"Paris\"\r\n"},
        {"bom.csv", "--classic", "\"\xEF\xBB\xBFname\",\"city\"\r\n\"Zo\xC3\xAB\",\"Paris\"\r\n"},
    };
    for (const Case& c : cases) {
        const std::string out = temp("bom-out.csv");
        const TRun r = korvane(std::string("convert ") + c.args + " '" + temp(c.input) + "' '" + out + "'");
        EXPECT_EQ(r.status, 0) << c.input << " " << c.args << ": " << r.err;
        EXPECT_EQ(readBytes(out), c.written) << c.input << " " << c.args;
    }
    // A Paradox table made from it records the code page.
    const std::string db = temp("bom-out.db");
    ASSERT_EQ(korvane("convert '" + in + "' '" + db + "'").status, 0);
    EXPECT_NE(korvane("detect '" + db + "'").out.find("Code page: UTF-8"), std::string::npos);
}

// An output the driver refuses for a reason it states (too many fields) is not also
// called a path to check; one the system cannot create is, with the system's reason.
TEST(Cli, ARefusedOutputSaysOnlyWhy) {
    const std::string in = temp("300.csv");
    writeBytes(in, numberedLine("c", 300) + "\n" + numberedLine("", 300) + "\n");
    const TRun r = korvane("convert '" + in + "' '" + temp("300-out.db") + "'");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "korvane: 300 fields are in use; a Paradox table holds at most 255\n");
    const TRun p = korvane("convert '" + in + "' /nonexistent-dir/out.csv");
    EXPECT_EQ(p.status, 1);
    EXPECT_EQ(p.err,
              "korvane: Unable to open output file. Please check the path and try again\n"
              "korvane: cannot create /nonexistent-dir/out.csv: No such file or directory\n");
}

// A delimited record with more values than the input's fields loses them: counted with
// the first such record, exit 3; a trailing delimiter before nothing (or blanks, or an
// empty quoted text) holds no value.
TEST(Cli, ValuesPastTheInputsFieldsAreCounted) {
    struct Case {
        const char* name;
        std::string bytes;
        int status;
        std::string note;
    } cases[] = {
        {"ragged.csv", "a,b\n1,2\n3,4,5\n6\n7,8,9,10\n", 3,
         "NOTE: 2 records held more values than the input's 2 fields: the values past them were left out (the "
         "first in record 2)\nNOTE: 1 record held fewer values than the input's 2 fields (the first in record 3)\n"},
        {"ragged.tab", "a\tb\n1\t2\t3\r\n", 3,
         "NOTE: 1 record held more values than the input's 2 fields: the values past them were left out (the "
         "first in record 1)\n"},
        {"trailing.csv", "a,b\n1,2,\n3,4, \n5,6,\"\"\r\n", 0, ""},
        // A quoted value past the fields holds a delimiter, a quote or blanks and a delimiter.
        {"quoted.csv", "a,b\n1,2,\",\"\n3,4,\"\"\"\"\n5,6, \" , \"\n7,8,\"\",\" \"\n", 3,
         "NOTE: 3 records held more values than the input's 2 fields: the values past them were left out (the "
         "first in record 1)\n"},
        // A record is split into at most 32,767 fields, as many as a definition numbers.
        {"widest.csv", numberedLine("f", 32768) + "\n" + numberedLine("", 32768) + "\n", 3,
         "NOTE: 1 record held more values than the input's 32,767 fields: the values past them were left out (the "
         "first in record 1)\n"},
    };
    for (const Case& c : cases) {
        const std::string in = temp(c.name), out = temp(std::string("past-") + c.name + ".csv");
        writeBytes(in, c.bytes);
        const TRun r = korvane("convert '" + in + "' '" + out + "'");
        EXPECT_EQ(r.status, c.status) << c.name << ": " << r.err;
        EXPECT_EQ(r.err, c.note) << c.name;
        const TRun d = korvane("dump '" + in + "'");
        EXPECT_EQ(d.status, c.status) << c.name << ": " << d.err;
        EXPECT_EQ(d.err.find("the values past them are not shown") != std::string::npos, c.status != 0) << d.err;
    }
}

// convert writes for modern tools unless told --classic: a names row, ISO dates, numbers
// as their source holds them and blanks empty; and a comma file with its names row comes
// back the same through dBase.
TEST(Cli, ConvertWritesNamesIsoDatesAndNumbersAsHeld) {
    const std::string dbase = std::string(KORVANE_SHARED_SAMPLES) + "/dbase/";
    struct stat st;
    if (stat((dbase + "olemb_dbfread/people.dbf").c_str(), &st) != 0 ||
        stat((dbase + "infused_dbf/dbase_03.dbf").c_str(), &st) != 0)
        GTEST_SKIP() << "the dBase samples are not here";
    const std::string a = temp("modern-a.csv"), back = temp("modern.dbf"), b = temp("modern-b.csv");
    ASSERT_EQ(korvane("convert '" + dbase + "olemb_dbfread/people.dbf' '" + a + "'").status, 0);
    EXPECT_EQ(readBytes(a), "\"NAME\",\"BIRTHDATE\"\r\n\"Alice\",\"1987-03-01\"\r\n\"Bob\",\"1980-11-12\"\r\n");
    ASSERT_EQ(korvane("convert '" + a + "' '" + back + "'").status, 0);
    ASSERT_EQ(korvane("convert '" + back + "' '" + b + "'").status, 0);
    EXPECT_EQ(readBytes(b), readBytes(a));
    ASSERT_EQ(korvane("convert --classic '" + dbase + "olemb_dbfread/people.dbf' '" + a + "'").status, 0);
    EXPECT_EQ(readBytes(a), "\"Alice\",\"03/01/87\"\r\n\"Bob\",\"11/12/80\"\r\n");

    ASSERT_EQ(korvane("convert '" + dbase + "infused_dbf/dbase_03.dbf' '" + a + "'").status, 0);
    const std::string text = readBytes(a);
    EXPECT_EQ(text.rfind("\"Point_ID", 0), 0u) << text.substr(0, 80);
    // The third record: dates, numbers as their digits say (no zeros from the declared
    // decimals), integers, a blank number.
    EXPECT_NE(text.find("\"0507122\",\"CMP\",\"circular\",\"12\",\"\",\"no\",\"Good\",\"\",\"2005-07-12\","
                        "\"10:57:34am\",4.9,2,"),
              std::string::npos);
    EXPECT_NE(text.find(",1331,226670,1125.142,2.8,1.3,,557997.831,"), std::string::npos);
    for (const std::string& f : {a, back, b}) unlink(f.c_str());
}

// A Paradox memo has no length of its own: a new dBase output measures it in the data,
// so a memo of 555 characters goes to the memo file whole instead of a 30-character field.
TEST(Cli, ParadoxMemosReachANewDBaseTableWhole) {
    const std::string memo = std::string(KORVANE_SHARED_SAMPLES) + "/paradox/fields/memo.db";
    struct stat st;
    if (stat(memo.c_str(), &st) != 0) GTEST_SKIP() << "the Paradox samples are not here";
    const std::string dbf = temp("pxmemo.dbf"), direct = temp("pxmemo-direct.csv"), back = temp("pxmemo-back.csv");
    const TRun r = korvane("convert '" + memo + "' '" + dbf + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(korvane("convert '" + memo + "' '" + direct + "'").status, 0);
    ASSERT_EQ(korvane("convert '" + dbf + "' '" + back + "'").status, 0);
    const std::string a = readBytes(direct), b = readBytes(back);
    EXPECT_GT(a.size(), 555u);
    // The same memo texts, whichever way; only the header row's spelling of the names may differ.
    EXPECT_EQ(b.substr(b.find('\n')), a.substr(a.find('\n')));
    for (const std::string& f : {dbf, direct, back}) unlink(f.c_str());
    unlink(temp("pxmemo.dbt").c_str());
    unlink(temp("pxmemo.DBT").c_str());
    // A new Paradox table holds it in an alpha field as long as it allows (255), not 30;
    // a binary record as long as the longest memo.
    const TRun px = korvane("convert '" + memo + "' '" + temp("pxmemo-out.db") + "'");
    EXPECT_EQ(px.status, 3);
    EXPECT_EQ(px.err, "NOTE: MEMO: 1 value cut to 255 characters (longest 555)\n");
    const TRun bin = korvane("convert '" + memo + "' '" + temp("pxmemo-out.bin") + "' --to binary");
    EXPECT_EQ(bin.status, 0) << bin.err;
}

// A dBase table whose header counts more records than the file holds is damage: the
// records there are converted, the shortfall is said in numbers, and the run and the dump
// exit 1 as for other read errors.
TEST(Cli, DBaseRecordsMissingFromTheFileAreAReadError) {
    std::string dir = temp("dbcount-XXXXXX");
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    dir += "/";
    std::string csv = "K,NAME\n";
    for (int i = 0; i < 1000; ++i) csv += std::to_string(i) + ",name" + std::to_string(i) + "\n";
    writeBytes(dir + "in.csv", csv);
    ASSERT_EQ(korvane("convert --classic '" + dir + "in.csv' '" + dir + "good.dbf'").status, 0);
    const std::string good = readBytes(dir + "good.dbf");
    ASSERT_GT(good.size(), 32u);
    auto u16 = [&](size_t at) { return size_t(uint8_t(good[at])) | size_t(uint8_t(good[at + 1])) << 8; };
    const size_t headerLength = u16(8), recordLength = u16(10);
    ASSERT_EQ(uint8_t(good[4]) | uint8_t(good[5]) << 8, 1001);  // the header row is a record too
    struct Case {
        const char* what;
        std::string bytes;
        const char* said;
        int converted;
    } cases[] = {
        {"cut at a record boundary", good.substr(0, headerLength + 812 * recordLength),
         "The file holds 812 of its 1,001 records", 812},
        {"cut inside a record", good.substr(0, headerLength + 812 * recordLength + recordLength / 2),
         "The file holds 812 of its 1,001 records", 812},
        {"count 0x7fffffff", good.substr(0, 4) + std::string("\xff\xff\xff\x7f", 4) + good.substr(8),
         "The file holds 1,001 of its 2,147,483,647 records", 1001},
        // The records would start past the end of the file, and the file is cut too: none
        // is read, and that is said.
        {"header length 0xFFFF and cut",
         good.substr(0, 8) + std::string("\xff\xff", 2) + good.substr(10, good.size() - 20),
         "The file holds 0 of its 1,001 records", 0},
    };
    for (const Case& c : cases) {
        writeBytes(dir + "bad.dbf", c.bytes);
        TRun r = korvane("convert --classic '" + dir + "bad.dbf' '" + dir + "out.csv'");
        EXPECT_EQ(r.status, 1) << c.what << ": " << r.err;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << c.what << ": " << r.err;
        EXPECT_NE(r.err.find("Partial Transfer Complete"), std::string::npos) << c.what << ": " << r.err;
        std::string out = readBytes(dir + "out.csv");
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), c.converted) << c.what;
        r = korvane("dump '" + dir + "bad.dbf'");
        EXPECT_EQ(r.status, 1) << c.what;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << c.what << ": " << r.err;
    }
    // Header length 0xFFFF alone: the records after the descriptors are all converted.
    writeBytes(dir + "bad.dbf", good.substr(0, 8) + std::string("\xff\xff", 2) + good.substr(10));
    TRun r = korvane("convert --classic '" + dir + "bad.dbf' '" + dir + "out.csv'");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("header length 65535 leaves no room for the 1,001 records"), std::string::npos) << r.err;
    const std::string out = readBytes(dir + "out.csv");
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1001);
    EXPECT_NE(out.find("\"0\",\"name0\"\r\n\"1\",\"name1\""), std::string::npos);
    EXPECT_NE(out.find("\"999\",\"name999\"\r\n"), std::string::npos);
    EXPECT_EQ(std::system(("rm -rf '" + dir + "'").c_str()), 0);
}

// A binary input laid out with --fields (the text dump --layout prints for its definition,
// given directly and from a file) converts to the values the definition itself gives:
// packed decimals, MBF singles and doubles, dates of a date base.
TEST(Cli, FieldsOptionLaysOutABinaryInputAsItsDefinitionDoes) {
    TRun layout = korvane("dump samples/ledger.KDF --layout");
    ASSERT_EQ(layout.status, 0) << layout.err;
    ASSERT_EQ(layout.out,
              "# --offset 8\nAccount S 10, Amount BPD 5.2, Rate BBS, Total BBD, Posted DI @01/01/1980, Count BI+\n");
    const std::string fields = layout.out.substr(layout.out.find('\n') + 1, layout.out.size() - 14);
    const std::string file = temp("ledger-layout.txt"), out = temp("ledger-fields.csv");
    writeBytes(file, layout.out);
    for (const std::string& option : {"'" + fields + "'", "@'" + file + "'"}) {
        SCOPED_TRACE(option);
        TRun r = korvane("convert samples/ledger.bin '" + out + "' --from binary --offset 8 --fields " + option);
        ASSERT_EQ(r.status, 0) << r.err;
        std::istringstream got(readBytes(out)), want(expected("ledger.csv"));
        std::string g, w;
        ASSERT_TRUE(std::getline(got, g));
        EXPECT_EQ(g, "\"Account\",Amount,Rate,Total,\"Posted\",Count\r");
        int rows = 0;
        while (std::getline(want, w)) {
            ASSERT_TRUE(std::getline(got, g));
            ++rows;
            std::istringstream gf(g), wf(w);
            std::string a, b;
            for (int k = 0; std::getline(wf, b, ','); ++k) {
                ASSERT_TRUE(std::getline(gf, a, ','));
                if (b.back() == '\r') b.pop_back(), a.pop_back();
                if (k == 4) continue;  // dates: ISO here, MM/DD/YYYY there
                if (b[0] == '"')
                    EXPECT_EQ(a, b);
                else  // the definition's Formats round; the values are the same numbers
                    EXPECT_NEAR(std::stod(a), std::stod(b), 5e-4 * std::max(1.0, std::fabs(std::stod(b)))) << g;
            }
        }
        EXPECT_EQ(rows, 6);
    }
    EXPECT_NE(readBytes(out).find(",-87.50,0.125,-0.001,\"1992-02-29\",-1\r\n"), std::string::npos);

    const struct {
        std::string args;
        const char* message;
    } bad[] = {
        {"--fields 'A S 10, B BPD'", "--fields: item 2 (column 14): expected a length of 1 to 255 after BPD"},
        {"--fields @/no/such/layout", "--fields: cannot open /no/such/layout"},
        {"", "needs a field layout; give it with --fields"},
    };
    for (const auto& c : bad) {
        TRun r = korvane("convert samples/ledger.bin '" + out + "' --from binary " + c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
    }
    EXPECT_EQ(korvane("convert samples/orders.csv '" + out + "' --fields 'A S 1'").status, 2);
    unlink(file.c_str());
    unlink(out.c_str());
}

// 300 columns (7,571 bytes a .DBF record) reach a .DBF and come back the same bytes.
TEST(Cli, ThreeHundredColumnsGoThroughADBaseTableWhole) {
    std::string names, rows;
    for (int i = 0; i < 300; ++i) names += std::string(i ? "," : "") + "\"COLUMN" + std::to_string(i) + "\"";
    for (int r = 0; r < 3; ++r) {
        for (int i = 0; i < 300; ++i)
            rows += std::string(i ? "," : "") + "\"r" + std::to_string(r) + "c" + std::to_string(i) +
                    std::string(size_t((i * 7 + r * 3) % 30), 'x') + "\"";
        rows += "\r\n";
    }
    const std::string in = temp("cols300.csv"), table = temp("cols300.dbf"), back = temp("cols300-back.csv");
    writeBytes(in, names + "\r\n" + rows);
    TRun there = korvane("convert '" + in + "' '" + table + "' --replace");
    EXPECT_EQ(there.status, 0) << there.err;
    EXPECT_EQ(there.err.find("not written"), std::string::npos) << there.err;
    // Past what dBase III itself opens: said, not refused.
    EXPECT_NE(there.err.find("has 300 fields and 7,571 bytes a record"), std::string::npos) << there.err;
    TRun returned = korvane("convert '" + table + "' '" + back + "' --replace");
    EXPECT_EQ(returned.status, 0) << returned.err;
    EXPECT_EQ(readBytes(back), names + "\r\n" + rows);
}

// A record and its line end fit in 1,048,576 bytes or the run stops at it: said once (a
// .DBF output reads the input twice), with where it starts, never as a file without a
// standard record delimiter (a CR LF file whose first record is that long), exit 1.
TEST(Cli, ARecordLongerThanTheWindowIsCalledTooLong) {
    // Text fields of 60,000 characters, the last one shorter, on a line of `bytes` bytes.
    auto line = [](int bytes) {
        std::string record;
        while (int(record.size()) + 60001 < bytes) record += (record.empty() ? "" : ",") + std::string(60000, 'v');
        return record + "," + std::string(size_t(bytes - int(record.size()) - 1), 'w');
    };
    constexpr int kWindow = 1 << 20;
    struct Case {
        const char* what;
        std::string bytes;
        const char* output;
        int status;
        const char* start;  // where the record too long starts
    } cases[] = {
        {"first of CR LF", line(kWindow + 4000) + "\r\nshort,1\r\n", "wide-out.csv", 1, "starting at byte 1 "},
        {"later of LF, to .DBF", "a,b\n" + line(kWindow + 5000) + "\nc,d\n", "wide-out.dbf", 1, "starting at byte 5 "},
        // 3: "c,d" holds fewer values than the long line's fields.
        {"a line of the window less its LF fits", line(kWindow - 1) + "\nc,d\n", "wide-out.csv", 3, nullptr},
        {"and less its CR LF", line(kWindow - 2) + "\r\nc,d\r\n", "wide-out.csv", 3, nullptr},
        {"one more and CR LF do not", "a\r\n" + line(kWindow - 1) + "\r\nc,d\r\n", "wide-out.csv", 1,
         "starting at byte 4 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string in = temp("wide.csv"), out = temp(c.output);
        writeBytes(in, c.bytes);
        TRun r = korvane("convert '" + in + "' '" + out + "' --replace");
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(r.err.find("standard record delimiter"), std::string::npos) << r.err;
        const size_t said = r.err.find("Size of record exceeds buffer length: the record ");
        if (!c.start) {
            EXPECT_EQ(said, std::string::npos) << r.err;
            continue;
        }
        ASSERT_NE(said, std::string::npos) << r.err;
        EXPECT_NE(r.err.find(std::string(c.start) + "of " + in + " has no record delimiter within 1,048,576 bytes"),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(r.err.find("Size of record", said + 1), std::string::npos) << r.err;  // once
    }
}
