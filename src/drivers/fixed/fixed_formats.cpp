// The fixed-record family's rows.
#include "drivers/fixed/fixed_formats.h"

#include "drivers/fixed/fixed_record_table.h"
#include "drivers/fixed/fixed_type_lists.h"

namespace {

// Fills the two constant rows that tie a file type code to its type list, its field mapping and a
// factory. The template supplies that factory for each table class, and the caller owns the table
// it returns.
template <class T>
std::unique_ptr<TTable> make(const char* fileName, TSide side) {
    return std::make_unique<T>(fileName, side);
}

}  // namespace

const TFileFormat kAsciiFixedFormat = {
    .code = fileAsciiFixed,
    .listName = "ASCII Fixed Length",
    .optionName = "fixed",
    .extensions = {},
    .identify = nullptr,
    .make = make<TAsciiFixedTable>,
    .typeList = asciiFixedTypeList,
    .mapField = mapAsciiFixedField,
    .streamsOutput = true,
    .layoutEditable = true,
};

// Unlike the ASCII row this one sets memoAsFixedText; a member a row leaves out keeps its default.
const TFileFormat kBinaryFormat = {
    .code = fileBinary,
    .listName = "Binary",
    .optionName = "binary",
    .extensions = {},
    .identify = nullptr,
    .make = make<TBinaryTable>,
    .typeList = binaryTypeList,
    .mapField = mapBinaryField,
    .streamsOutput = true,
    .layoutEditable = true,
    .memoAsFixedText = true,
};
