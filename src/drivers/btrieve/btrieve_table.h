// TBtrieveTable: the "Btrieve" table driver (file type code 3). Records are read in
// physical order with Step, appended with Insert, and new files made with Create.
#pragma once

#include "core/table.h"
#include "drivers/btrieve/btrieve_file.h"
#include "drivers/btrieve/btrieve_format.h"

class TBtrieveTable : public TTable {
public:
    static constexpr int kKeyBufferSize = 320;
    // A call's data buffer length is 16-bit: no record read or written is longer. New
    // files hold records of at most their page size less 6 (the record manager checks).
    static constexpr int kLongestRecord = 65535;
    static_assert(kLongestRecord <= kRecordBufferSize);

    TBtrieveTable(const char* fileName, TSide side, TBtrieveRecordManager* manager = nullptr);

    // The record manager is told too: a run may write the file under another name.
    void setFileName(const char* text) override {
        TTable::setFileName(text);
        btrieve_.setFileName(text);
    }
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
    int16_t loadSample() override;
    void setHeaderLength(int32_t length) override;

    // The page size Create asks for; the settings record's Btrieve page size (default 1024).
    void setPageSize(uint16_t size) { btrieve_.setPageSize(size); }
    TBtrieveFile& btrieveFile() { return btrieve_; }

private:
    int16_t step(int16_t op);
    // Step Next or Previous from the record the buffer holds; pastEndBehind is the end the
    // move comes away from (-1 start, 1 end).
    int16_t move(int16_t op, int8_t pastEndBehind);
    int16_t statusFailure(int16_t status);  // the status (and the manager's reason) as the last error; -1
    // The data buffer length of the calls: the record length, within kLongestRecord.
    uint16_t callLength() const;

    uint8_t keyBuffer_[kKeyBufferSize] = {};
    TBtrieveFile btrieve_;
    bool warnedLongRecords_ = false;
    int8_t pastEnd_ = 0;  // 1: a Step Next failed at the end, -1: a Step Previous at the start
};
