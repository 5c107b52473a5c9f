// TSqliteTable: one table of a SQLite database, on libsqlite3. An input reads a table or
// a query's result; an output adds a table to a new or existing database in one transaction.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/sql_table.h"
#include "core/table_catalog.h"
#include "drivers/sqlite/sqlite_format.h"

struct sqlite3;
struct sqlite3_stmt;

// A SQLite file starts with these 16 bytes, whatever its name.
inline constexpr char kSqliteHeader[] = "SQLite format 3";  // and its terminating zero

class TSqliteTable : public TSqlTable, public TTableCatalog {
public:
    // fileName may be "FILE:TABLE", which chooses the table as --table does.
    TSqliteTable(const char* fileName, TSide side);
    ~TSqliteTable() override;

    void setFileName(const char* text) override;
    int16_t open() override;
    int16_t close() override;
    int16_t verifyFile() override;
    int16_t describesOwnFields() override;
    int16_t loadFieldsFromFile() override;
    int16_t addField(const char* name, int16_t typeCode, int32_t length, int16_t decimals,
                     TConverterPtr converter) override;
    int16_t create() override;
    int16_t readFirst() override;
    int16_t readNext() override;
    int16_t readPrevious() override;
    int16_t writeRecord() override;
    // The block names the file as "FILE:TABLE", so a saved conversion writes the same table.
    int16_t writeDefinition(TDataFile& file) override;
    int16_t maxFieldNameLength() const override { return TTableField::kMaxNameLength; }

    // TTableCatalog
    std::string catalogFileName() const override { return fileName_; }
    std::vector<std::string> tableNames() const override;
    int16_t maxTableNameLength() const override { return TTableField::kMaxNameLength; }
    void chooseTable(const char* name) override;
    const char* chosenTable() const override { return table_.c_str(); }
    bool noSuchTable() const override { return noSuchTable_; }
    const char* openFailure() const override { return openFailure_.c_str(); }
    // An input reads the result of this SELECT instead of a table.
    bool chooseQuery(const std::string& sql) override {
        query_ = sql;
        return true;
    }

    // TDatabaseTarget
    void discardWrites() override;

protected:
    // One INTEGER for every whole number of up to 18 digits.
    TColumnKind numberKind(int16_t typeCode, int32_t width, int16_t decimals) const override;
    std::string numberType(TColumnKind kind, int32_t width, int16_t decimals) const override;

private:
    int16_t fail(const std::string& reason);
    bool exec(const char* sql);
    std::string existingTableName();
    bool checkAppendColumns(const std::string& table);
    void finish();
    int16_t step();

    sqlite3* db_ = nullptr;
    sqlite3_stmt* statement_ = nullptr;
    std::string query_;
    bool inTransaction_ = false;
    bool createdFile_ = false;  // create made the database: a discarded run removes it
    bool noSuchTable_ = false;
    std::string openFailure_;
    std::vector<int> parameters_;  // the statement's parameter of each field, 0 for one not used
    // Input: the current row's values, copied out of SQLite (whose pointers last only to
    // the next step), and where each starts; the buffers grow, but are not made per row.
    std::vector<uint8_t> rowBytes_;
    std::vector<int32_t> rowStarts_;
    std::vector<int8_t> rowNulls_;
    int64_t row_ = 0;  // the current row, from 1 (0: none)
};
