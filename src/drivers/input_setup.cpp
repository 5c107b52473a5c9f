// The input set-up over the format rows: what a row says decides which questions are asked.
#include "drivers/input_setup.h"

#include "core/conversion.h"
#include "core/table.h"
#include "core/table_catalog.h"
#include "drivers/registry.h"

int16_t TInputQuestions::chooseType(const std::string&) {
    return 0;
}

std::string TInputQuestions::query() {
    return "";
}

bool TInputQuestions::chooseDelimiters(TTable&) {
    return true;
}

bool TInputQuestions::layOutBeforeOpen(TTable&) {
    return true;
}

bool TInputQuestions::defineFields(TConversion&) {
    return true;
}

TInputResult setUpInput(TConversion& conversion, const std::string& fileName, int16_t type,
                        TInputQuestions& questions) {
    if (type == 0) {
        type = detectFormat(fileName.c_str());
        if (type < 0) return TInputResult::cannotRead;
        if (type == 0) type = questions.chooseType(fileName);
        if (type == 0) return TInputResult::typeNotChosen;
    }
    const TFileFormat* format = formatRegistry().find(type);
    conversion.destroyTables();
    conversion.setInputFileName(fileName.c_str());
    conversion.setInputType(type);
    if (!format || conversion.createInputTable() != 0) return TInputResult::notBuilt;
    TTable* in = conversion.inputTable();

    if (TTableCatalog* catalog = in->catalog()) {
        // A query's result is read as a table of its own: no table is chosen.
        const std::string query = questions.query();
        if (query.empty() || !catalog->chooseQuery(query)) {
            std::string table;
            if (!questions.chooseTable(*catalog, catalog->tableNames(), table)) return TInputResult::declined;
            conversion.setInputTableName(table.c_str());
        }
        if (conversion.openInput() != 0) return TInputResult::openFailed;
        return conversion.loadInputFields() != 0 && query.empty() ? TInputResult::noFields : TInputResult::ready;
    }

    if (format->needsLayout() && !questions.layOutBeforeOpen(*in)) return TInputResult::declined;
    if (format->takesDelimiters && !questions.chooseDelimiters(*in)) return TInputResult::declined;
    if (conversion.openInput() != 0) return TInputResult::openFailed;
    const bool ownFields = in->describesOwnFields() != 0;
    if (ownFields || format->textRecords) {
        // An empty text file has no first record and so no fields; it converts to nothing.
        if (conversion.loadInputFields() != 0 && ownFields) return TInputResult::noFields;
    }
    if (!ownFields && !questions.defineFields(conversion)) return TInputResult::declined;
    return TInputResult::ready;
}
