// The PostgreSQL driver: CREATE TABLE with types that hold the values exactly, then every
// record as a line of COPY's text format, sent in large pieces; COMMIT at close.
#include "drivers/postgres/postgres_table.h"

#include <libpq-fe.h>
#include <strings.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <set>

#include "core/sql_values.h"
#include "types/byte_order.h"
#include "types/converter_state.h"
#include "types/field_types.h"

namespace {

constexpr size_t kCopyChunk = 256 * 1024;

// "SCHEMA.NAME" as two quoted identifiers, "NAME" as one.
std::string qualified(const std::string& name) {
    const size_t dot = name.find('.');
    if (dot == std::string::npos) return quotedIdentifier(name);
    return quotedIdentifier(name.substr(0, dot)) + "." + quotedIdentifier(name.substr(dot + 1));
}

// Appends a text in COPY's text format: backslash, tab and line ends escaped. A zero byte,
// which no PostgreSQL text holds, ends the value (true when one did). A run of bytes that
// needs nothing goes on in one piece.
bool appendCopyText(std::string& out, const uint8_t* p, int32_t n) {
    int32_t plain = 0;
    for (int32_t i = 0; i < n; ++i) {
        const uint8_t c = p[i];
        if (c > '\\' || (c != 0 && c != '\\' && c != '\t' && c != '\n' && c != '\r')) continue;
        out.append(reinterpret_cast<const char*>(p + plain), size_t(i - plain));
        plain = i + 1;
        switch (c) {
            case 0:
                return true;
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            default:
                out += "\\r";
        }
    }
    out.append(reinterpret_cast<const char*>(p + plain), size_t(n - plain));
    return false;
}

}  // namespace

TPostgresTable::TPostgresTable(const char* fileName, TSide side) : TSqlTable(fileName, side) {
    setFormat(kPostgresFormat);
    writtenNameLength_ = 63;
    maxFieldNameLength_ = 63;
    if (side == TSide::output) databaseTarget_ = this;
    setFileName(fileName);
}

TPostgresTable::~TPostgresTable() {
    if (inTransaction_) discardWrites();
    finish();
}

void TPostgresTable::sendLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || !sending_.empty(); });
        if (sending_.empty()) return;
        lock.unlock();
        const bool ok = PQputCopyData(conn_, sending_.data(), int(sending_.size())) == 1;
        lock.lock();
        if (!ok && !sendFailed_) sendFailed_ = true, sendError_ = PQerrorMessage(conn_);
        sending_.clear();
        wake_.notify_all();
    }
}

// Until the sender is idle; false when a piece it sent failed.
bool TPostgresTable::waitSender() {
    std::unique_lock lock(mutex_);
    wake_.wait(lock, [&] { return sending_.empty(); });
    if (sendFailed_) {
        sendFailed_ = false;
        fail(sendError_);
        return false;
    }
    return true;
}

void TPostgresTable::stopSender() {
    if (!sender_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    sender_.join();
    stopping_ = false;
    sending_.clear();
}

bool TPostgresTable::isConnectionName(const std::string& name) {
    return name.rfind("postgresql://", 0) == 0 || name.rfind("postgres://", 0) == 0;
}

std::string TPostgresTable::withoutPassword(const std::string& connection) {
    std::string s = connection;
    if (isConnectionName(s)) {
        // postgresql://user:secret@host/db: the part after the user's colon goes.
        const size_t start = s.find("//") + 2;
        const size_t at = s.find('@', start), slash = s.find('/', start);
        if (at != std::string::npos && (slash == std::string::npos || at < slash)) {
            const size_t colon = s.find(':', start);
            if (colon != std::string::npos && colon < at) s.erase(colon, at - colon);
        }
    }
    // password=... as a keyword or a URI parameter, quoted or not.
    for (size_t at; (at = s.find("password=")) != std::string::npos;) {
        size_t end = at + 9;
        if (end < s.size() && s[end] == '\'') {
            ++end;
            while (end < s.size() && s[end] != '\'') end += s[end] == '\\' ? 2 : 1;
            ++end;
        } else {
            while (end < s.size() && s[end] != ' ' && s[end] != '&') ++end;
        }
        if (end < s.size() && (s[end] == ' ' || s[end] == '&')) ++end;
        s.erase(at, std::min(end, s.size()) - at);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '&' || s.back() == '?')) s.pop_back();
    return s;
}

