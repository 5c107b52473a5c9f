// The Define Input File dialog, the layout editor of the input table: fields beside
// their values in the first record, the uncovered sample bytes, and the data's start.
// Every change is made on the input table at once.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "dialogs/input_field_dialog.h"
#include "tui/dialog.h"

class TArrowButton;
class TConversion;
class TFieldNamesList;
class TInputLine;
class TSampleView;
class TTable;
struct TTypeListEntry;

class TDefineInputDialog : public TDialog {
public:
    TDefineInputDialog(TConversion* conversion, bool withCancel);
    void handleEvent(TEvent& event) override;

    // The Input Field Format dialog on a field (typeCode 0 for a new one): true when the
    // user confirmed it. Without one, Add and the field edits do nothing.
    std::function<bool(const TTypeListEntry* types, int maxNameLength, TInputFieldValues& field)> askField;

    void applyOffset(const std::string& text);
    void stepOffset(int delta);
    bool addField(bool atFocus = false);
    void insertField();
    void deleteField();
    void editField(int line);
    // The sample again from the file, and both lists' lines counted anew.
    void refreshViews();
    bool saved() const { return saved_; }

    TInputLine* offsetLine = nullptr;
    TArrowButton* leftButton = nullptr;
    TArrowButton* rightButton = nullptr;
    TFieldNamesList* names = nullptr;
    TSampleView* sample = nullptr;

private:
    TTable* input() const;
    bool textFormat() const;
    int focusedLine() const;

    TConversion* conversion_;
    std::string appliedOffset_;
    bool saved_ = false;
};

// Runs the dialog on the desktop; true unless it ended with Cancel.
bool runDefineInput(TConversion& conversion, bool withCancel,
                    std::function<bool(const TTypeListEntry*, int, TInputFieldValues&)> askField);
