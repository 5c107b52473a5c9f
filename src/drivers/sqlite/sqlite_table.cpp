// The SQLite driver: reading a table or a query row by row, and writing a new table (or
// adding to one) through one prepared INSERT inside one transaction.
#include "drivers/sqlite/sqlite_table.h"

#include <sqlite3.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstring>

#include "core/sql_values.h"
#include "types/byte_order.h"
#include "types/converter_state.h"
#include "types/field_types.h"

namespace {

// Room for one number's text per column of an input record, in the record buffer.
constexpr int kNumberRoom = 32;
constexpr int kMaxColumns = TTable::kRecordBufferSize / kNumberRoom;

bool fileExists(const std::string& name) {
    struct stat st;
    return stat(name.c_str(), &st) == 0;
}

}  // namespace

TSqliteTable::TSqliteTable(const char* fileName, TSide side) : TSqlTable(fileName, side) {
    setFormat(kSqliteFormat);
    writtenNameLength_ = TTableField::kMaxNameLength;
    catalog_ = this;
    if (side == TSide::output) databaseTarget_ = this;
    setFileName(fileName);
}

TSqliteTable::~TSqliteTable() {
    if (side_ == TSide::output && inTransaction_) discardWrites();
    finish();
}

void TSqliteTable::setFileName(const char* text) {
    std::string name = text ? text : "";
    // "FILE:TABLE": the colon after the last folder separator, when a file name is left.
    const size_t slash = name.find_last_of("/\\");
    const size_t colon = name.rfind(':');
    if (colon != std::string::npos && colon > 0 && (slash == std::string::npos || colon > slash)) {
        table_ = name.substr(colon + 1);
        name.resize(colon);
    }
    fileName_ = name;
}

void TSqliteTable::chooseTable(const char* name) {
    table_ = name ? name : "";
}

int16_t TSqliteTable::fail(const std::string& reason) {
    noteFileFailure(fileName_, reason.c_str());
    openFailure_ = reason;
    return -1;
}

bool TSqliteTable::exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    fail(message ? message : sqlite3_errmsg(db_));
    sqlite3_free(message);
    return false;
}

void TSqliteTable::finish() {
    if (statement_) sqlite3_finalize(statement_);
    statement_ = nullptr;
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
    openFlag_ = 0;
}

std::vector<std::string> TSqliteTable::tableNames() const {
    std::vector<std::string> names;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(fileName_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db,
                               "SELECT name FROM sqlite_master WHERE type IN ('table','view') AND name NOT LIKE "
                               "'sqlite\\_%' ESCAPE '\\' ORDER BY name",
                               -1, &s, nullptr) == SQLITE_OK)
            while (sqlite3_step(s) == SQLITE_ROW)
                names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return names;
}

// ---- reading

int16_t TSqliteTable::open() {
    if (openFlag_) return -1;
    noSuchTable_ = false;
    openFailure_.clear();
    clearFileFailure();
    clearReadStatus();
    if (side_ != TSide::input) return -1;
    if (sqlite3_open_v2(fileName_.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        fail(sqlite3_errmsg(db_));
        finish();
        return -1;
    }
    std::string sql = query_;
    if (sql.empty()) {
        // A database of one table needs no choice.
        const std::vector<std::string> tables = table_.empty() ? tableNames() : std::vector<std::string>();
        if (table_.empty() && tables.size() == 1) table_ = tables[0];
        if (table_.empty()) {
            fail(tables.empty() ? "the database holds no table" : "no table chosen");
            finish();
            return -1;
        }
        sql = "SELECT * FROM " + quotedIdentifier(table_);
    }
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement_, nullptr) != SQLITE_OK) {
        const std::string why = sqlite3_errmsg(db_);
        noSuchTable_ = query_.empty() && why.rfind("no such table", 0) == 0;
        fail(why);
        finish();
        return -1;
    }
    if (sqlite3_column_count(statement_) > kMaxColumns) {
        fail("more than " + std::to_string(kMaxColumns) + " columns");
        finish();
        return -1;
    }
    openFlag_ = 1;
    return 0;
}

int16_t TSqliteTable::verifyFile() {
    return 0;
}

