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
#include "core/table.h"
#include "drivers/registry.h"

TCommand addRunCommand(CLI::App& parent) {
    struct Options {
        std::string definition, input, output;
        TEncodingOptions encodings;
        bool replace = false;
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
    addTransferOptions(*app, options->transfer);
    addReportOptions(*app, options->report);
    return {app, [options]() {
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
                conversion.setMissingInputHandler([input](std::string& name) {
                    if (!input.empty()) name = input;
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
                TTable* in = conversion.inputTable();
                if (!in->isOpen()) {
                    cliError("cannot open input file %s: %s", in->fileName(), tableOpenFailure(*in).c_str());
                    return int(exitFileError);
                }
                // A definition received from elsewhere decides where it writes: every file it
                // would replace is named in full before anything is written, and the definition
                // itself is never one of them.
                if (TTable* out = conversion.outputTable()) {
                    if (!options->output.empty()) out->setFileName(options->output.c_str());
                    for (const std::string& name : out->outputFileNames()) {
                        if (sameFile(name, options->definition)) {
                            cliError("not run: the output %s is the definition file %s", name.c_str(),
                                     options->definition.c_str());
                            return int(exitFileError);
                        }
                        if (options->output.empty() && name != TDataFile::kStandardOutput && !options->report.quiet) {
                            std::error_code error;
                            const std::string full = std::filesystem::absolute(name, error).lexically_normal().string();
                            cliError("writing %s", full.c_str());
                        }
                    }
                }
                return runAndReport(conversion, options->output.empty() ? nullptr : options->output.c_str(),
                                    options->replace, transfer, options->report);
            }};
}
