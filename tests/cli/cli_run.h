// Running shell commands and the korvane executable from the end-to-end tests: the exit
// status and what the command wrote to standard output and standard error.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "support/test_support.h"

inline const std::string kKorvane = std::string(KORVANE_BINARY_DIR) + "/src/cli/korvane";

struct TRun {
    int status;  // -1 when the command did not exit by itself
    std::string out, err;
};

// Runs the command in the shell with its outputs caught in files of scratch, which are
// read back and removed.
inline TRun runCaught(TProcessTempDir& scratch, const std::string& command) {
    static int calls = 0;
    const std::string tag = std::to_string(++calls);
    const std::string out = scratch.path("stdout-" + tag), err = scratch.path("stderr-" + tag);
    const int raw = std::system((command + " >'" + out + "' 2>'" + err + "'").c_str());
    TRun r{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readBytes(out), readBytes(err)};
    unlink(out.c_str());
    unlink(err.c_str());
    return r;
}