int16_t TSqliteTable::describesOwnFields() {
    return 1;
}

int16_t TSqliteTable::loadFieldsFromFile() {
    if (!statement_ || side_ != TSide::input) return -1;
    const int n = sqlite3_column_count(statement_);
    for (int i = 0; i < n; ++i) {
        const char* name = sqlite3_column_name(statement_, i);
        // Every value is handed on as its exact text; an output of typed fields learns
        // each column's type from the values, as it does from a text file's.
        TTableField* f = appendField(name ? name : "", nullptr, ftStrVar, nullptr, 0, 0);
        f->setLongName(name ? name : "");
        copyMnemonicFromTypeList(f);
    }
    return 0;
}

int16_t TSqliteTable::step() {
    if (!statement_) return -1;
    const int rc = sqlite3_step(statement_);
    if (rc == SQLITE_DONE) return -1;
    if (rc != SQLITE_ROW) {
        setReadError(sqlite3_errmsg(db_));
        return -1;
    }
    ++row_;
    const int n = std::min(fieldCount(), sqlite3_column_count(statement_));
    rowBytes_.clear();
    rowStarts_.assign(size_t(n) + 1, 0);
    std::vector<int8_t>& nulls = rowNulls_;
    nulls.assign(size_t(n), 0);
    for (int i = 0; i < n; ++i) {
        rowStarts_[size_t(i)] = int32_t(rowBytes_.size());
        char number[kNumberRoom];
        switch (sqlite3_column_type(statement_, i)) {
            case SQLITE_NULL:
                nulls[size_t(i)] = 1;
                break;
            case SQLITE_INTEGER: {
                auto r = std::to_chars(number, number + kNumberRoom, sqlite3_column_int64(statement_, i));
                rowBytes_.insert(rowBytes_.end(), number, r.ptr);
                break;
            }
            case SQLITE_FLOAT: {
                // The shortest text that reads back as the same double, not SQLite's 15 digits.
                auto r = std::to_chars(number, number + kNumberRoom, sqlite3_column_double(statement_, i));
                if (r.ec == std::errc{}) rowBytes_.insert(rowBytes_.end(), number, r.ptr);
                break;
            }
            default: {
                const auto* bytes = static_cast<const uint8_t*>(sqlite3_column_blob(statement_, i));
                const int length = std::min(sqlite3_column_bytes(statement_, i), kMaxTextValueLength);
                if (bytes && length > 0) rowBytes_.insert(rowBytes_.end(), bytes, bytes + length);
                break;
            }
        }
    }
    rowStarts_[size_t(n)] = int32_t(rowBytes_.size());
    // One byte past the values, so an empty last value still has an address inside.
    rowBytes_.push_back(0);
    for (int i = 0; i < n; ++i) {
        const int32_t at = rowStarts_[size_t(i)];
        fields_[size_t(i)]->setTextPiece(rowBytes_.data() + at, rowStarts_[size_t(i) + 1] - at, nulls[size_t(i)] != 0);
    }
    return 0;
}

int16_t TSqliteTable::readFirst() {
    if (!statement_) return -1;
    clearReadStatus();
    sqlite3_reset(statement_);
    row_ = 0;
    return step();
}

int16_t TSqliteTable::readNext() {
    if (!statement_ || row_ == 0) return -1;
    return step();
}

// A result is read forwards only: the row before is reached by reading again from the
// first (the record viewer steps back one row at a time).
int16_t TSqliteTable::readPrevious() {
    if (!statement_ || row_ <= 1) return -1;
    const int64_t target = row_ - 1;
    if (readFirst() != 0) return -1;
    while (row_ < target)
        if (step() != 0) return -1;
    return 0;
}

// ---- writing

int16_t TSqliteTable::addField(const char* name, int16_t typeCode, int32_t length, int16_t decimals,
                               TConverterPtr converter) {
    return addColumn(name, typeCode, length, decimals, converter);
}

TSqlTable::TColumnKind TSqliteTable::numberKind(int16_t typeCode, int32_t width, int16_t decimals) const {
    const bool whole = decimals <= 0 && (typeCode >= ftInt8 || width > 0);
    return whole && width <= 18 ? TColumnKind::integer : TColumnKind::numeric;
}

