// The SQLite row: a database is known by its header, whatever its name (a .DB name
// included, which would otherwise be a Paradox table).
#include "drivers/sqlite/sqlite_format.h"

#include <cstring>

#include "drivers/sqlite/sqlite_table.h"

namespace {

std::unique_ptr<TTable> makeSqlite(const char* fileName, TSide side) {
    return std::make_unique<TSqliteTable>(fileName, side);
}

TFormatMatch sqliteFile(const TFileProbe& file) {
    return file.hasContent() && std::memcmp(file.head(), "SQLite format 3", 16) == 0 ? TFormatMatch::byContent
                                                                                     : TFormatMatch::no;
}

}  // namespace

const TFileFormat kSqliteFormat = {
    .code = fileSqlite,
    .listName = "SQLite",
    .optionName = "sqlite",
    .extensions = {"SQLITE", "SQLITE3", "DB3"},
    .identify = sqliteFile,
    .make = makeSqlite,
    .typeList = variableTypeList,
    .mapField = mapToVariableType,
    .describesOwnFields = true,
    .textRecords = true,
    .hasTables = true,
    .takesQuery = true,
};
