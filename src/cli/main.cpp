// Entry point of the korvane executable: the full-screen application without arguments,
// otherwise one of the subcommands (run, convert, detect, dump, btrieve-info).
#include <CLI/CLI.hpp>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/app_launch.h"
#include "cli/cli_support.h"
#include "cli/command_guess.h"

int main(int argc, char** argv) {
    // A closed pipe ends korvane as it ends the shell's own tools: quietly, with status 141,
    // even when started by a program that ignores the signal.
    std::signal(SIGPIPE, SIG_DFL);
    // A file-size limit makes the write fail (EFBIG), said and cleaned up like a full disk,
    // instead of killing the run and leaving its working files.
    std::signal(SIGXFSZ, SIG_IGN);
    CLI::App app{"Korvane data conversion utility", "korvane"};
    app.require_subcommand(0, 1);
    app.footer(
        "Exit status: 0 success; 1 a file could not be opened, read or written, or the transfer was partial; "
        "2 wrong usage; 3 finished, but some values were changed (cut or altered to fit the output: a NOTE "
        "line per field says which); 141 a reader closed the pipe early. The manual page korvane(1) is the whole "
        "reference (man korvane; in the source tree: man -l docs/korvane.1).");
    // The program directory is where the configuration and the palette are read from.
    std::string home;
    app.add_option("--home", home, "Program directory (configuration and palette files)");
    std::vector<TCommand> commands = {addRunCommand(app), addConvertCommand(app), addDetectCommand(app),
                                      addDumpCommand(app), addBtrieveInfoCommand(app)};
    if (argc <= 1) return launchApplication(argc, argv, app.help().c_str());
    // A word that names no command would otherwise reach the parser as stray arguments.
    std::string word = firstCommandWord(argc, argv, {"--home"});
    if (!word.empty()) {
        std::vector<std::string> names;
        for (const TCommand& c : commands) names.push_back(c.app->get_name());
        if (std::find(names.begin(), names.end(), word) == names.end()) {
            std::string guess = nearestName(word, names);
            if (guess.empty())
                std::fprintf(stderr, "korvane: '%s' is not a command (run korvane --help for the list)\n",
                             word.c_str());
            else
                std::fprintf(stderr, "korvane: '%s' is not a command; did you mean '%s'?\n", word.c_str(),
                             guess.c_str());
            return exitUsage;
        }
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        int code = app.exit(e);  // --help prints to standard output
        return finishStandardOutput(code == 0 ? exitOk : exitUsage);
    }
    installCliErrorReporter();
    loadCliSettings(argc, argv);
    for (TCommand& c : commands)
        if (c.app->parsed()) return finishStandardOutput(c.run());
    return launchApplication(argc, argv, app.help().c_str());  // options only, such as --home
}
