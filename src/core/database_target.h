// TDatabaseTarget: what an output that adds one table to a database offers besides the
// table operations: the table's name, what to do with one of that name, and rollback.
#pragma once

#include <cstdint>
#include <string>

class TDatabaseTarget {
public:
    // What create does when the database already holds a table of the name.
    enum class TExisting : uint8_t { refuse, replace, append };

    virtual void setTargetTable(const std::string& name) = 0;
    // "" until a name is set (from the output's name "FILE:TABLE" or by the caller).
    virtual const std::string& targetTable() const = 0;
    virtual void setExistingTable(TExisting rule) = 0;
    virtual TExisting existingTable() const = 0;
    // The run failed or was cancelled: everything written since create is undone, and a
    // database that create made is removed. close then commits nothing.
    virtual void discardWrites() = 0;

protected:
    ~TDatabaseTarget() = default;
};
