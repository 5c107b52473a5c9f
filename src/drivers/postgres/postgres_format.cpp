// The PostgreSQL row: an output named by a connection (a postgresql:// URI, or --to
// postgresql with a "key=value" string), never detected from a file.
#include "drivers/postgres/postgres_format.h"

#include "drivers/postgres/postgres_table.h"

namespace {

std::unique_ptr<TTable> makePostgres(const char* fileName, TSide side) {
    return std::make_unique<TPostgresTable>(fileName, side);
}

bool connectionName(const char* name) {
    return TPostgresTable::isConnectionName(name);
}

}  // namespace

const TFileFormat kPostgresFormat = {
    .code = filePostgres,
    .listName = "PostgreSQL",
    .optionName = "postgresql",
    .extensions = {},
    .identify = nullptr,
    .make = makePostgres,
    .typeList = variableTypeList,
    .mapField = mapToVariableType,
    .textRecords = true,
    .namesConnection = connectionName,
};
