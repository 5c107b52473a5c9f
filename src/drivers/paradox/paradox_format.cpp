// The Paradox row: a table is known by its .DB name, before its file is read.
#include "drivers/paradox/paradox_format.h"

#include "drivers/paradox/paradox_table.h"
#include "drivers/paradox/paradox_type_lists.h"
#include "types/byte_order.h"

namespace {

std::unique_ptr<TTable> makeParadox(const char* fileName, TSide side) {
    return std::make_unique<TParadoxTable>(fileName, side);
}

TFormatMatch paradoxFile(const TFileProbe& file) {
    return file.shortExtension() == "DB" ? TFormatMatch::byName : TFormatMatch::no;
}

// The fixed part of a data table's header, as the reader checks it.
bool paradoxBytes(const TFileProbe& file) {
    uint8_t h[0x58];
    if (file.readAt(0, h, int(sizeof h)) < int(sizeof h)) return false;
    const uint16_t recordSize = getU16(&h[0]), headerSize = getU16(&h[2]), fields = getU16(&h[0x21]);
    return recordSize >= 1 && headerSize >= 0x58 && headerSize <= file.size() && (h[4] == 0 || h[4] == 2) &&
           h[5] >= 1 && h[5] <= 32 && fields >= 1 && fields <= 255;
}

}  // namespace

const TFileFormat kParadoxFormat = {
    .code = fileParadox,
    .listName = "Paradox",
    .optionName = "paradox",
    .extensions = {"DB"},
    .identify = paradoxFile,
    .make = makeParadox,
    .typeList = paradoxTypeList,
    .mapField = mapParadoxField,
    .describesOwnFields = true,
    .declaresCodePage = true,
    .memoAsFixedText = true,
    .binaryNumbers = true,
    .longIntegers = true,
    .currencyListedFirst = true,
    .forcedExtension = "DB",
    .bytesShowIt = paradoxBytes,
};
