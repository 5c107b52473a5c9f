// The steps of opening a new input (File New), once for the screen and the command line:
// each front end answers the questions the steps ask, with its dialogs or its options.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TConversion;
class TTable;
class TTableCatalog;

// The answers a front end gives. A question answered false stops the set-up (the front
// end has said why, or the user cancelled).
class TInputQuestions {
public:
    // The type of a file no format claims; 0 gives up.
    virtual int16_t chooseType(const std::string& fileName);
    // A query whose result a database input reads in place of a table ("" for none).
    virtual std::string query();
    // The table of a database (tables: what its catalog lists, possibly nothing).
    virtual bool chooseTable(TTableCatalog& catalog, const std::vector<std::string>& tables, std::string& table) = 0;
    // The field and record delimiters of an input of a format that takes them.
    virtual bool chooseDelimiters(TTable& input);
    // The fields of an input that needs a layout, given before it is opened.
    virtual bool layOutBeforeOpen(TTable& input);
    // The fields of an input that does not describe them, laid out over its open file.
    virtual bool defineFields(TConversion& conversion);

protected:
    ~TInputQuestions() = default;
};

enum class TInputResult : int8_t {
    ready,
    cannotRead,     // detection could not read the file (missing, a directory, no regular file)
    typeNotChosen,  // no format claims the file and none was named
    notBuilt,       // no driver of the type is built in
    declined,       // a question was answered false
    openFailed,     // the input would not open; the table says why
    noFields,       // a table that describes its fields could not read them
};

// Sets up the conversion's input on fileName: its type (detected when type is 0), the
// table of a database, the delimiters, the layout, the open and the default fields.
TInputResult setUpInput(TConversion& conversion, const std::string& fileName, int16_t type, TInputQuestions& questions);
