// Entry point of the korvane executable: the full-screen application without arguments,
// otherwise one of the subcommands (run, convert, detect, dump, btrieve-info).
#include <CLI/CLI.hpp>
#include <vector>

#include "cli/app_launch.h"
#include "cli/cli_support.h"

int main(int argc, char** argv) {
    CLI::App app{"Korvane data conversion utility", "korvane"};
    app.require_subcommand(0, 1);
    // The program directory is where the configuration is read from; it reaches the
    // settings (and the configured default output type) once they are part of the build.
    std::string home;
    app.add_option("--home", home, "Program directory (configuration and palette files)");
    std::vector<TCommand> commands = {addRunCommand(app), addConvertCommand(app), addDetectCommand(app),
                                      addDumpCommand(app), addBtrieveInfoCommand(app)};
    if (argc <= 1) return launchApplication(argc, argv, app.help().c_str());
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        int code = app.exit(e);
        return code == 0 ? exitOk : exitUsage;
    }
    installCliErrorReporter();
    loadCliSettings(argc, argv);
    for (TCommand& c : commands)
        if (c.app->parsed()) return c.run();
    return launchApplication(argc, argv, app.help().c_str());  // options only, such as --home
}