void TPostgresTable::setFileName(const char* text) {
    const std::string name = text ? text : "";
    // The run hands back the name it was given to show: the connection stays as it is.
    if (name == fileName_ && !connection_.empty()) return;
    connection_ = name;
    fileName_ = withoutPassword(name);
}

int16_t TPostgresTable::fail(const std::string& reason) {
    std::string why = reason;
    while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
    noteFileFailure(fileName_, why.c_str());
    return -1;
}

bool TPostgresTable::exec(const std::string& sql) {
    PGresult* r = PQexec(conn_, sql.c_str());
    const ExecStatusType status = PQresultStatus(r);
    const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_COPY_IN;
    if (!ok) fail(PQerrorMessage(conn_));
    PQclear(r);
    return ok;
}

void TPostgresTable::finish() {
    stopSender();
    if (conn_) PQfinish(conn_);
    conn_ = nullptr;
    openFlag_ = 0;
    copying_ = false;
}

std::string TPostgresTable::qualifiedName() const {
    return qualified(table_);
}

int16_t TPostgresTable::addField(const char* name, int16_t typeCode, int32_t length, int16_t decimals,
                                 TConverterPtr converter) {
    return addColumn(name, typeCode, length, decimals, converter);
}

TSqlTable::TColumnKind TPostgresTable::numberKind(int16_t typeCode, int32_t width, int16_t decimals) const {
    switch (typeCode) {
        case ftInt8:
        case ftUInt8:
        case ftInt16:
            return TColumnKind::smallint;
        case ftUInt16:
        case ftUInt24:
        case ftInt32:
            return TColumnKind::integer;
        case ftUInt32:
            return TColumnKind::bigint;
        default:
            // A whole-number text by its width: a sign and 4, 9 or 18 digits.
            if (decimals <= 0 && width > 0 && width <= 18)
                return width <= 4 ? TColumnKind::smallint : width <= 9 ? TColumnKind::integer : TColumnKind::bigint;
            return TColumnKind::numeric;
    }
}

// An integer column is saved with the width of its kind.
int32_t TPostgresTable::savedWidth(TColumnKind kind, int32_t width) const {
    switch (kind) {
        case TColumnKind::smallint:
            return 4;
        case TColumnKind::integer:
            return 9;
        case TColumnKind::bigint:
            return 18;
        default:
            return width;
    }
}

std::string TPostgresTable::numberType(TColumnKind kind, int32_t width, int16_t decimals) const {
    switch (kind) {
        case TColumnKind::smallint:
            return "SMALLINT";
        case TColumnKind::integer:
            return "INTEGER";
        case TColumnKind::bigint:
            return "BIGINT";
        case TColumnKind::real:
            return "DOUBLE PRECISION";
        default:
            // The width counts a sign and a point too: precision enough for every value.
            if (width <= 0 || width > 1000 || decimals > width) return "NUMERIC";
            return "NUMERIC(" + std::to_string(width) + "," + std::to_string(decimals) + ")";
    }
}

