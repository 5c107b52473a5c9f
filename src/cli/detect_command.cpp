// korvane detect FILE: print the file type a file is taken for, its name and its code,
// and the code page of its text where the format declares one.
#include <CLI/CLI.hpp>
#include <cstdio>

#include "cli/cli_support.h"
#include "cli/folder_survey.h"
#include "cli/pipe_ends.h"
#include "core/conversion.h"
#include "core/table.h"
#include "drivers/registry.h"
#include "types/code_page.h"

TCommand addDetectCommand(CLI::App& parent) {
    auto file = std::make_shared<std::string>();
    CLI::App* app = parent.add_subcommand("detect", "Print the detected file type name and code");
    app->add_option("file", *file, "Data file")->required();
    return {app, [given = file]() {
                // A folder: what `korvane convert DIR DATABASE` would take, and what it would refuse.
                if (isDirectory(*given)) {
                    int tables = 0, refused = 0;
                    for (const TFolderItem& item : surveyFolder(*given)) {
                        const char* name = item.type > 0 ? formatRegistry().fileTypeName(item.type) : nullptr;
                        if (item.refusal.empty())
                            ++tables, std::printf("%s: %s\n", folderItemName(item).c_str(), name ? name : "?");
                        else
                            ++refused, std::printf("%s: refused, %s\n", item.file.c_str(), item.refusal.c_str());
                    }
                    std::printf("%d table%s, %d file%s refused\n", tables, tables == 1 ? "" : "s", refused,
                                refused == 1 ? "" : "s");
                    return int(exitOk);
                }
                TPipedInput piped;
                const auto file = std::make_shared<std::string>(piped.take(*given));
                if (file->empty()) return int(exitFileError);
                int16_t code = detectInputType(*file);
                if (code < 0) {
                    cliError("cannot open %s: %s", file->c_str(), openFailure(*file).c_str());
                    return int(exitFileError);
                }
                const char* name = code ? formatRegistry().fileTypeName(code) : "Not recognized";
                std::printf("%s (0x%04X)\n", name ? name : "Unknown", unsigned(uint16_t(code)));
                // The formats that can declare the code page of their text say which.
                if (code > 0 && formatRegistry().find(code)->declaresCodePage) {
                    TConversion conversion(formatRegistry());
                    conversion.setInputType(code);
                    conversion.setInputFileName(file->c_str());
                    if (conversion.createInputTable() == 0 && conversion.openInput() == 0) {
                        const std::string& cp = conversion.inputTable()->textCodePage();
                        std::printf("Code page: %s\n", cp.empty() ? "none declared" : cp.c_str());
                    }
                }
                return int(exitOk);
            }};
}
