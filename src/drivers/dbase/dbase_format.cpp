// The .DBF family's rows and detection: a name ending in .DBF whose header says so.
#include "drivers/dbase/dbase_format.h"

#include "drivers/dbase/dbase_header.h"
#include "drivers/dbase/dbase_table.h"

namespace {

// The widest numeric field other readers take.
constexpr int16_t kNumberWidth = 20;

std::unique_ptr<TTable> makeDbase(const char* fileName, int16_t side) {
    return std::make_unique<TDBaseTable>(fileName, side);
}

// The year byte is not tested: writers count it from 1900, so every table updated after
// 1999 (Korvane's own output among them) holds 100 or more there. Every version of the
// family is a dBase table, memo tables included. Only the first three characters of the
// extension count ("long.dbfx" is a .DBF).
TFormatMatch dbaseFile(const TFileProbe& file) {
    const uint8_t* h = file.head();
    if (file.shortExtension() != "DBF" || !file.hasContent()) return TFormatMatch::no;
    return isDBaseVersionByte(h[0]) && h[2] <= 12 && h[3] <= 31 ? TFormatMatch::byContent : TFormatMatch::no;
}

}  // namespace

const TFileFormat kDbaseFormat = {
    .code = fileDbase,
    .listName = "dBase III, IV",
    .optionName = "dbase",
    .extensions = {"DBF"},
    .identify = dbaseFile,
    .make = makeDbase,
    .typeList = TTypeListId::dbase,
    .describesOwnFields = true,
    .declaresCodePage = true,
    .numberWidth = kNumberWidth,
};

// Detected as dBase: the two share every file.
const TFileFormat kFoxBaseFormat = {
    .code = fileDbase,
    .listName = "FoxBase",
    .optionName = "foxbase",
    .extensions = {},
    .identify = nullptr,
    .make = makeDbase,
    .typeList = TTypeListId::dbase,
    .describesOwnFields = true,
    .declaresCodePage = true,
    .numberWidth = kNumberWidth,
};
