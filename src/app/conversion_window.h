// The Conversion Definition window: both files of the open conversion, their field
// lists scrolling together, the output format and name, and the output field edits.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "tui/dialog.h"

class TArrowButton;
class TConversion;
class TDisplayLine;
class TFieldListView;
class TInputLine;
class TScrollBar;
class TTable;

class TConversionWindow : public TDialog {
public:
    // The longest output file name the definition file holds.
    static constexpr size_t kMaxOutputName = 79;

    explicit TConversionWindow(TConversion* conversion);
    void handleEvent(TEvent& event) override;

    // Shows the whole conversion again (names, types, both lists).
    void refresh();
    // Shows the input path and name again.
    void refreshInput();
    // Joins the output path and name lines into outputFileName(). False, after telling
    // the user, when the joined name is longer than the definition file can hold.
    bool collectOutputName();
    const std::string& outputFileName() const { return outputFileName_; }
    // The collected output names no file: the name line is empty and the path is empty,
    // ends in a separator or is a directory. (A path naming a file, as a definition
    // with an output without extension shows it, is a name.)
    bool outputHasNoName() const;

    // Splitting a file name for the path and name lines: at the last "/" (or "\").
    // An output name whose last part has no extension, or that names a directory,
    // is all path.
    static void splitName(const std::string& fileName, bool output, std::string& path, std::string& name);
    // The path and name lines joined with the path's separator.
    static std::string joinName(const std::string& path, const std::string& name);

    // The output format: File Types, then Delimiters for "ASCII Delimited".
    void chooseOutputFormat();
    // Field Formats for the output field at the output list's focused row; true when
    // the user accepted the edit.
    bool editOutputField();
    void insertOutputField();
    void deleteOutputField();
    void moveOutputField(int direction);
    // Both lists take the output table's field count and are drawn again.
    void updateLists();

    // The dialogs that edit a field and a table's delimiters: true when accepted.
    std::function<bool(TTable& output, int index)> editField;
    std::function<bool(TTable& table)> chooseDelimiters;

    TConversion* conversion;
    TDisplayLine* inputPath = nullptr;
    TDisplayLine* inputName = nullptr;
    TDisplayLine* inputType = nullptr;
    TInputLine* outputPath = nullptr;
    TInputLine* outputName = nullptr;
    TDisplayLine* outputType = nullptr;
    TArrowButton* typeButton = nullptr;
    TScrollBar* scrollBar = nullptr;
    TFieldListView* inputList = nullptr;
    TFieldListView* outputList = nullptr;

private:
    int focusedRow() const;
    int16_t inputTypeCode_ = 0;
    int16_t outputTypeCode_ = 0;
    std::string outputFileName_;
};
