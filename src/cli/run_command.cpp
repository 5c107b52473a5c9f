// korvane run DEFINITION.KDF [--input FILE] [--output FILE]: load a definition and run
// its transfer. A missing input is an error here, not a question.
#include <CLI/CLI.hpp>
#include <filesystem>
#include <system_error>

#include "cli/cli_support.h"
#include "cli/encoding_options.h"
#include "cli/pipe_ends.h"
#include "core/conversion.h"
#include "core/data_file.h"
#include "core/database_target.h"
#include "core/table.h"
#include "drivers/registry.h"

namespace {

// A definition received from elsewhere decides where it writes: every file it would
// replace is named in full before anything is written (unless --output named it), and the
// definition itself is never one of them. False (said) when it is.
bool namedOutputsAllowed(TConversion& conversion, const std::string& definition, const std::string& output,
                         bool quiet) {
    TTable* out = conversion.outputTable();
    if (!out) return true;
    if (!output.empty()) out->setFileName(output.c_str());
    for (const std::string& name : out->outputFileNames()) {
        if (sameFile(name, definition)) {
            cliError("not run: the output %s is the definition file %s", name.c_str(), definition.c_str());
            return false;
        }
        if (output.empty() && name != TDataFile::kStandardOutput && !quiet) {
            std::error_code error;
            cliError("writing %s", std::filesystem::absolute(name, error).lexically_normal().string().c_str());
        }
    }
    return true;
}

}  // namespace

TCommand addRunCommand(CLI::App& parent) {
    struct Options {
        std::string definition, input, output;
        TEncodingOptions encodings;
        bool replace = false, append = false;
        TTransferCliOptions transfer;
        TReportCliOptions report;
    };
    auto options = std::make_shared<Options>();
    CLI::App* app = parent.add_subcommand("run", "Load a definition file and run its transfer");
    app->add_option("definition", options->definition, "Definition file (.KDF)")->required();
    app->add_option("--input", options->input, "Read this input file instead of the definition's");
    app->add_option("--output", options->output, "Write this output file instead of the definition's");
    addEncodingOptions(*app, options->encodings);
    app->add_flag("--replace", options->replace,
                  "Replace existing files that the output is written as under other names than the one given "
                  "(an added extension, a database's files)");
    app->add_flag("--append", options->append,
                  "Add the records to a database output's table of the same name (its columns must have the "
                  "output fields' names)");
    addTransferOptions(*app, options->transfer);
    addReportOptions(*app, options->report);
    return {
        app, [options]() {
            TTransferOptions transfer;
            if (!transferOptionsFrom(options->transfer, transfer)) return int(exitUsage);
            std::string why = openFailure(options->definition);
            if (!why.empty()) {
                cliError("cannot open %s: %s", options->definition.c_str(), why.c_str());
                return int(exitFileError);
            }
            TPipedInput piped;
            const std::string input = options->input.empty() ? "" : piped.take(options->input);
            if (!options->input.empty() && input.empty()) return int(exitFileError);
            TConversion conversion(formatRegistry());
            if (!applyEncodingOptions(options->encodings, conversion)) return int(exitUsage);
            // The definition's own input may be gone when another file is named.
            // A definition saved from a run on standard input reads standard input again.
            conversion.setMissingInputHandler([input, &piped](std::string& name) {
                if (!input.empty()) {
                    name = input;
                } else if (name == "-") {
                    const std::string kept = piped.take(name);
                    if (!kept.empty()) name = kept;
                }
            });
            if (conversion.load(options->definition.c_str()) != 0) return int(exitFileError);
            // What the command line names wins over the definition's extension block.
            applyEncodingOptions(options->encodings, conversion);
            if (!input.empty()) {
                // The definition's layout applies to another file of the same format.
                conversion.inputTable()->close();
                conversion.setInputFileName(input.c_str());
                conversion.openInput();
            }
            if (options->replace && options->append) {
                cliError("--replace and --append: give one of them");
                return int(exitUsage);
            }
            if (TDatabaseTarget* db = conversion.outputTable() ? conversion.outputTable()->databaseTarget() : nullptr;
                db && options->append)
                db->setExistingTable(TDatabaseTarget::TExisting::append);
            TTable* in = conversion.inputTable();
            if (!in->isOpen()) {
                cliError("cannot open input file %s: %s", in->fileName(), tableOpenFailure(*in).c_str());
                return int(exitFileError);
            }
            if (!namedOutputsAllowed(conversion, options->definition, options->output, options->report.quiet))
                return int(exitFileError);
            return runAndReport(conversion, options->output.empty() ? nullptr : options->output.c_str(),
                                options->replace, transfer, options->report);
        }};
}
