// TParadoxTable: the driver for Paradox tables (file type code 2). It reaches its table
// only through the engine layer, moving values field by field to and from its record buffer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/table.h"
#include "drivers/paradox/paradox_format.h"

class TParadoxTable : public TTable {
public:
    // The engine runs while any Paradox table exists: the first one starts it and the
    // last one ends it, unless someone else had started it.
    TParadoxTable(const char* fileName, TSide side);
    ~TParadoxTable() override;

    // A Paradox table's file always ends in ".DB" (any case, kept as written): everything
    // from the last "." of the name's last component is replaced, and a name without one
    // gets ".DB" appended.
    static std::string withTableExtension(const char* fileName);

    void setFileName(const char* text) override;
    int16_t open() override;
    int16_t close() override;
    int16_t verifyFile() override;
    int16_t describesOwnFields() override;
    int16_t loadFieldsFromFile() override;
    int16_t addField(const char* name, int16_t typeCode, int32_t length, int16_t decimals,
                     TConverterPtr converter) override;
    int16_t addLongIntegerField(const char* name, TConverterPtr converter) override;
    int16_t setField(int index, const char* name, int16_t typeCode, const char* mnemonic, int32_t length,
                     int16_t decimals, int baseMonth, int baseDay, int baseYear, const char* formatText,
                     const char* filterText) override;
    int16_t create() override;
    int16_t readFirst() override;
    int16_t readNext() override;
    int16_t readPrevious() override;
    int16_t writeRecord() override;
    int16_t writeDefinition(TDataFile& file) override;

    // The table's DOS code page from its header (0 when it has none), for the text
    // encodings; the table's own name as its header holds it. Valid while open.
    int16_t codePage() const { return codePage_; }
    const std::string& tableName() const { return tableName_; }

private:
    // What an input field reads beyond its record buffer bytes.
    struct TFieldState {
        int16_t code = 0, decimals = 0;
        int32_t length = 0;
        uint8_t* data = nullptr;
        char letter = 0;  // the Paradox type letter
        bool damageShown = false;
        std::vector<char> text;  // blob text or hexadecimal bytes, as much as a value holds
    };
    // The room of a blob field's text, sized when its field is bound: the longest text,
    // its terminator and a spare byte.
    static constexpr size_t kBlobTextRoom = size_t(kMaxTextValueLength) + 2;
    // Notes the system's reason of a failed create or write for the run (false when the
    // engine knows none, and its number is to be shown instead).
    bool noteSystemFailure(int16_t status);
    int16_t engineFailure(int16_t status);  // the engine's status as the last error; -1
    // The record just moved to into the record buffer; -1 when the engine cannot copy it.
    // forward: a move towards the end, after which a failure is checked against the
    // header's count.
    int16_t fetchRecord(int16_t moveStatus, bool forward);
    void noteRecordsFound(int16_t moveStatus);
    void getFieldValues();
    void putFieldValues();

    void bindFieldStates();
    void getExtendedValue(TTableField* f, TFieldState& s, int16_t number);
    void showDamage(TTableField* f, TFieldState& s, int16_t status);

    int16_t tableHandle_ = 0;
    int16_t recordHandle_ = 0;
    int16_t codePage_ = 0;
    std::string tableName_;
    std::vector<TFieldState> states_;  // per field of an input table
    int64_t recordNumber_ = 0;         // of the record last read, from 1
    bool blobWarningShown_ = false;
    bool countWarningShown_ = false;
    bool cutWarningShown_ = false;
};
