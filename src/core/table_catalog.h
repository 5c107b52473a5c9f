// TTableCatalog: what a table of a database holding several tables offers besides the
// table operations: the tables the database holds and the choice of the one it reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TTableCatalog {
public:
    // The file that lists the tables (for messages and to test that it can be opened).
    virtual std::string catalogFileName() const = 0;
    // The names of the tables, as the database stores them; empty when it cannot be read.
    virtual std::vector<std::string> tableNames() const = 0;
    // The longest table name the database stores.
    virtual int16_t maxTableNameLength() const = 0;
    // Chooses the table the next open reads (an input) or create writes (an output).
    virtual void chooseTable(const char* name) = 0;
    virtual const char* chosenTable() const = 0;
    // True when the last open failed because the database holds no table of that name.
    virtual bool noSuchTable() const = 0;
    // Why the last open failed ("" when it did not): no such table, or a file of the
    // database that would not open or read.
    virtual const char* openFailure() const = 0;
    // Reads the result of a query in place of a table at the next open; false when the
    // database takes no queries.
    virtual bool chooseQuery(const std::string& query) {
        (void)query;
        return false;
    }

protected:
    ~TTableCatalog() = default;
};
