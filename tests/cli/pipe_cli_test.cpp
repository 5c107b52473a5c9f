// End to end: korvane in pipes. "-" and /dev/stdout as the output and "-" and FIFOs as the
// input give the bytes a run between files gives; counts never reach the data; a closed
// pipe ends the run quietly; formats that go back in their file are refused on a pipe.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "cli_run.h"
#include "support/test_support.h"

namespace {

const std::string kSource = KORVANE_SOURCE_DIR;
TProcessTempDir scratch("pipes");

std::string temp(const std::string& name) {
    return scratch.path(name);
}

std::string quoted(const std::string& s) {
    return "'" + s + "'";
}

// korvane with its temporary files in a folder of the test's own, so none left behind
// goes unseen.
const std::string& tempDir() {
    static const std::string dir = [] {
        std::string d = temp("tmpdir");
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

std::string korvaneCommand() {
    return "TMPDIR=" + quoted(tempDir()) + " " + quoted(kKorvane) + " --home /tmp";
}

// The whole command line's outputs are caught, a pipe's first commands' too.
TRun shell(const std::string& command) {
    return runCaught(scratch, "(" + command + ")");
}

bool tempDirEmpty() {
    return std::filesystem::is_empty(tempDir());
}

const std::string kCounts = "Records Read: 4\nRecords Written: 4\n";

}  // namespace

// Every format that writes its file front to back writes standard output ("-" or
// /dev/stdout) byte for byte as it writes a file, and reads standard input as it reads
// the file; the counts go to standard error.
TEST(PipeCli, StreamingFormatsGoThroughStandardOutputAndInputAsThroughFiles) {
    const std::string orders = kSource + "/samples/orders.csv";
    struct Format {
        const char* type;
        const char* readBack;  // the options that read the file back ("" for none)
    } formats[] = {
        {"csv", "--from csv"},
        {"tab", "--from tab"},
        {"delimited", "--from delimited"},
        {"wptab", "--from wptab"},
        {"wp51", "--from wp51"},
        {"wp50", "--from wp50"},
        {"fixed", "--from fixed --fields 'ID S 4, NAME S 20'"},
        {"binary", "--from binary --fields 'ID S 4, NAME S 20'"},
    };
    for (const Format& f : formats) {
        SCOPED_TRACE(f.type);
        const std::string file = temp(std::string("orders.") + f.type);
        TRun r = shell(korvaneCommand() + " convert " + quoted(orders) + " " + quoted(file) + " --to " + f.type);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string bytes = readBytes(file);
        for (const char* out : {"-", "/dev/stdout"}) {
            r = shell(korvaneCommand() + " convert " + quoted(orders) + " " + out + " --to " + f.type);
            EXPECT_EQ(r.status, 0) << out << ": " << r.err;
            EXPECT_EQ(r.out, bytes) << out;
            EXPECT_EQ(r.err, kCounts) << out;
        }
        // Read back from a pipe, as from the file.
        const std::string fromFile = temp(std::string("back-file-") + f.type + ".csv");
        const std::string fromPipe = temp(std::string("back-pipe-") + f.type + ".csv");
        r = shell(korvaneCommand() + " convert " + quoted(file) + " " + quoted(fromFile) + " " + f.readBack);
        ASSERT_EQ(r.status, 0) << r.err;
        r = shell("cat " + quoted(file) + " | " + korvaneCommand() + " convert - " + quoted(fromPipe) + " " +
                  f.readBack);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(readBytes(fromPipe), readBytes(fromFile));
        EXPECT_NE(readBytes(fromPipe), "");
    }
    EXPECT_TRUE(tempDirEmpty());
}

// Data on standard output is never mixed with the counts, also when standard output is a
// file that already holds something: /dev/stdout writes after it, and nothing is reopened.
TEST(PipeCli, CountsNeverReachTheDataOnStandardOutput) {
    const std::string orders = kSource + "/samples/orders.csv", file = temp("names.csv"), both = temp("both.csv");
    TRun r = shell(korvaneCommand() + " convert " + quoted(orders) + " " + quoted(file));
    ASSERT_EQ(r.status, 0) << r.err;
    r = shell("{ echo before; " + korvaneCommand() + " convert " + quoted(orders) + " /dev/stdout; } > " +
              quoted(both));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readBytes(both), "before\n" + readBytes(file));
    EXPECT_EQ(r.err, kCounts);
    // A name the output is written as is said on standard error too, never in the data.
    r = shell(korvaneCommand() + " convert " + quoted(orders) + " - --to tab");
    EXPECT_EQ(r.out.find("Records"), std::string::npos);
}

// A FIFO named as the input is read once, by every command that reads data; its name and
// extension are used as a file's are.
TEST(PipeCli, AFifoByNameIsReadAsAFile) {
    const std::string fifo = temp("fifo-orders.csv"), orders = kSource + "/samples/orders.csv";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string feed = "cat " + quoted(orders) + " > " + quoted(fifo) + " & ";
    TRun r = shell(feed + korvaneCommand() + " detect " + quoted(fifo));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "ASCII Comma Delimited (0x1002)\n");
    r = shell(feed + korvaneCommand() + " dump " + quoted(fifo));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Smith, John"), std::string::npos) << r.out;
    const std::string viaFifo = temp("via-fifo.dbf"), viaFile = temp("via-file.dbf");
    // A fixed-width output of a text input is laid out from its values: one read still.
    r = shell(feed + korvaneCommand() + " convert " + quoted(fifo) + " " + quoted(viaFifo));
    EXPECT_EQ(r.status, 0) << r.err;
    r = shell(korvaneCommand() + " convert " + quoted(orders) + " " + quoted(viaFile));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readBytes(viaFifo), readBytes(viaFile));
    const std::string runOut = temp("run-fifo.csv"), runFile = temp("run-file.csv");
    r = shell("cd " + quoted(kSource) + " && " + korvaneCommand() + " run samples/people.KDF --output " +
              quoted(runFile));
    ASSERT_EQ(r.status, 0) << r.err;
    r = shell("cat " + quoted(kSource + "/samples/people.txt") + " | (cd " + quoted(kSource) + " && " +
              korvaneCommand() + " run samples/people.KDF --input - --output " + quoted(runOut) + ")");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readBytes(runOut), readBytes(runFile));
    // A definition saved from standard input names it, and reads it again when run.
    const std::string kdf = temp("piped.KDF"), saved = temp("saved.csv"), rerun = temp("rerun.csv");
    r = shell("cat " + quoted(orders) + " | " + korvaneCommand() + " convert - --from csv " + quoted(saved) +
              " --save " + quoted(kdf));
    ASSERT_EQ(r.status, 0) << r.err;
    r = shell("cat " + quoted(orders) + " | " + korvaneCommand() + " run " + quoted(kdf) + " --output " +
              quoted(rerun));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readBytes(rerun), readBytes(saved));
    unlink(fifo.c_str());
    EXPECT_TRUE(tempDirEmpty());
}

