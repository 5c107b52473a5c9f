// TPostgresTable: a table written into a PostgreSQL database on libpq: created with exact
// types and filled by one COPY FROM STDIN, all in one transaction. An output only.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/sql_table.h"
#include "drivers/postgres/postgres_format.h"

struct pg_conn;

class TPostgresTable : public TSqlTable {
public:
    // fileName: a libpq connection URI or "key=value ..." string. The table's name shows it
    // without a password; the connection keeps it.
    TPostgresTable(const char* fileName, TSide side);
    ~TPostgresTable() override;

    void setFileName(const char* text) override;
    int16_t open() override { return -1; }
    int16_t close() override;
    int16_t verifyFile() override { return 0; }
    int16_t describesOwnFields() override { return 0; }
    int16_t loadFieldsFromFile() override { return -1; }
    int16_t addField(const char* name, int16_t typeCode, int32_t length, int16_t decimals,
                     TConverterPtr converter) override;
    int16_t create() override;
    int16_t readFirst() override { return -1; }
    int16_t readNext() override { return -1; }
    int16_t readPrevious() override { return -1; }
    int16_t writeRecord() override;
    int16_t maxFieldNameLength() const override { return 63; }
    // The connection is named in the definition's extension block; the table block keeps
    // it only when it fits its 80 bytes.
    int16_t writeDefinition(TDataFile& file) override;

    // TDatabaseTarget; the table may be "SCHEMA.NAME".
    void discardWrites() override;

    // Whether a name is a PostgreSQL connection (a postgresql:// or postgres:// URI).
    static bool isConnectionName(const std::string& name);
    // The connection string with any password left out, for messages and definitions.
    static std::string withoutPassword(const std::string& connection);

protected:
    // SMALLINT, INTEGER or BIGINT by the integer's size or the whole number's width.
    TColumnKind numberKind(int16_t typeCode, int32_t width, int16_t decimals) const override;
    int32_t savedWidth(TColumnKind kind, int32_t width) const override;
    std::string numberType(TColumnKind kind, int32_t width, int16_t decimals) const override;

private:
    int16_t fail(const std::string& reason);
    bool exec(const std::string& sql);
    std::string qualifiedName() const;
    bool flushCopy(bool force);
    // The sender: a thread that hands full pieces to the server while the next is built,
    // so that the server's work and the conversion's overlap.
    void sendLoop();
    bool waitSender();
    void stopSender();
    void finish();

    pg_conn* conn_ = nullptr;
    std::string connection_;  // with its password, never shown
    bool inTransaction_ = false, copying_ = false;
    std::string line_;     // COPY text waiting to be sent; kept between records
    std::string sending_;  // the piece the sender has, or "" when it is idle
    std::thread sender_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false, sendFailed_ = false;
    std::string sendError_;
};
