// TConversion: the unit the user works on, an input and an output table with their file
// names and file type codes, saved to and loaded from a definition file (".KDF").
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/output_mode.h"

struct TDefinitionExtension;

class TTable;
struct TFieldShape;
class TTableFactory;
struct TFileFormat;

class TConversion {
public:
    // Tables are made by the factory (the program's format registry), which must outlive
    // the conversion.
    explicit TConversion(const TTableFactory& factory);
    // Closes and destroys both tables.
    ~TConversion();
    TConversion(const TConversion&) = delete;
    TConversion& operator=(const TConversion&) = delete;

    void setInputFileName(const char* text);
    void setOutputFileName(const char* text);
    std::string inputFileName() const { return inputFileName_; }
    std::string outputFileName() const { return outputFileName_; }
    void setInputType(int16_t code) { inputType_ = code; }
    void setOutputType(int16_t code) { outputType_ = code; }
    int16_t inputType() const { return inputType_; }
    int16_t outputType() const { return outputType_; }
    void setDefinitionName(const char* text) { definitionName_ = text ? text : ""; }
    std::string definitionName() const { return definitionName_; }
    // The table chosen in an input database of several tables (R:BASE); the input
    // table, when made, is told too.
    void setInputTableName(const char* text);
    std::string inputTableName() const { return inputTableName_; }

    // Make the side's table for its stored code and file name; -1 when the code has no
    // driver in this build (no table is made). The caller destroys any table first.
    int16_t createInputTable();
    int16_t createOutputTable();
    // Opens the input table; -1 (the table left closed) for a pipe, a device or a
    // directory, which are never read. The table's own reason for failing is reported.
    int16_t openInput();
    // The input table reads its fields from its file; -1, its reason reported when it
    // describes its own fields, when it cannot.
    int16_t loadInputFields();
    // With shapes (scanFieldShapes of the input), a text input field's output field is
    // laid out for the values found: its longest text, or a number or date field.
    void buildOutputFields(const std::vector<TFieldShape>* shapes = nullptr);
    // Replaces the output table by one of another format or file, keeping its fields.
    int16_t changeOutput(const char* fileName, int16_t fileTypeCode);
    // Writes the definition file under definitionName() (".KDF" added as the rules say).
    // -1 after a reported message; nothing is written when a name does not fit.
    int16_t save();
    // Writes the definition to that file as it is, under no rules of names (a copy of the
    // conversion for a worker of a run). -1 after a reported message.
    int16_t writeDefinitionFile(const std::string& fileName);
    const TTableFactory& factory() const { return factory_; }
    // Reads a definition file. -1 after a reported message naming the file and the
    // reason; the conversion is then left empty (no tables), and no output is touched.
    int16_t load(const char* definitionName);

    // Code pages of the tables' text, "" when not set, "raw" for bytes as they are, else
    // a name as canonicalCodePage gives it. The input's overrides what the input file declares, or names it where it
    // declares none; the output's is the one the output is written in and records.
    void setInputCodePage(const std::string& name) {
        inputCodePage_ = name;
        guessed_ = false;
        guessedCodePage_.clear();
    }
    void setOutputCodePage(const std::string& name) { outputCodePage_ = name; }
    const std::string& inputCodePage() const { return inputCodePage_; }
    const std::string& outputCodePage() const { return outputCodePage_; }
    // When on and no output code page is set: a text output is written in UTF-8 whenever
    // the input's code page is known, and any other output records the input's code page.
    // Off: the output gets the input's bytes as they are and records no code page.
    // A WordPerfect output, which has character sets instead of a code page, gets UTF-8 text
    // whenever the input's code page is known and the mode is on, an output code page is
    // set, or the input is UTF-8. It is the utf8Text setting of the output mode.
    void setUtf8WhenKnown(bool on) { mode_.utf8Text = on; }
    bool utf8WhenKnown() const { return mode_.utf8Text; }
    // The code pages a run works with ("" raw): the input's setting, else what the input
    // table declares; the output's setting, else what utf8WhenKnown makes of the input's.
    std::string effectiveInputCodePage() const;
    std::string effectiveOutputCodePage() const;
    // In a run for modern tools (utf8WhenKnown), an input that declares no code page, and
    // is given none, has its text read once for one (TCodePageGuess): effectiveInputCodePage
    // then answers it. Answers the page guessed from the bytes ("" when none was needed:
    // ASCII text, or valid UTF-8, which is no guess), for the run to say so. The guess is
    // made once per input table.
    std::string guessInputCodePage();

    // Asked during load when the input file named in the definition does not exist: the
    // handler may change the name (the full-screen application asks the user). Without
    // a handler the old name is kept.
    void setMissingInputHandler(std::function<void(std::string& inputName)> handler) {
        missingInput_ = std::move(handler);
    }

    // The output mode for modern tools; classic (all off) unless set or loaded.
    const TOutputMode& outputMode() const { return mode_; }
    void setOutputMode(const TOutputMode& mode);
    // The settings kept in a definition file's extension block (after the output table
    // block): the mode, the code pages, and the items of a later build kept as they came.
    // save() writes the block when it holds anything; load() reads it back.
    TDefinitionExtension extension() const;
    // Hands the mode to the tables and to the converters of the output fields: a run
    // calls it before it writes, after any change of fields.
    void applyOutputMode();

    TTable* inputTable() const { return input_.get(); }
    TTable* outputTable() const { return output_.get(); }
    // Destroys both tables (closing them first).
    void destroyTables();

    // The definition file name after the extension rules of save.
    static std::string definitionFileName(const std::string& name);

    // The row of a format code; a code of no built-in driver has an empty one (no capability).
    const TFileFormat& formatOf(int16_t code) const;

private:
    int16_t loadFrom(const char* definitionName, std::string& reason);

    const TTableFactory& factory_;
    std::unique_ptr<TTable> input_;
    std::unique_ptr<TTable> output_;
    int16_t inputType_ = 0;
    int16_t outputType_ = 0;
    std::string outputFileName_;
    std::string definitionName_;
    std::string inputFileName_;
    std::string inputTableName_;
    std::function<void(std::string&)> missingInput_;
    TOutputMode mode_;
    std::vector<uint8_t> extensionItems_;
    std::string inputCodePage_;
    std::string outputCodePage_;
    // The page read from the input's bytes, and whether the input table was read for it.
    std::string guessedCodePage_;
    bool guessed_ = false;
};