int16_t TPostgresTable::create() {
    finish();
    clearFileFailure();
    if (side_ != TSide::output) return -1;
    if (table_.empty()) return fail("no table named (--table [SCHEMA.]NAME)");
    conn_ = PQconnectdb(connection_.c_str());
    if (PQstatus(conn_) != CONNECTION_OK) {
        fail(PQerrorMessage(conn_));
        finish();
        return -1;
    }
    PQsetClientEncoding(conn_, "UTF8");
    PQsetNoticeProcessor(
        conn_, [](void*, const char*) {}, nullptr);
    if (!exec("BEGIN")) {
        finish();
        return -1;
    }
    inTransaction_ = true;
    prepareColumnValues();
    // Whether the table is there, as the server resolves the name (search path included).
    const std::string target = qualifiedName();
    const char* values[1] = {target.c_str()};
    PGresult* r = PQexecParams(conn_, "SELECT to_regclass($1) IS NOT NULL", 1, nullptr, values, nullptr, nullptr, 0);
    if (PQresultStatus(r) != PGRES_TUPLES_OK) {
        PQclear(r);
        fail(PQerrorMessage(conn_));
        discardWrites();
        return -1;
    }
    const bool exists = std::strcmp(PQgetvalue(r, 0, 0), "t") == 0;
    PQclear(r);
    std::string columns, definition;
    std::vector<std::string> names;
    const std::vector<std::string> columnName = columnNames(false);
    for (size_t i = 0; i < fields_.size(); ++i) {
        if (columnName[i].empty()) continue;
        names.push_back(columnName[i]);
        if (!columns.empty()) columns += ", ", definition += ", ";
        columns += quotedIdentifier(columnName[i]);
        definition += quotedIdentifier(columnName[i]) + " " + columnType(int(i));
    }
    if (names.empty()) {
        fail("no field to write");
        discardWrites();
        return -1;
    }
    if (exists) {
        if (existing_ == TExisting::refuse) {
            fail("the database already has a table " + table_ +
                 "; give --replace to replace it or --append to add the records to it");
            discardWrites();
            return -1;
        }
        if (existing_ == TExisting::replace && !exec("DROP TABLE " + target)) {
            discardWrites();
            return -1;
        }
        if (existing_ == TExisting::append) {
            const std::string sql =
                "SELECT attname FROM pg_attribute WHERE attrelid = to_regclass($1) AND attnum > 0 "
                "AND NOT attisdropped";
            r = PQexecParams(conn_, sql.c_str(), 1, nullptr, values, nullptr, nullptr, 0);
            std::set<std::string> have;
            for (int k = 0; PQresultStatus(r) == PGRES_TUPLES_OK && k < PQntuples(r); ++k)
                have.insert(PQgetvalue(r, k, 0));
            PQclear(r);
            for (const std::string& n : names)
                if (!have.count(n)) {
                    fail("table " + table_ + " has no column \"" + n + "\" to append to");
                    discardWrites();
                    return -1;
                }
        }
    }
    if ((!exists || existing_ == TExisting::replace) && !exec("CREATE TABLE " + target + " (" + definition + ")")) {
        discardWrites();
        return -1;
    }
    if (!exec("COPY " + target + " (" + columns + ") FROM STDIN")) {
        discardWrites();
        return -1;
    }
    copying_ = true;
    line_.clear();
    line_.reserve(kCopyChunk + 4096);
    sending_.reserve(kCopyChunk + 4096);
    sendFailed_ = false;
    sender_ = std::thread([this] { sendLoop(); });
    openFlag_ = 1;
    return 0;
}

bool TPostgresTable::flushCopy(bool force) {
    if (!force && line_.size() < kCopyChunk) return true;
    // The full piece goes to the sender (its buffer comes back empty, its room kept).
    if (!waitSender()) return false;
    if (line_.empty()) return true;
    {
        std::lock_guard lock(mutex_);
        sending_.swap(line_);
    }
    wake_.notify_all();
    if (force) return waitSender();
    return true;
}