std::string TSqliteTable::numberType(TColumnKind kind, int32_t width, int16_t decimals) const {
    if (kind == TColumnKind::integer) return "INTEGER";
    if (kind == TColumnKind::real) return "REAL";
    // Beyond 15 digits SQLite's NUMERIC would round the text to a double: such a column
    // keeps the exact decimal text instead.
    if (width <= 0 || width > 15) return "TEXT";
    return "NUMERIC(" + std::to_string(width) + "," + std::to_string(decimals) + ")";
}

std::string TSqliteTable::existingTableName() {
    std::string found;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_,
                           "SELECT name FROM sqlite_master WHERE type IN ('table','view') AND lower(name) = lower(?)",
                           -1, &s, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(s, 1, table_.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(s) == SQLITE_ROW) found = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    }
    sqlite3_finalize(s);
    return found;
}

bool TSqliteTable::checkAppendColumns(const std::string& table) {
    std::vector<std::string> columns;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT name FROM pragma_table_info(?)", -1, &s, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(s, 1, table.c_str(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(s) == SQLITE_ROW)
            columns.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    }
    sqlite3_finalize(s);
    for (TTableField* f : fields_) {
        if (!f->isUsed()) continue;
        bool found = false;
        for (const std::string& c : columns) found = found || strcasecmp(c.c_str(), f->name()) == 0;
        if (!found) {
            fail("table \"" + table + "\" has no column \"" + f->name() + "\" to append to");
            return false;
        }
    }
    return true;
}

