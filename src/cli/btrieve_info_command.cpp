// korvane btrieve-info FILE: the facts of a Btrieve file, for a first look at an unknown one.
#include <CLI/CLI.hpp>

#include "cli/btrieve_info.h"
#include "cli/cli_support.h"

TCommand addBtrieveInfoCommand(CLI::App& parent) {
    auto file = std::make_shared<std::string>();
    CLI::App* app = parent.add_subcommand(
        "btrieve-info", "Print a Btrieve file's version, page size, record length, record count, keys and flags");
    app->add_option("file", *file, "Btrieve file")->required();
    return {app, [file]() { return runBtrieveInfo(file->c_str()); }};
}