int16_t TPostgresTable::writeRecord() {
    if (!openFlag_ || !copying_) return -1;
    if (!recordPassesFilters()) return kFilteredOut;
    bool first = true;
    char number[32];
    for (size_t i = 0; i < fields_.size(); ++i) {
        TTableField* f = fields_[i];
        if (!f->isUsed()) continue;
        if (!first) line_ += '\t';
        first = false;
        TValueConverter& c = *f->converter();
        if (c.destinationBlank()) {
            line_ += "\\N";
            continue;
        }
        const TColumnKind kind = kinds_[i];
        if (kind == TColumnKind::real) {
            double x;
            const uint64_t bits = getU64(f->data());
            std::memcpy(&x, &bits, sizeof x);
            auto r = std::to_chars(number, number + sizeof number, x);
            line_.append(number, r.ptr);
            continue;
        }
        if (kind == TColumnKind::logic) {
            const uint8_t b = f->data()[0];
            line_ += b == '1' ? "t" : b == '0' ? "f" : "\\N";
            continue;
        }
        const uint8_t* text = f->valueBuffer();
        const int32_t length = text ? f->valueLength() : 0;
        if (kind == TColumnKind::text) {
            if (text && !isValidUtf8(text, length)) {
                // Bytes of no known code page that are no UTF-8: the server takes none of them.
                std::string kept;
                for (int32_t k = 0; k < length; ++k) kept += text[k] < 0x80 ? char(text[k]) : '?';
                c.noteLoss(TValueLossKind::unmappable);
                if (appendCopyText(line_, reinterpret_cast<const uint8_t*>(kept.data()), int32_t(kept.size())))
                    c.noteLoss(TValueLossKind::nulInText);
            } else if (text && appendCopyText(line_, text, length)) {
                c.noteLoss(TValueLossKind::nulInText);
            }
            continue;
        }
        if (length == 0) {
            line_ += "\\N";
            continue;
        }
        if (kind == TColumnKind::date || kind == TColumnKind::time) {
            appendCopyText(line_, text, length);
            continue;
        }
        if (kind == TColumnKind::numeric) {
            // NUMERIC holds the decimal text exactly, whatever its digits.
            const char* p = reinterpret_cast<const char*>(text);
            const char* e = p + length;
            while (p < e && *p == ' ') ++p;
            while (e > p && e[-1] == ' ') --e;
            if (p == e) line_ += "\\N";
            line_.append(p, e);
            continue;
        }
        const TNumberText n = classifyNumberText(reinterpret_cast<const char*>(text), length);
        if (n.kind == TNumberText::none) {
            line_ += "\\N";
            c.noteLoss(TValueLossKind::outOfRange);
            continue;
        }
        if (kind == TColumnKind::smallint || kind == TColumnKind::integer || kind == TColumnKind::bigint) {
            const int64_t most = kind == TColumnKind::smallint  ? 32767
                                 : kind == TColumnKind::integer ? 2147483647
                                                                : INT64_MAX;
            int64_t v = n.integer;
            // A fraction or a number past the column's range (or past 64 bits) is stored as
            // the nearest whole number the column holds, and counted once.
            bool lost = false;
            if (n.kind != TNumberText::whole) {
                lost = true;
                double x = n.value;
                if (n.kind == TNumberText::text) {
                    // Digits no double holds exactly: near enough to choose the whole number.
                    const char* p = reinterpret_cast<const char*>(text);
                    const char* e = p + length;
                    while (p < e && (*p == ' ' || *p == '+')) ++p;
                    if (std::from_chars(p, e, x).ec != std::errc()) x = 0;
                }
                v = std::llround(std::clamp(x, -9.2e18, 9.2e18));
            }
            if (v > most || v < -most - 1) {
                lost = true;
                v = std::clamp(v, -most - 1, most);
            }
            if (lost) c.noteLoss(TValueLossKind::outOfRange);
            auto r = std::to_chars(number, number + sizeof number, v);
            line_.append(number, r.ptr);
            continue;
        }
    }
    line_ += '\n';
    return flushCopy(false) ? 0 : -1;
}

void TPostgresTable::discardWrites() {
    stopSender();
    if (conn_ && copying_) {
        PQputCopyEnd(conn_, "the run was not completed");
        while (PGresult* r = PQgetResult(conn_)) PQclear(r);
    }
    copying_ = false;
    if (conn_ && inTransaction_) PQclear(PQexec(conn_, "ROLLBACK"));
    inTransaction_ = false;
    finish();
}

int16_t TPostgresTable::close() {
    if (!conn_) {
        openFlag_ = 0;
        return 0;
    }
    bool ok = true;
    if (copying_) {
        ok = flushCopy(true);
        stopSender();
        if (ok && PQputCopyEnd(conn_, nullptr) != 1) ok = false, fail(PQerrorMessage(conn_));
        // The server's verdict on the whole COPY: a value it refused names its line.
        while (PGresult* r = PQgetResult(conn_)) {
            if (PQresultStatus(r) != PGRES_COMMAND_OK && ok) {
                ok = false;
                fail(PQresultErrorMessage(r));
            }
            PQclear(r);
        }
        copying_ = false;
    }
    if (ok && inTransaction_) ok = exec("COMMIT");
    if (!ok) {
        discardWrites();
        return -1;
    }
    inTransaction_ = false;
    finish();
    return 0;
}

int16_t TPostgresTable::writeDefinition(TDataFile& file) {
    if (fileName_.size() < size_t(kNameFieldSize)) return TTable::writeDefinition(file);
    const std::string whole = fileName_;
    fileName_ = "postgresql:";
    const int16_t result = TTable::writeDefinition(file);
    fileName_ = whole;
    return result;
}
