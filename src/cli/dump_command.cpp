// korvane dump FILE|DEFINITION.KDF [--output-side]: the records as the record viewer
// shows them, one line each, tab-separated field texts under a line of field names.
#include <strings.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "cli/cli_support.h"
#include "cli/encoding_options.h"
#include "cli/pipe_ends.h"
#include "core/conversion.h"
#include "core/layout_text.h"
#include "core/table.h"
#include "drivers/registry.h"
#include "types/code_page.h"
#include "types/text_transcoder.h"

namespace {

bool isDefinitionName(const std::string& name) {
    return name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".KDF") == 0;
}

// Text in the input's code page, shown in the one chosen for the dump; the buffer grows
// to the longest text met and is kept.
class TShownText {
public:
    bool prepare(const std::string& from, const std::string& to, std::string& reason) {
        return transcoder_.prepare(from, to, reason);
    }
    // The n bytes of text, recoded; answers them and sets n to their count.
    const char* operator()(const char* text, int& n) {
        if (!transcoder_.active()) return text;
        const size_t need = size_t(n) * 4 + 1;  // a byte becomes at most 4 bytes of UTF-8
        if (buffer_.size() < need) buffer_.resize(need);
        int fit = 0;
        int32_t replaced = 0;
        const int k = transcoder_.run(reinterpret_cast<const uint8_t*>(text), n, buffer_.data(),
                                      int(buffer_.size()) - 1, int(buffer_.size()) - 1, fit, replaced);
        buffer_[size_t(k)] = 0;
        n = k;
        return buffer_.data();
    }

private:
    TTextTranscoder transcoder_;
    std::vector<char> buffer_;
};

// Tabs and line ends inside a value would break the line structure; a zero byte is shown
// as the others are escaped.
void putValue(const char* text, int n) {
    for (const char* p = text; p < text + n; ++p) {
        switch (*p) {
            case '\0':
                std::fputs("\\0", stdout);
                break;
            case '\t':
                std::fputs("\\t", stdout);
                break;
            case '\n':
                std::fputs("\\n", stdout);
                break;
            case '\r':
                std::fputs("\\r", stdout);
                break;
            case '\\':
                std::fputs("\\\\", stdout);
                break;
            default:
                std::fputc(*p, stdout);
        }
    }
}

}  // namespace

namespace {

// A partial last record and values no field shows are said, as a run says them; the exit
// status of a dump that read to the end.
int sayWhatIsNotShown(const TTable& in) {
    if (const int64_t n = in.trailingBytes())
        cliError("Warning: the last %lld bytes of %s do not make a whole record", (long long)n, in.fileName());
    auto fields = [&in] { return in.fieldCount() == 1 ? "field" : "fields"; };
    if (const int32_t n = in.recordsWithFewerValues())
        std::fprintf(stderr, "NOTE: %d %s fewer values than the input's %d %s: the fields past them are shown empty\n",
                     int(n), n == 1 ? "record held" : "records held", in.fieldCount(), fields());
    if (const int32_t n = in.recordsWithValuesPastFields()) {
        std::fprintf(stderr, "NOTE: %d %s more values than the input's %d %s: the values past them are not shown\n",
                     int(n), n == 1 ? "record held" : "records held", in.fieldCount(), fields());
        return int(exitValuesChanged);
    }
    return in.recordsWithFewerValues() ? int(exitValuesChanged) : int(exitOk);
}

}  // namespace

