// The terminal backend on a pseudo-terminal: what it sends, and that an unchanged
// screen sends nothing.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "tui/terminal_backend.h"

namespace {

// Runs body in a child whose terminal is a new pty of 80x25; answers the child's exit
// status and everything it sent to the terminal.
int onPty(std::string& output, int (*body)()) {
    int master = -1;
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
    if (pid < 0) return -1;
    if (pid == 0) {
        setenv("TERM", "xterm-256color", 1);
        _exit(body());
    }
    char buf[4096];
    for (;;) {
        ssize_t n = read(master, buf, sizeof buf);
        if (n <= 0) break;
        output.append(buf, static_cast<size_t>(n));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    close(master);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int drawTwice() {
    TTerminalBackend t;
    if (!t.start()) return 10;
    if (t.size().x != 80 || t.size().y != 25) return 11;
    TScreenBuffer b(80, 25);
    b.fill({0xB0, 0x71});
    b.at(0, 0) = {0xC9, 0x1F};
    t.flush(b, {0, 0}, false);
    long first = t.cellsSent();
    t.flush(b, {0, 0}, false);
    long second = t.cellsSent() - first;
    b.at(5, 5) = {'X', 0x4E};
    t.flush(b, {0, 0}, false);
    long third = t.cellsSent() - first - second;
    t.stop();
    if (first != 80 * 25) return 12;
    if (second != 0) return 13;
    if (third != 1) return 14;
    return 0;
}

TEST(TerminalBackend, SendsOnlyChangedCells) {
    std::string out;
    int status = onPty(out, drawTwice);
    if (status == 10) GTEST_SKIP() << "no terminal description for xterm-256color";
    EXPECT_EQ(status, 0) << "12: first flush, 13: an unchanged flush sent cells, 14: one changed cell";
    EXPECT_NE(out.find("\xE2\x96\x91"), std::string::npos) << "CP437 0xB0 is drawn as U+2591";
    EXPECT_NE(out.find("\xE2\x95\x94"), std::string::npos) << "CP437 0xC9 is drawn as U+2554";
    EXPECT_NE(out.find("\033[?1006h"), std::string::npos) << "SGR mouse reporting on";
    EXPECT_NE(out.find("\033[?1006l"), std::string::npos) << "and off again";
}

}  // namespace