// Messages name standard input as such, never the temporary file that holds it.
TEST(PipeCli, MessagesNameStandardInput) {
    TRun r = shell("printf 'a,b\\n' | " + korvaneCommand() + " convert - " + quoted(temp("x.csv")));
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err,
              "korvane: cannot tell the type of standard input (it looks like comma-delimited text); name it with "
              "--from\n");
    EXPECT_TRUE(tempDirEmpty());
}

// A reader that stops early ends the run as it ends the shell's tools: status 141
// (SIGPIPE), no message, and the temporary copy of a piped input removed.
TEST(PipeCli, AClosedPipeEndsTheRunQuietly) {
    const std::string big = temp("big.csv");
    {
        std::ofstream f(big, std::ios::binary);
        f << "ID,NAME,AMOUNT\n";
        for (int i = 0; i < 200000; ++i) f << i << ",Name number " << i << "," << i % 1000 << ".25\n";
    }
    const std::string status = temp("status");
    for (const std::string& input : {quoted(big), "--from csv - < " + quoted(big)}) {
        SCOPED_TRACE(input);
        TRun r = shell("{ " + korvaneCommand() + " convert " + input + " - --to tab; echo $? > " + quoted(status) +
                       "; } | head -c 100");
        EXPECT_EQ(r.out.size(), 100u);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(readBytes(status), "141\n");
        EXPECT_TRUE(tempDirEmpty());
    }
}

// Formats that go back in their file (a header's counts, blocks, several files) are
// refused on standard output and on a pipe before anything is written.
TEST(PipeCli, FormatsThatSeekAreRefusedOnAPipe) {
    const std::string orders = kSource + "/samples/orders.csv";
    for (const char* type : {"dbase", "paradox", "rbase", "btrieve"}) {
        SCOPED_TRACE(type);
        TRun r = shell(korvaneCommand() + " convert " + quoted(orders) + " - --to " + type);
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("cannot be written to standard output"), std::string::npos) << r.err;
        r = shell(korvaneCommand() + " convert " + quoted(orders) + " - --to " + type + " | cat");
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("cannot be written to standard output"), std::string::npos) << r.err;
    }
    const std::string fifo = temp("out-fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    TRun r = shell(korvaneCommand() + " convert " + quoted(orders) + " " + quoted(fifo) + " --to dbase");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("cannot be written to a pipe"), std::string::npos) << r.err;
    unlink(fifo.c_str());
}
