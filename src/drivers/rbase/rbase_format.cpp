// The R:BASE row: a database is named by any name of its files ("SALES.RBF" for
// SALES1.RBF, SALES2.RBF and SALES3.RBF), which need not exist itself.
#include "drivers/rbase/rbase_format.h"

#include "drivers/rbase/rbase_table.h"
#include "drivers/rbase/rbase_type_lists.h"

namespace {

// An input reads the table chosen through its catalog, else the first one.
std::unique_ptr<TTable> makeRbase(const char* fileName, TSide side) {
    return std::make_unique<TRBaseTable>(fileName, nullptr, side);
}

TFormatMatch rbaseFile(const TFileProbe& file) {
    return file.shortExtension() == "RBF" ? TFormatMatch::byName : TFormatMatch::no;
}

}  // namespace

const TFileFormat kRbaseFormat = {
    .code = fileRbase,
    .listName = "R:BASE",
    .optionName = "rbase",
    .extensions = {"RBF"},
    .identify = rbaseFile,
    .make = makeRbase,
    .typeList = rbaseTypeList,
    .mapField = mapRbaseField,
    .describesOwnFields = true,
    .hasTables = true,
    .namedByAnyOfItsFiles = true,
    .keepsMeasuredText = true,
};
