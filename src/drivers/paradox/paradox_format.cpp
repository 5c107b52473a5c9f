// The Paradox row: a table is known by its .DB name, before its file is read.
#include "drivers/paradox/paradox_format.h"

#include "drivers/paradox/paradox_table.h"

namespace {

std::unique_ptr<TTable> makeParadox(const char* fileName, int16_t side) {
    return std::make_unique<TParadoxTable>(fileName, side);
}

TFormatMatch paradoxFile(const TFileProbe& file) {
    return file.shortExtension() == "DB" ? TFormatMatch::byName : TFormatMatch::no;
}

}  // namespace

const TFileFormat kParadoxFormat = {
    .code = fileParadox,
    .listName = "Paradox",
    .optionName = "paradox",
    .extensions = {"DB"},
    .identify = paradoxFile,
    .make = makeParadox,
    .typeList = TTypeListId::paradox,
    .describesOwnFields = true,
    .declaresCodePage = true,
    .memoAsFixedText = true,
    .binaryNumbers = true,
    .currencyListedFirst = true,
};
