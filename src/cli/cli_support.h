// What the korvane subcommands share: exit statuses, the command-line error reporter,
// the progress observer of a transfer run, and input type resolution.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "cli/progress_line.h"
#include "core/transfer.h"

namespace CLI {
class App;
}
class TConversion;
class TTable;

// exitValuesChanged: the run finished, but some values were cut or changed to fit.
enum TExitStatus : int { exitOk = 0, exitFileError = 1, exitUsage = 2, exitValuesChanged = 3 };

// One subcommand: its CLI11 app and the action run when it was given.
struct TCommand {
    CLI::App* app = nullptr;
    std::function<int()> run;
};

TCommand addRunCommand(CLI::App& parent);
TCommand addConvertCommand(CLI::App& parent);
TCommand addDetectCommand(CLI::App& parent);
TCommand addDumpCommand(CLI::App& parent);
TCommand addBtrieveInfoCommand(CLI::App& parent);

// Prints every reported message to standard error as "korvane: TEXT".
void installCliErrorReporter();
// Prints a message to standard error as "korvane: TEXT" (printf-style).
void cliError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The transfer run's view on a terminal: the progress line on standard error for a run
// longer than a second when it is a terminal (always with --progress, never with
// --quiet), and Ctrl-C, SIGTERM and SIGHUP as the cancel request.
class TCliProgress : public TTransferObserver {
public:
    TCliProgress(const TTable* input = nullptr, const TReportCliOptions& report = {});
    ~TCliProgress() override;
    void showCounts(int32_t recordsRead, int32_t recordsWritten) override;
    bool cancelRequested() override;
    void showBytesRead(int64_t bytes) override { bytesRead_ = bytes; }
    // A signal leaves the old output: a partial one in its place would pass for the whole.
    bool cancelKeepsOutput() const override { return false; }

private:
    const TTable* input_;
    int64_t bytesRead_ = 0;  // as the run said it (blocks), else 0: the input's own position
    TProgressLine line_;
};

// --quiet and --progress.
void addReportOptions(CLI::App& app, TReportCliOptions& options);

// Runs the conversion, prints the closing counts on standard output (and the names
// written when they are not the one given) and every problem on standard error, then a
// line per output field that cut or changed values; the exit status of the run
// (exitValuesChanged for a complete run that changed values). Without replace, an output
// that would replace existing files under names the user did not give (replacedUnnamed)
// is refused before anything is written. result, when given, takes what the run did.
int runAndReport(TConversion& conversion, const char* outputFileName, bool replace,
                 const TTransferOptions& transfer = {}, const TReportCliOptions& report = {},
                 TTransferResult* result = nullptr);

// --threads N and --records START:COUNT of the commands that run a transfer.
struct TTransferCliOptions {
    int threads = 0;         // 0: the cores available
    std::string records;     // START:COUNT, START: (to the end), or "" for all
    int64_t blockBytes = 0;  // hidden --block-bytes: blocks of that many input bytes (tests, benchmarks)
};
void addTransferOptions(CLI::App& app, TTransferCliOptions& options);
// The run's options; false (said) when --records is no range.
bool transferOptionsFrom(const TTransferCliOptions& given, TTransferOptions& options);

// The file type code for a short name given on the command line; 0 when unknown.
int16_t typeFromOption(const std::string& shortName);
// The short names the command line takes, in the File Types list order ("csv, ...").
std::string typeOptionNames();
// The type an output or input file name suggests by its extension (the registry's
// extensions: .csv, .tsv, .tab, .dbf, .db, .rbf), or 0.
int16_t typeFromExtension(const std::string& fileName);
// The type of an input: detection from its name and first bytes, then its extension.
// -1 when the file cannot be opened; 0 when nothing tells.
int16_t detectInputType(const std::string& fileName);
// The detected type of an input the command needs one for; 0 when there is none, said
// ("cannot open ..." with exitFileError, or "cannot tell the type ...; " and the hint with
// exitUsage in failure).
int16_t requireInputType(const std::string& fileName, const char* hint, int& failure);
// Why a file cannot be opened for reading ("" when it can); directories, pipes and
// devices are refused without opening them.
std::string openFailure(const std::string& fileName);
// Whether two names are one file: the same file when both exist, else the same path.
bool sameFile(const std::string& a, const std::string& b);
// Flushes and closes standard output; exitFileError (with a message) when that fails,
// else status.
int finishStandardOutput(int status);
// Why an input table did not open: its file's failure, or its driver's reason (a
// database without the table named).
std::string tableOpenFailure(TTable& table);

// Sets up the input side of a new conversion as File, New does, without dialogs: make
// the input table, open it, give an "ASCII Delimited" input its delimiters and build the
// default field list. Inputs that need a user-defined layout are refused. A database of
// several tables (R:BASE) reads tableName; without one its tables are listed on standard
// output (the Select Table step) and the status is exitUsage. Answers an exit status.
// A layout given as text (--fields) for an input that needs one, and its header length.
struct TInputLayout {
    std::string text;
    int32_t offset = 0;
};
int prepareInput(TConversion& conversion, const std::string& inputName, int16_t inputType,
                 const uint8_t* fieldDelimiter, int16_t fieldDelimiterLength, const uint8_t* recordDelimiter,
                 int16_t recordDelimiterLength, const std::string& tableName = "", const TInputLayout* layout = nullptr,
                 const std::string& query = "");

// Builds the default output fields; a fixed-width output (dBase, Paradox, R:BASE, fixed,
// binary, Btrieve) of a text input (delimited, WordPerfect) is laid out from the values,
// read once for each field's longest text and whether it holds only numbers or dates.
// The input is read on the threads of transfer (its blocks' size too), as a run reads it.
void buildOutputFieldsFromData(TConversion& conversion, const TTransferOptions& transfer = {});

struct TSettings;
// Reads "Korvane.CFG" from the program directory (--home DIR, else the executable's
// directory when writable, else $XDG_CONFIG_HOME/korvane); a missing file gives the
// defaults and is not written. Also hands the Btrieve page size to the table factory.
void loadCliSettings(int argc, char** argv);
const TSettings& cliSettings();
// The configured default output type when this build can make it, else comma text.
int16_t defaultOutputType();
