// End to end: the old output survives whatever ends a run early (a failed write, a size
// limit, a signal, another run at the same output), a linked output keeps its link, and
// no file of an output is a file of the input or of the definition run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "cli_run.h"
#include "support/test_support.h"

namespace {

TProcessTempDir scratch("safety");

// A fresh folder for one case, and the shell words that run korvane there.
struct TFolder {
    std::string dir;
    explicit TFolder(const std::string& name) : dir(scratch.path(name)) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    std::string operator()(const std::string& file) const { return dir + "/" + file; }
    // Runs the script (bash) in the folder, $K naming korvane.
    TRun run(const std::string& script) const {
        writeBytes((*this)("script.sh"), "cd '" + dir + "' || exit 99\nK='" + kKorvane + "'\n" + script);
        return runCaught(scratch, "bash '" + (*this)("script.sh") + "'");
    }
    // Names in the folder that a run leaves behind it only when it was killed.
    bool leftovers() const {
        for (const auto& e : std::filesystem::directory_iterator(dir))
            if (e.path().filename().string().rfind(".korvane-", 0) == 0) return true;
        return false;
    }
};

std::string numberedCsv(int n) {
    std::string csv = "K,NAME\n";
    for (int i = 1; i <= n; ++i) csv += std::to_string(i) + ",name" + std::to_string(i) + "\n";
    return csv;
}

// Starts a Paradox conversion (slow enough to be caught running) in the background and
// waits until it writes its working files: $pid is korvane's.
const char* kStartLongRun =
    "$K convert big.csv out.db >run.out 2>run.err & pid=$!\n"
    "for i in $(seq 1 1000); do ls -a | grep -q '^.korvane-unfinished-' && break; sleep 0.01; done\n";

}  // namespace

// A link to the output: its target is replaced whole by a run that ends well and left as
// it was by one whose write fails (here at a file-size limit, which no longer kills the
// run with SIGXFSZ but makes the write fail); the link stays a link.
TEST(OutputSafetyCli, ALinkedOutputIsStagedAtItsTarget) {
    TFolder f("link");
    writeBytes(f("big.csv"), numberedCsv(20000));
    writeBytes(f("small.csv"), "A,B\n1,2\n");
    writeBytes(f("real.csv"), "old\n");
    TRun r = f.run("ln -s real.csv x.csv\n(ulimit -f 64; exec $K convert big.csv x.csv)");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("Error writing"), std::string::npos) << r.err;
    EXPECT_EQ(readBytes(f("real.csv")), "old\n");
    EXPECT_FALSE(f.leftovers());
    r = f.run("$K convert small.csv x.csv");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(std::filesystem::is_symlink(f("x.csv")));
    EXPECT_EQ(readBytes(f("real.csv")), "\"A\",\"B\"\r\n\"1\",\"2\"\r\n");
}

// An output whose memo file is the input's (a link), or that names the input under
// another name, is refused before anything is written.
TEST(OutputSafetyCli, NoFileOfTheOutputIsAFileOfTheInput) {
    TFolder f("shared");
    std::string csv = "K,TEXT\n";
    for (int i = 1; i <= 3; ++i) csv += std::to_string(i) + "," + std::string(300, char('a' + i)) + "\n";
    writeBytes(f("memo.csv"), csv);
    ASSERT_EQ(f.run("$K convert memo.csv in.dbf").status, 0);
    ASSERT_TRUE(std::filesystem::exists(f("in.dbt")));
    const std::string memo = readBytes(f("in.dbt")), table = readBytes(f("in.dbf"));
    for (const char* link : {"ln -s in.dbt x.dbt", "ln in.dbt x.dbt", "ln -s in.dbf x.dbf"}) {
        SCOPED_TRACE(link);
        TRun r = f.run(std::string("rm -f x.dbf x.dbt\n") + link + "\n$K convert in.dbf x.dbf --replace");
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find("The output file is the input file."), std::string::npos) << r.err;
        EXPECT_EQ(readBytes(f("in.dbt")), memo);
        EXPECT_EQ(readBytes(f("in.dbf")), table);
    }
}

