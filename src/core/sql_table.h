// TSqlTable: what the outputs into a database of typed columns share: the table's name and
// rule for an existing one, and each field's column (kind, width, decimals, name, type).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/database_target.h"
#include "core/table.h"

class TSqlTable : public TTable, public TDatabaseTarget {
public:
    // How an output column holds its values (chosen from the input field's type); a
    // database names the whole numbers it has by their size, or has one integer.
    enum class TColumnKind : uint8_t { text, smallint, integer, bigint, numeric, real, date, time, logic };

    // TDatabaseTarget
    void setTargetTable(const std::string& name) override { table_ = name; }
    const std::string& targetTable() const override { return table_; }
    void setExistingTable(TExisting rule) override { existing_ = rule; }
    TExisting existingTable() const override { return existing_; }

    TColumnKind columnKind(int index) const { return kinds_[size_t(index)]; }
    // The declared type of an output field's column ("NUMERIC(10,2)"); "TEXT" past the fields.
    std::string columnType(int index) const;

protected:
    using TTable::TTable;

    // Adds an output field that holds the value its column takes: a date, time or number
    // as a variable text, a logic as 1/0, a binary float as the double it is.
    int16_t addColumn(const char* name, int16_t typeCode, int32_t length, int16_t decimals, TConverterPtr converter);
    // Before create: values are written as their column takes them (ISO dates, numbers as
    // their source holds them, a blank a NULL); a number read from a text goes on as that
    // text, which the column keeps exactly (a number text would go through a double) — unless
    // a Filter needs the number.
    void prepareColumnValues();
    // The column name of each used field (its name, "field_N" for none, "_2", "_3"… after a
    // name taken), "" for a field not used. caseFolded: names equal but for case are one.
    std::vector<std::string> columnNames(bool caseFolded) const;

    static bool isNumber(TColumnKind kind) { return kind >= TColumnKind::smallint && kind <= TColumnKind::numeric; }

    // The database's own choices: the kind of a number column of the width (its significant digits)...
    virtual TColumnKind numberKind(int16_t typeCode, int32_t width, int16_t decimals) const = 0;
    // ...the width a saved definition keeps for a whole-number column...
    virtual int32_t savedWidth(TColumnKind kind, int32_t width) const;
    // ...and the declared type of a number column.
    virtual std::string numberType(TColumnKind kind, int32_t width, int16_t decimals) const = 0;

    std::string table_;
    TExisting existing_ = TExisting::refuse;
    // A kind per output field, and the widths and decimals the column was declared with.
    std::vector<TColumnKind> kinds_;
    std::vector<int32_t> widths_;
    std::vector<int16_t> decimals_;
};