TCommand addDumpCommand(CLI::App& parent) {
    struct Options {
        std::string file, table;
        bool outputSide = false;
        bool layout = false;
        bool classic = false;
        TEncodingOptions encodings;
    };
    auto options = std::make_shared<Options>();
    CLI::App* app = parent.add_subcommand("dump", "Print the records of a data file or of a definition's input");
    app->add_option("file", options->file, "Data file, or definition file (.KDF)")->required();
    app->add_option("--table", options->table, "Table of an R:BASE database (without it the tables are listed)");
    app->add_flag("--output-side", options->outputSide, "Show the output fields (each record converted)");
    app->add_flag("--layout", options->layout,
                  "Print the definition's input layout as 'korvane convert --fields' takes it (a first line "
                  "'# --offset N' when its records follow a header)");
    app->add_flag("--classic", options->classic,
                  "Show the values as the record viewer of the classic layout does (the input's own forms, a "
                  "comma or tab input's first record as data); default: as 'korvane convert' writes them to "
                  "comma text (ISO dates, numbers as their source holds them, the first record's names as names)");
    addEncodingOptions(*app, options->encodings);
    app->get_option("--output-encoding")
        ->description("Code page to show the text in (UTF-8 unless given; raw for the input's bytes as they are)");
    return {app, [options]() {
                TPipedInput piped;  // outlives the conversion, which reads it
                TConversion conversion(formatRegistry());
                bool asWritten = false;
                if (isDefinitionName(options->file)) {
                    std::string why = openFailure(options->file);
                    if (!why.empty()) {
                        cliError("cannot open %s: %s", options->file.c_str(), why.c_str());
                        return int(exitFileError);
                    }
                    if (conversion.load(options->file.c_str()) != 0) return int(exitFileError);
                    if (!applyEncodingOptions(options->encodings, conversion)) return int(exitUsage);
                    TTable* in = conversion.inputTable();
                    if (options->layout) {
                        std::vector<TLayoutItem> items;
                        for (TTableField* f : in->fields()) {
                            TLayoutItem& item = items.emplace_back();
                            item.name = f->name();
                            item.code = f->typeCode();
                            item.length = f->length();
                            item.decimals = f->decimals();
                            f->dateBase(item.baseMonth, item.baseDay, item.baseYear);
                        }
                        if (in->headerLength() > 0) std::printf("# --offset %ld\n", long(in->headerLength()));
                        std::printf("%s\n", layoutText(items, in->typeList()).c_str());
                        return int(exitOk);
                    }
                    if (!in->isOpen()) {
                        cliError("cannot open input file %s: %s", in->fileName(), tableOpenFailure(*in).c_str());
                        return int(exitFileError);
                    }
                } else {
                    if (options->layout) {
                        cliError("--layout: %s is no definition file (.KDF)", options->file.c_str());
                        return int(exitUsage);
                    }
                    std::string input = piped.take(options->file);
                    if (input.empty()) return int(exitFileError);
                    int failure = int(exitOk);
                    int16_t type = requireInputType(input, "use a definition file", failure);
                    if (!type) return failure;
                    conversion.setOutputMode(options->classic ? TOutputMode::classic() : TOutputMode::modern());
                    if (!applyEncodingOptions(options->encodings, conversion)) return int(exitUsage);
                    static const uint8_t comma[] = {','}, crlf[] = {'\r', '\n'};
                    input = piped.readableAs(input, type);
                    if (input.empty()) return int(exitFileError);
                    int status = prepareInput(conversion, input, type, comma, 1, crlf, 2, options->table);
                    if (status != exitOk) return status;
                    // Shown as convert writes it: the fields of a comma output (the registry's
                    // own default, whatever the settings name), each record converted.
                    asWritten = !options->classic && !options->outputSide;
                    conversion.setOutputType(asWritten ? formatRegistry().defaultOutput().code : defaultOutputType());
                    if (conversion.createOutputTable() == 0) buildOutputFieldsFromData(conversion);
                    conversion.applyOutputMode();
                }
                TTable* in = conversion.inputTable();
                TTable* out = conversion.outputTable();
                const bool outputSide = options->outputSide || asWritten;
                TTable* shown = outputSide ? out : in;
                if (!shown) {
                    cliError("%s has no output table", options->file.c_str());
                    return int(exitFileError);
                }
                if (in->fieldCount() == 0 && (!outputSide || out->fieldCount() == 0)) {
                    cliError("%s has no fields: there are no values to show", in->fileName());
                    return int(exitFileError);
                }
                if (outputSide) out->prefillUnmappedFields();
                // Said beside the records, which stay as the record viewer shows them.
                const std::string guessed = conversion.guessInputCodePage();
                if (!guessed.empty())
                    std::fprintf(stderr,
                                 "NOTE: no code page declared: text read as %s (give --input-encoding to choose)\n",
                                 guessed.c_str());
                const std::string codePage = conversion.effectiveInputCodePage();
                if (!codePage.empty()) std::fprintf(stderr, "Code page: %s\n", codePage.c_str());
                // Decoded into UTF-8 whatever the locale, as convert writes its text: the dump
                // is read by scripts as often as by eyes, and its bytes should not depend on
                // where it runs.
                const std::string& chosen = conversion.outputCodePage();
                const std::string target = chosen.empty() ? "UTF-8" : chosen == "raw" ? "" : chosen;
                TShownText shownText;
                std::string why;
                // Text already in the code page shown stays as it is, bytes that make no character too.
                if (target != codePage && !shownText.prepare(codePage, target, why)) {
                    cliError("cannot show %s text: %s", codePage.c_str(), why.c_str());
                    return int(exitUsage);
                }
                // One line of the shown fields' texts (the output side's fields in use only).
                auto putLine = [&](auto textOf) {
                    bool first = true;
                    for (TTableField* f : shown->fields()) {
                        if (outputSide && !f->isUsed()) continue;
                        if (!first) std::fputc('\t', stdout);
                        int32_t n = 0;
                        const char* text = textOf(f, n);
                        int k = int(n);
                        text = shownText(text, k);
                        putValue(text, k);
                        first = false;
                    }
                    std::fputc('\n', stdout);
                };
                // The names as the table holds them: an output .DBF keeps 10 characters of a longer one.
                const int nameRoom = outputSide ? out->writtenNameLength() : TTableField::kMaxNameLength;
                putLine([&](TTableField* f, int32_t& n) {
                    const int length = int(std::strlen(f->name()));
                    n = int32_t(wholeCharacterPrefix(codePage, f->name(), length, nameRoom));
                    return f->name();
                });
                int16_t status = in->readFirst();
                for (; status == 0; status = in->readNext()) {
                    if (outputSide) in->convertRecord();
                    putLine([](TTableField* f, int32_t& n) { return f->valueText(n); });
                }
                std::fflush(stdout);
                if (in->readError()[0]) {
                    reportReadFailure(*in);  // the table's own words first, as the run's
                    cliError("error reading %s: %s", in->fileName(), in->readError());
                    return int(exitFileError);
                }
                return sayWhatIsNotShown(*in);
            }};
}