// SIGTERM, SIGHUP and SIGINT end the run between records: its working files go, the old
// output stays, exit 1.
TEST(OutputSafetyCli, SignalsLeaveTheOldOutput) {
    TFolder f("signals");
    writeBytes(f("big.csv"), numberedCsv(60000));
    for (const char* sig : {"TERM", "HUP", "INT"}) {
        SCOPED_TRACE(sig);
        writeBytes(f("out.db"), "old");
        TRun r = f.run(std::string(kStartLongRun) + "kill -" + sig + " $pid\nwait $pid\necho $?\ncat run.err\n");
        EXPECT_EQ(r.out.substr(0, 2), "1\n") << r.out;
        EXPECT_NE(r.out.find("interrupted: out.db is left as it was"), std::string::npos) << r.out;
        EXPECT_EQ(readBytes(f("out.db")), "old");
        EXPECT_FALSE(f.leftovers());
    }
}

// Two runs at one output: the second is refused while the first writes, and the output
// is the first's whole.
TEST(OutputSafetyCli, ASecondRunAtTheSameOutputIsRefused) {
    TFolder f("two");
    writeBytes(f("big.csv"), numberedCsv(60000));
    writeBytes(f("small.csv"), "A,B\n1,2\n");
    TRun r = f.run(std::string(kStartLongRun) +
                   "$K convert small.csv out.db; echo \"second $?\"\nwait $pid; echo \"first $?\"\n");
    EXPECT_NE(r.out.find("second 1"), std::string::npos) << r.out << r.err;
    EXPECT_NE(r.err.find("another run is writing it"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("first 0"), std::string::npos) << r.out;
    EXPECT_FALSE(f.leftovers());
    r = f.run("$K dump out.db | wc -l");
    EXPECT_EQ(r.out, "60001\n") << r.err;
}

// The same conversion gives the same bytes every run (no addresses or clock in the
// Paradox header); a device takes no memo file beside it.
TEST(OutputSafetyCli, OutputsAreReproducibleAndDevicesGetNoMemoFile) {
    TFolder f("same");
    writeBytes(f("in.csv"), numberedCsv(300));
    ASSERT_EQ(f.run("$K convert in.csv a.db && mv a.db first.db && sleep 1.1 && $K convert in.csv a.db").status, 0);
    EXPECT_EQ(readBytes(f("a.db")), readBytes(f("first.db")));
    // Header bytes the writer never sets come from the heap, whose history the threads
    // change: each run on its own gives the same bytes, and those hold zero as real tables do.
    ASSERT_EQ(f.run("mkdir threads && cd threads && $K convert ../in.csv a.db --threads 8 --block-bytes 256").status,
              0);
    EXPECT_TRUE(readBytes(f("threads/a.db")) == readBytes(f("first.db")));
    const std::string header = readBytes(f("a.db"));
    ASSERT_GT(header.size(), 0x57u);
    EXPECT_EQ(header[0x55], '\0') << "the referential-integrity byte of a new table";
    // A table of no records is created and never appended to: its header too.
    ASSERT_EQ(f.run("$K convert in.csv e.db --records 1:0 && mv e.db empty.db && $K convert in.csv e.db --records 1:0 "
                    "--threads 8 --block-bytes 256")
                  .status,
              0);
    EXPECT_TRUE(readBytes(f("e.db")) == readBytes(f("empty.db")));
    std::string csv = "K,TEXT\n1," + std::string(300, 'm') + "\n";
    writeBytes(f("memo.csv"), csv);
    TRun r = f.run("$K convert memo.csv /dev/full --to dbase");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("Cannot write memo fields to /dev/full"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists("/dev/full.DBT"));
    std::filesystem::remove("/dev/full.DBT");
}

// run names in full every file its definition writes, and refuses one that is the
// definition itself.
TEST(OutputSafetyCli, RunNamesItsOutputsAndKeepsTheDefinition) {
    TFolder f("run");
    writeBytes(f("in.csv"), "A,B\n1,2\n");
    ASSERT_EQ(f.run("$K convert in.csv out.csv --save def.kdf").status, 0);
    TRun r = f.run("$K run def.kdf");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("writing " + f("out.csv")), std::string::npos) << r.err;
    const std::string definition = readBytes(f("def.kdf"));
    r = f.run("$K run def.kdf --output def.kdf");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("is the definition file"), std::string::npos) << r.err;
    EXPECT_EQ(readBytes(f("def.kdf")), definition);
}
