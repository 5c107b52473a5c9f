// End to end: the progress line of a run. Standard error is a pseudo-terminal here (a
// fake terminal) or a file, standard output a file, as a user's shell has them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>

#include "cli_run.h"
#include "support/test_support.h"

namespace {

TProcessTempDir scratch("progress");

std::string temp(const std::string& name) {
    return scratch.path(name);
}

std::string quoted(const std::string& s) {
    return "'" + s + "'";
}

struct TPtyRun {
    int status;
    std::string terminal;  // what reached the terminal (standard error)
    std::string out;       // standard output
    double seconds;
};

// korvane with standard error on a new pseudo-terminal.
TPtyRun onTerminal(const std::string& args) {
    int master = -1, slave = -1;
    TPtyRun r{-1, "", "", 0};
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return r;
    const std::string out = temp("stdout");
    const std::string command =
        quoted(kKorvane) + " --home /tmp " + args + " >" + quoted(out) + " 2>" + quoted(ttyname(slave));
    const auto start = std::chrono::steady_clock::now();
    const int raw = std::system(command.c_str());
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    close(slave);
    fcntl(master, F_SETFL, O_NONBLOCK);
    char buffer[4096];
    for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;) r.terminal.append(buffer, size_t(n));
    close(master);
    r.out = readBytes(out);
    return r;
}

const std::string& bigInput() {
    static const std::string name = [] {
        const std::string n = temp("many.csv");
        std::ofstream f(n, std::ios::binary);
        f << "ID,NAME,AMOUNT\n";
        for (int i = 0; i < 100000; ++i) f << i << ",Name " << i << "," << i % 1000 << ".5\n";
        return n;
    }();
    return name;
}

const std::string kCounts = "Records Read: 100000\nRecords Written: 100000\n";

}  // namespace

// --progress shows the line on a terminal from the start, redrawn in place no oftener than
// 10 times a second, and clears it at the end; the counts stay on standard output.
TEST(ProgressCli, TheLineIsDrawnInPlaceAtMostTenTimesASecondAndCleared) {
    // On one thread the input's position is read; on several the blocks say where they end.
    for (const char* threads : {"1", "4"}) {
        SCOPED_TRACE(threads);
        const TPtyRun r = onTerminal("convert " + quoted(bigInput()) + " " + quoted(temp("a.tsv")) +
                                     " --progress --threads " + threads);
        ASSERT_EQ(r.status, 0) << r.terminal;
        EXPECT_EQ(r.out, kCounts);
        EXPECT_NE(r.terminal.find(" records, "), std::string::npos) << r.terminal;
        EXPECT_NE(r.terminal.find(" MB ("), std::string::npos) << r.terminal;  // read of the input's size
        const std::string cleared = "\r\033[K";
        ASSERT_GE(r.terminal.size(), cleared.size());
        EXPECT_EQ(r.terminal.substr(r.terminal.size() - cleared.size()), cleared) << r.terminal;
        EXPECT_EQ(r.terminal.find('\n'), std::string::npos) << r.terminal;
        const auto draws = std::count(r.terminal.begin(), r.terminal.end(), '\r') - 1;  // the last one clears
        EXPECT_GE(draws, 1);
        EXPECT_LE(draws, 2 + long(r.seconds * 10)) << r.terminal;
    }
}

// A short run shows no line on a terminal, and --quiet shows none even when forced, nor
// the counts.
TEST(ProgressCli, ShortAndQuietRunsShowNoLine) {
    TPtyRun r = onTerminal("convert " + quoted(bigInput()) + " " + quoted(temp("b.tsv")));
    ASSERT_EQ(r.status, 0);
    if (r.seconds < 0.9) {
        EXPECT_EQ(r.terminal, "");  // under the second a line waits for
    }
    EXPECT_EQ(r.out, kCounts);
    r = onTerminal("convert " + quoted(bigInput()) + " " + quoted(temp("c.tsv")) + " --progress --quiet");
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.terminal, "");
    EXPECT_EQ(r.out, "");
}

// Where standard error is no terminal (a pipe, a log file), nothing but the counts appears;
// --progress writes whole lines there, without carriage returns or escapes.
TEST(ProgressCli, LogsGetWholeLinesOnlyWhenAsked) {
    TRun r = runCaught(scratch, quoted(kKorvane) + " convert " + quoted(bigInput()) + " " + quoted(temp("d.tsv")));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, kCounts);
    r = runCaught(scratch,
                  quoted(kKorvane) + " convert " + quoted(bigInput()) + " " + quoted(temp("e.tsv")) + " --progress");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, kCounts);
    EXPECT_NE(r.err.find(" records, "), std::string::npos) << r.err;
    EXPECT_EQ(r.err.back(), '\n');
    EXPECT_EQ(r.err.find_first_of("\r\033"), std::string::npos) << r.err;
}
