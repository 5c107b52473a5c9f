// The fixed-record drivers: "ASCII Fixed Length" (6) and "Binary" (7) files, a skipped
// header and then records of exactly record-length bytes, back to back.
#pragma once

#include "core/table.h"
#include "drivers/fixed/fixed_formats.h"

class TFixedRecordTable : public TTable {
public:
    int16_t open() override;
    int16_t close() override;
    int16_t verifyFile() override;
    int16_t describesOwnFields() override;
    int16_t loadFieldsFromFile() override;
    int16_t create() override;
    int16_t openAppend() override;
    int16_t readFirst() override;
    int16_t readNext() override;
    int16_t readPrevious() override;
    int16_t writeRecord() override;
    // Maps the requested type with the format's add-field mapping and places the field at
    // the layout cursor.
    int16_t addField(const char* name, int16_t typeCode, int32_t length, int16_t decimals,
                     TConverterPtr converter) override;
    int16_t setRecordRange(int64_t first, int64_t count) override;
    int64_t recordsInFile() override;
    bool appendsIndependentRecords() const override { return true; }
    bool visitHighByteSpans(const std::vector<TByteSpan>& spans,
                            const std::function<bool(const uint8_t*, size_t)>& visit) override;

protected:
    // The two formats differ only in their row: file type, type list and mapping.
    TFixedRecordTable(const char* fileName, TSide side, const TFileFormat& format);

private:
    int64_t rangeFirst_ = 0;  // setRecordRange
    int64_t rangeCount_ = -1;
    int64_t rangeEnd_ = -1;  // file offset where reading the range ends; -1 at the end
};

class TAsciiFixedTable : public TFixedRecordTable {
public:
    TAsciiFixedTable(const char* fileName, TSide side);
};

class TBinaryTable : public TFixedRecordTable {
public:
    TBinaryTable(const char* fileName, TSide side);
};
