// TRBaseTable: one table of an R:BASE database read along its record chain, or a new
// database of one table written with its schema, data and empty index file.
#pragma once

#include <string>
#include <vector>

#include "core/table.h"
#include "core/table_catalog.h"
#include "drivers/rbase/rbase_format.h"
#include "drivers/rbase/rbase_names.h"
#include "drivers/rbase/rbase_schema.h"

class TRBaseTable : public TTable, public TTableCatalog {
public:
    // An R:BASE record (header and data) is at most 4,096 bytes: the table entry keeps a
    // row's width in 2-byte words below 0x800 (from 0x800 on it counts note columns), and
    // a row with notes is held to the same.
    static constexpr int kRecordSize = 4096;
    static constexpr int kMaxDataLength = kRecordSize - rbase::kRecordHeaderSize;
    static_assert(kRecordSize <= kRecordBufferSize);

    // tableName: the table to read (input). Without one, an output takes it from a
    // "DATABASE:TABLE" file name, else "CONVERT"; an input then reads the first table
    // unless one is chosen through the catalog before open.
    TRBaseTable(const char* fileName, const char* tableName, TSide side);

    // Makes the schema name from the name and keeps the data file's name.
    void setFileName(const char* text) override;
    // The schema, data and index files: create replaces all three.
    std::vector<std::string> outputFileNames() const override {
        return {schemaFileName_, fileName_, rbaseIndexFileName(fileName_)};
    }
    int16_t open() override;
    int16_t close() override;
    int16_t verifyFile() override;
    int16_t describesOwnFields() override;
    int16_t loadFieldsFromFile() override;
    int16_t addField(const char* name, int16_t typeCode, int32_t length, int16_t decimals,
                     TConverterPtr converter) override;
    int16_t setField(int index, const char* name, int16_t typeCode, const char* mnemonic, int32_t length,
                     int16_t decimals, int baseMonth, int baseDay, int baseYear, const char* formatText,
                     const char* filterText) override;
    void layoutFields(int index) override;
    int16_t create() override;
    int16_t readFirst() override;
    int16_t readNext() override;
    int16_t readPrevious() override;
    int16_t writeRecord() override;
    int16_t writeDriverSection(TDataFile& file) override;
    int16_t readDriverSection(TDataFile& file) override;
    // The table block, then the fields laid out as the records hold them.
    int16_t readDefinition(TDataFile& file, const TFieldList* sourceFields) override;

    // The names of the tables in the database of fileName, each its 8 stored bytes up to
    // a zero byte (padding kept, so a chosen name opens exactly that table). Empty when
    // the schema cannot be read.
    static std::vector<std::string> listTables(const char* fileName);

    const std::string& schemaFileName() const { return schemaFileName_; }
    const uint8_t* tableEntry() const { return tableEntry_; }

    // The catalog: the schema file lists the tables of the database.
    std::string catalogFileName() const override { return schemaFileName_; }
    std::vector<std::string> tableNames() const override { return listTables(schemaFileName_.c_str()); }
    int16_t maxTableNameLength() const override { return 8; }
    void chooseTable(const char* name) override;
    const char* chosenTable() const override { return tableName_; }
    bool noSuchTable() const override { return noSuchTable_; }
    const char* openFailure() const override { return openError_; }

private:
    // The schema and data file names of the database a name gives.
    void setDatabaseName(const std::string& name);
    int16_t failOpen(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Reads the record at a file offset into the record buffer and finishes it; -1 with
    // the read error set when the record does not lie whole inside the file and buffer.
    int16_t readRecordAt(int64_t offset);
    int16_t chainError(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Builds the next record (header and data) in a staging buffer; -1 when it does not fit.
    int16_t prepareRecord(uint8_t* out, int& dataLength);
    int16_t flushPending();
    // Bytes a field takes in the file's record, and in the record buffer (an input's
    // buffer holds the file's record as it is; an output's only the fields in use).
    static int fileSlot(int16_t typeCode, int length);
    static int fileSlot(const TTableField* field);
    int bufferSlot(const TTableField* field) const;

    int16_t recordsWritten_ = 0;
    uint8_t tableEntry_[rbase::kTableEntrySize] = {};
    char tableName_[10] = {};
    std::string schemaFileName_;
    TDataFile schema_;

    char openError_[200] = {};
    bool noSuchTable_ = false;
    int64_t columnDirectory_ = -1;  // file offset, from the schema header
    int64_t dataSize_ = 0;          // size of the data file while reading
    int64_t current_ = 0;           // position (offset + 1) of the record in the buffer; 0 none

    // Writing: the last record is held back until the next one gives its next position
    // (or close ends the chain), so records are appended without seeking back.
    // The held record is records_[pending_], the next one is built in the other.
    uint8_t records_[2][kRecordSize] = {};
    int pending_ = 0;
    int pendingLength_ = 0;  // 0: none held
    int64_t dataEnd_ = 0;    // bytes of the data file written so far
    int32_t refused_ = 0;    // records that did not fit
    bool fullSaid_ = false;  // the data file reached the format's 2 GB
};
