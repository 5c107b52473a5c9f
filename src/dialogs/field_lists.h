// The list views over a conversion's fields: names and values side by side (record
// viewer, layout editor) and the name/type/length rows of the definition window.
#pragma once

#include <memory>
#include <string>

#include "core/table_side.h"
#include "tui/list_viewer.h"

class TConversion;
class TTextTranscoder;
class TTable;
class TTableField;

// Shared by the lists: a side of a conversion, whose table may be replaced meanwhile.
class TConversionFieldsList : public TListViewer {
public:
    // Shows the input or the output table.
    TConversionFieldsList(const TRect& bounds, TScrollBar* vScrollBar, TConversion* conversion, TSide side);
    ~TConversionFieldsList() override;
    // Names and values are shown decoded from the input's code page (the text of either
    // side is in it outside a run) into the screen's Unicode; where none is known, as
    // their bytes in CP437 glyphs, as always.
    void decodeText();
    TTable* table() const;
    // The i-th field in use, or nullptr past the last.
    TTableField* usedField(int i) const;
    int usedFieldCount() const;
    // A double click tells the owner which list was chosen; nothing else acts on it.
    void handleEvent(TEvent& event) override;

    TConversion* conversion;
    TSide side;

protected:
    // A name or value as shown, and its width in columns.
    std::string shown(const char* text) const;
    // n bytes of text, zero bytes inside it shown as blanks (a delimited input keeps them).
    std::string shown(const char* text, int n) const;
    // A field's value, whole.
    std::string shownValue(TTableField* f) const;
    int columns(const std::string& text) const;
    // The byte offset after the first n columns of a shown text.
    size_t offsetOf(const std::string& text, int n) const;

private:
    std::unique_ptr<TTextTranscoder> transcoder_;  // null: the text is shown as it is
};

// Field names in use, right-aligned one column short of the right edge; one blank row
// follows them (the caller sets the range).
class TFieldNamesList : public TConversionFieldsList {
public:
    using TConversionFieldsList::TConversionFieldsList;
    std::string getText(int item, int maxLen) override;
};

// The values of the fields in use, as the fields show them. Values wider than the list
// scroll sideways: Left and Right by a column, Ctrl-Left to the start, Ctrl-Right to the end.
class TFieldValuesList : public TConversionFieldsList {
public:
    using TConversionFieldsList::TConversionFieldsList;
    std::string getText(int item, int maxLen) override;
    void handleEvent(TEvent& event) override;
    int firstColumn = 0;
    // No record is shown: every value is empty (the buffer may hold another file's record).
    bool noRecord = false;

private:
    int widestValue() const;
};

// One row per field, used or not: name, type mnemonic and (unless the table is a text
// format) length; "<this field not used>" for a field not in use; blank past the end.
class TFieldListView : public TConversionFieldsList {
public:
    using TConversionFieldsList::TConversionFieldsList;
    std::string getText(int item, int maxLen) override;
    // The row text of a field in a list of the given width.
    static std::string rowText(const TTableField& field, bool textFormat, int width);
};
