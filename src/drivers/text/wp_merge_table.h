// TWPMergeTable: the "WordPerfect 5.1 Merge" driver (0x1007) and the base of the 5.0 merge
// and tab drivers: records found by stepping over WordPerfect function codes as units.
#pragma once

#include "drivers/text/text_table.h"

// Fields end with the end-of-field code and a hard return, records with the end-of-record
// code (the hard page after it belongs to the next record and is dropped with the other
// codes). An optional field-names record after the 66-byte prefix names the fields. Every
// code inside a field's text is removed in place when a record is read.
class TWPMergeTable : public TTextTable {
public:
    static constexpr int16_t kFileType = fileWp51;
    static constexpr int kDriverSectionSize = 74;

    TWPMergeTable(const char* fileName, TSide side);

    // Opens (an output: created anew) and reads the 16-byte file header. A table restored
    // with a field-names record moves past it again.
    int16_t open() override;
    // 1 when the file's header starts with 0xFF "WPC".
    int16_t verifyFile() override;
    // Detects a field-names record; 1 when there is one (and the header length is moved to
    // the hard page that ends it).
    int16_t describesOwnFields() override;
    // The named fields, or one field per field delimiter of the first record.
    int16_t loadFieldsFromFile() override;
    // The 66-byte prefix, then the field-names record (merge 5.1 only). -1 when open.
    int16_t create() override;
    // A document whose text holds no record at all is not taken for an empty table: the
    // read fails with a message (a letter with a stray merge code is no data file).
    int16_t readFirst() override;
    int16_t readNext() override;
    int16_t readPrevious() override;
    // Every field text followed by a field delimiter, then the record delimiter.
    int16_t writeRecord() override;
    void setHeaderLength(int32_t length) override;
    void setFieldDelimiter(const uint8_t* bytes, int16_t count) override;
    void setRecordDelimiter(const uint8_t* bytes, int16_t count) override;
    int16_t writeDriverSection(TDataFile& file) override;
    int16_t readDriverSection(TDataFile& file) override;

    bool tailIsRecord(int from, int to) override;
    bool backwardSearchIsExact() const override;
    void parseRecord() override;
    int nextField(int& fieldStart, int index) override;
    int16_t isRecordDelimiterAt(int position) override;
    int scanForRecordDelimiter(int from, int count) override;
    int scanBackForRecordDelimiter(int from, int count) override;
    int findRecordDelimiterFrom(int from) override;

    // Added after the TTextTable operations.
    virtual int16_t isRecordDelimiterEndingAt(int position);
    virtual void writeFieldDelimiter();
    virtual void writeRecordDelimiter();
    virtual void writeFieldNames();

    int16_t hasFieldNames() const { return hasFieldNames_; }
    int16_t headerValid() const { return headerValid_; }
    int16_t protectionWord() const { return protection_; }

protected:
    // True for a byte that would end a field or record of this format inside a text, or start
    // a multi-byte code; such bytes are written as "?" so the document keeps its structure.
    virtual bool breaksStructure(uint8_t byte) const;
    // Writes a field's text; field (may be null) is told of characters replaced by "?".
    void writeText(const uint8_t* text, int length, TTableField* field);
    // Compacts the current record's fields; countLosses notes what was cut or replaced on the
    // fields' converters, and a record holding text past its last field on the table (not for
    // a record read again after a failed move).
    void compactRecord(bool countLosses);
    // Whether the current record holds text after its last field's piece (from scanPos_):
    // a record with more fields than the table, whose values no field takes. Reads only.
    bool textPastFields();
    // Whether the record delimiter walks answer a code's start (merge) or its position (tab).
    virtual bool delimiterEndsAtCodeStart() const { return true; }

    int16_t hasFieldNames_ = 0;
    int16_t headerValid_ = 0;
    int16_t protection_ = 0;
    uint16_t fieldsWritten_ = 0;  // the word of the end-of-record code being written

private:
    int16_t locateFieldNames();
    // Counts the current record's codes that do not close as they open.
    void checkCodes();
    // At the end of the data: damage met on the way becomes the read error.
    void noteDamageAtEnd();
    int32_t damagedCodes_ = 0;    // since readFirst
    int32_t recordsPassed_ = 0;   // records read forward since readFirst
    int32_t firstDamaged_ = 0;    // the record of the first damaged code, from 1
    int64_t cutRecordBytes_ = 0;  // a record the end of the file cut: its bytes
    int64_t namesOffset_ = -1;    // file offset of the field-names code, once found
};
