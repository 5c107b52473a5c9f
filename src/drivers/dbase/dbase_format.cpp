// The .DBF family's rows and detection: a name ending in .DBF whose header says so.
#include "drivers/dbase/dbase_format.h"

#include "drivers/dbase/dbase_header.h"
#include "drivers/dbase/dbase_table.h"
#include "drivers/dbase/dbase_type_lists.h"
#include "types/byte_order.h"

namespace {

// The widest numeric field other readers take.
constexpr int16_t kNumberWidth = 20;

std::unique_ptr<TTable> makeDbase(const char* fileName, TSide side) {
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

// A table's header whatever its name: its version byte and date, field descriptors ended
// by 0x0D within the header, and records that fill the file (an end-of-file byte may follow).
bool dbaseBytes(const TFileProbe& file) {
    uint8_t h[4096];
    const int n = file.readAt(0, h, int(sizeof h));
    const int64_t size = file.size();
    if (n < 33 || !isDBaseVersionByte(h[0]) || h[2] < 1 || h[2] > 12 || h[3] < 1 || h[3] > 31) return false;
    const int64_t records = getU32(&h[4]), headerLength = getU16(&h[8]), recordLength = getU16(&h[10]);
    if (headerLength < 33 || recordLength < 1 || headerLength > size) return false;
    const int64_t data = headerLength + records * recordLength;
    if (size != data && size != data + 1) return false;
    for (int at = 32; at + 1 <= headerLength && at < n; at += 32)
        if (h[at] == 0x0D) return true;
    return false;
}

}  // namespace

const TFileFormat kDbaseFormat = {
    .code = fileDbase,
    .listName = "dBase III, IV",
    .optionName = "dbase",
    .extensions = {"DBF"},
    .identify = dbaseFile,
    .make = makeDbase,
    .typeList = dbaseTypeList,
    .mapField = mapDbaseField,
    .describesOwnFields = true,
    .declaresCodePage = true,
    .numberWidth = kNumberWidth,
    .forcedExtension = "DBF",
    .bytesShowIt = dbaseBytes,
};

// Detected as dBase: the two share every file.
const TFileFormat kFoxBaseFormat = {
    .code = fileDbase,
    .listName = "FoxBase",
    .optionName = "foxbase",
    .extensions = {},
    .identify = nullptr,
    .make = makeDbase,
    .typeList = dbaseTypeList,
    .mapField = mapDbaseField,
    .describesOwnFields = true,
    .declaresCodePage = true,
    .numberWidth = kNumberWidth,
    .forcedExtension = "DBF",
    .bytesShowIt = dbaseBytes,
};
