// The one place that turns a file type code into a table driver; every driver family
// adds its line to makeTable.
#pragma once

#include <cstdint>

class TTable;

// A new closed table of the format, or nullptr for a code whose driver is not built in.
// tableName picks the table of a database that holds several (R:BASE input); others
// ignore it.
TTable* makeTable(int16_t fileTypeCode, const char* fileName, int16_t side, const char* tableName = nullptr);
// The table a database table reads or writes (an R:BASE table's name); "" for others.
const char* databaseTableName(const TTable* table);

// The page size new Btrieve files are created with (the settings' value; 1024 until set).
void setBtrievePageSize(uint16_t size);