int16_t TSqliteTable::create() {
    finish();
    clearFileFailure();
    openFailure_.clear();
    if (table_.empty()) table_ = tableNameFromFile(fileName_);
    // Columns are typed: dates ISO 8601, numbers as their source holds them, and a blank
    // a NULL, whichever form a text output of the run would take.
    prepareColumnValues();
    createdFile_ = !fileExists(fileName_);
    // One thread writes the table (a run on several hands it the records in order): the
    // connection takes no lock around every call.
    if (sqlite3_open_v2(fileName_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        fail(sqlite3_errmsg(db_));
        finish();
        return -1;
    }
    // A page cache of 4 MiB: a larger one kept the whole transaction in memory (64 MiB for
    // a million records) and saved no time, since spilled pages go to the OS's cache.
    exec("PRAGMA cache_size = -4096");
    if (!exec("BEGIN IMMEDIATE")) {
        discardWrites();
        return -1;
    }
    inTransaction_ = true;
    const std::string existing = existingTableName();
    if (!existing.empty()) {
        if (existing_ == TExisting::refuse) {
            fail("the database already has a table \"" + existing +
                 "\"; give --replace to replace it or --append to add the records to it");
            discardWrites();
            return -1;
        }
        if (existing_ == TExisting::replace && !exec(("DROP TABLE " + quotedIdentifier(existing)).c_str())) {
            discardWrites();
            return -1;
        }
        if (existing_ == TExisting::append && !checkAppendColumns(existing)) {
            discardWrites();
            return -1;
        }
    }
    // Column names are the fields' whole names; names equal but for case are one to SQLite.
    const std::vector<std::string> names = columnNames(true);
    std::string columns, values;
    parameters_.assign(fields_.size(), 0);
    int parameter = 0;
    std::string definition;
    for (size_t i = 0; i < fields_.size(); ++i) {
        if (names[i].empty()) continue;
        if (parameter) columns += ", ", values += ", ", definition += ", ";
        columns += quotedIdentifier(names[i]);
        values += "?";
        definition += quotedIdentifier(names[i]) + " " + columnType(int(i));
        parameters_[i] = ++parameter;
    }
    if (parameter == 0) {
        fail("no field to write");
        discardWrites();
        return -1;
    }
    if ((existing.empty() || existing_ == TExisting::replace) &&
        !exec(("CREATE TABLE " + quotedIdentifier(table_) + " (" + definition + ")").c_str())) {
        discardWrites();
        return -1;
    }
    const std::string target = existing.empty() || existing_ == TExisting::replace ? table_ : existing;
    const std::string insert = "INSERT INTO " + quotedIdentifier(target) + " (" + columns + ") VALUES (" + values + ")";
    if (sqlite3_prepare_v2(db_, insert.c_str(), -1, &statement_, nullptr) != SQLITE_OK) {
        fail(sqlite3_errmsg(db_));
        discardWrites();
        return -1;
    }
    openFlag_ = 1;
    return 0;
}

int16_t TSqliteTable::writeRecord() {
    if (!openFlag_ || side_ != TSide::output) return -1;
    if (!recordPassesFilters()) return kFilteredOut;
    for (size_t i = 0; i < fields_.size(); ++i) {
        const int p = parameters_[i];
        if (p == 0) continue;
        TTableField* f = fields_[i];
        const TValueConverter& c = *f->converter();
        if (c.destinationBlank()) {
            sqlite3_bind_null(statement_, p);
            continue;
        }
        const TColumnKind kind = kinds_[i];
        if (kind == TColumnKind::real) {
            const uint64_t bits = getU64(f->data());
            double x;
            std::memcpy(&x, &bits, sizeof x);
            sqlite3_bind_double(statement_, p, x);
            continue;
        }
        if (kind == TColumnKind::logic) {
            const uint8_t b = f->data()[0];
            if (b == '1' || b == '0')
                sqlite3_bind_int(statement_, p, b == '1');
            else
                sqlite3_bind_null(statement_, p);
            continue;
        }
        const char* text = reinterpret_cast<const char*>(f->valueBuffer());
        const int length = text ? f->valueLength() : 0;
        if (kind == TColumnKind::text) {
            // Bytes of no known code page that are no UTF-8 keep their bytes as a BLOB
            // rather than become a TEXT no reader can decode.
            if (text && !isValidUtf8(reinterpret_cast<const uint8_t*>(text), length))
                sqlite3_bind_blob(statement_, p, text, length, SQLITE_STATIC);
            else
                sqlite3_bind_text(statement_, p, text ? text : "", length, SQLITE_STATIC);
            continue;
        }
        if (length == 0) {
            sqlite3_bind_null(statement_, p);
            continue;
        }
        if (kind == TColumnKind::integer || kind == TColumnKind::numeric) {
            const TNumberText n = classifyNumberText(text, length);
            if (n.kind == TNumberText::whole) {
                sqlite3_bind_int64(statement_, p, n.integer);
                continue;
            }
            if (n.kind == TNumberText::real) {
                sqlite3_bind_double(statement_, p, n.value);
                continue;
            }
            // More digits than a double holds: a TEXT column keeps them; a column of
            // numeric affinity would round them, which is said.
            if (n.kind == TNumberText::text && columnType(int(i)) != "TEXT")
                f->converter()->noteLoss(TValueLossKind::outOfRange);
        }
        sqlite3_bind_text(statement_, p, text, length, SQLITE_STATIC);
    }
    const int rc = sqlite3_step(statement_);
    sqlite3_reset(statement_);
    if (rc != SQLITE_DONE) {
        fail(sqlite3_errmsg(db_));
        return -1;
    }
    return 0;
}

void TSqliteTable::discardWrites() {
    if (statement_) sqlite3_finalize(statement_);
    statement_ = nullptr;
    if (db_ && inTransaction_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    inTransaction_ = false;
    finish();
    if (createdFile_) {
        unlink(fileName_.c_str());
        unlink((fileName_ + "-journal").c_str());
        createdFile_ = false;
    }
}

int16_t TSqliteTable::close() {
    int16_t result = 0;
    if (statement_) sqlite3_finalize(statement_);
    statement_ = nullptr;
    if (side_ == TSide::output && inTransaction_) {
        if (!exec("COMMIT")) {
            discardWrites();
            return -1;
        }
        inTransaction_ = false;
        createdFile_ = false;
    }
    finish();
    return result;
}

int16_t TSqliteTable::writeDefinition(TDataFile& file) {
    const std::string plain = fileName_;
    if (!table_.empty()) fileName_ += ":" + table_;
    const int16_t result = TTable::writeDefinition(file);
    fileName_ = plain;
    return result;
}
