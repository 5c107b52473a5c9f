// The Btrieve row: a file the user lays out, never detected (its pages say nothing of
// its fields).
#include "drivers/btrieve/btrieve_format.h"

#include "drivers/btrieve/btrieve_table.h"
#include "drivers/btrieve/btrieve_type_lists.h"

namespace {

uint16_t gBtrievePageSize = 1024;

std::unique_ptr<TTable> makeBtrieve(const char* fileName, TSide side) {
    auto table = std::make_unique<TBtrieveTable>(fileName, side);
    table->setPageSize(gBtrievePageSize);
    return table;
}

}  // namespace

const TFileFormat kBtrieveFormat = {
    .code = fileBtrieve,
    .listName = "Btrieve",
    .optionName = "btrieve",
    .extensions = {},
    .identify = nullptr,
    .make = makeBtrieve,
    .typeList = btrieveTypeList,
    .mapField = mapBtrieveField,
    .layoutEditable = true,
    .memoAsFixedText = true,
};

void setBtrievePageSize(uint16_t size) {
    gBtrievePageSize = size;
}
