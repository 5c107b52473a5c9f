// TTable: the abstract driver of one data file of one format: its field list, its
// 64 KiB record buffer and the fixed set of virtual operations every driver supplies.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/data_file.h"
#include "core/field_list.h"
#include "core/table_field.h"
struct TFileFormat;
struct TTypeListEntry;
class TTableCatalog;
class TDatabaseTarget;
class TShapeScan;
class TTable;

// What kind of failure a table's last error is (its message says the rest).
enum class TTableError : int16_t {
    none,
    cannotOpen,   // the file is not there, or not of the format, or cannot be made
    cannotWrite,  // a write to one of the table's files failed
    corrupt,      // the file's own structure is damaged
    notStorable,  // the fields asked for do not fit what the format can hold
    full,         // the file reached the largest size of its format
    engine,       // the format's engine or record manager refused (its status is in the message)
};

// Reports the table's last error (its message, then its detail) through the application's
// reporter, unless a caller reported it already: the one way a table's failure is said.
// True when there was one to say.
bool reportLastError(TTable& table);
// The table's last error when it is why its last read failed and no caller has said it
// yet (it counts as said from now on), for a run to say in its place; "" otherwise.
std::string takeReadFailureMessage(TTable& table);
// Reports that through the application's reporter, for a caller that reads records itself;
// true when there was one to say.
bool reportReadFailure(TTable& table);

// "The file holds 812 of its 1,000 records": what a reader says when its file counts
// more records than it holds.
std::string recordsHeldText(int64_t held, int64_t counted);

class TTable {
public:
    // Room for the longest record of any format read or written (a .DBF's record length
    // is 16-bit); a format with a smaller limit of its own checks it in its driver.
    static constexpr int kRecordBufferSize = 65536;
    static constexpr int kNameFieldSize = 80;   // file-name field of the definition file
    static constexpr int16_t kFilteredOut = 1;  // writeRecord: a filter said "not written"

    TTable(const char* fileName, TSide side);
    // Destroys the fields (a converter shared with the other table lives on); does not close.
    virtual ~TTable();
    TTable(const TTable&) = delete;
    TTable& operator=(const TTable&) = delete;

    // Virtual operations, in their fixed order. 0 success, -1 failure unless stated.
    virtual void setFileName(const char* text);
    virtual int16_t open() = 0;
    virtual int16_t close() = 0;
    virtual int16_t verifyFile() = 0;
    virtual int16_t describesOwnFields() = 0;
    virtual int16_t loadFieldsFromFile() = 0;
    virtual const TTypeListEntry* typeList() const;
    // Appends a field of the table's side at the layout cursor, sharing the converter
    // (null: a new one). -1 (nothing added) when the driver cannot place it.
    virtual int16_t addField(const char* name, int16_t typeCode, int32_t length, int16_t decimals,
                             TConverterPtr converter) = 0;
    // A field for whole numbers measured from the data to be beyond a short integer, where
    // the format keeps a long integer apart from its add-field mapping (file format's
    // longIntegers); by default the mapping's answer for a 32-bit integer.
    virtual int16_t addLongIntegerField(const char* name, TConverterPtr converter);
    virtual int16_t setField(int index, const char* name, int16_t typeCode, const char* mnemonic, int32_t length,
                             int16_t decimals, int baseMonth, int baseDay, int baseYear, const char* formatText,
                             const char* filterText);
    virtual void moveField(int index, int direction);
    virtual void layoutFields(int index);
    virtual int16_t create() = 0;
    virtual int16_t openAppend();
    virtual void convertRecord();
    virtual int16_t readFirst() = 0;
    virtual int16_t readNext() = 0;
    virtual int16_t readPrevious() = 0;
    // 0 written, kFilteredOut when an output field's filter rejected the record (not
    // written, and no fault), -1 when it could not be written (not open, or the write failed).
    virtual int16_t writeRecord() = 0;
    virtual int16_t driverFlag();
    virtual uint8_t* recordBuffer();
    // The whole table block; -1 after "Error writing KDF file." or a name too long.
    virtual int16_t writeDefinition(TDataFile& file);
    // The rest of the table block after the name and the file type code. sourceFields is
    // the input table's field list for an output table, null for an input table.
    // -1 (with the reason in definitionError()) when the block is truncated or corrupt.
    virtual int16_t readDefinition(TDataFile& file, const TFieldList* sourceFields);
    virtual int16_t maxFieldNameLength() const;
    // How many characters of a field name the file keeps (names longer are cut when
    // written); cut names are made unique to this length.
    int16_t writtenNameLength() const { return writtenNameLength_ > 0 ? writtenNameLength_ : maxFieldNameLength(); }
    virtual int16_t fileType() const;
    virtual int16_t loadSample();
    virtual int32_t sampleLength() const;
    virtual int32_t headerLength() const;
    virtual void setHeaderLength(int32_t length);
    virtual void setFieldDelimiter(const uint8_t* bytes, int16_t count);
    virtual void setRecordDelimiter(const uint8_t* bytes, int16_t count);
    virtual void reserved();
    virtual int16_t writeDriverSection(TDataFile& file);
    virtual int16_t readDriverSection(TDataFile& file);
    // Added after the operations above: the files create writes, the main one first (a
    // database's files; a memo file made beside a table need not be named).
    virtual std::vector<std::string> outputFileNames() const;
    // The files an input table reads (its main file first): a run refuses an output that
    // would write over any of them. By default the names it would write as an output.
    virtual std::vector<std::string> inputFileNames() const { return outputFileNames(); }
    // Reading part of an input by record number (fixed-length records): the next
    // readFirst starts at record `first` (from 0, every record the file holds counted,
    // deleted ones too) and reading ends, as at the end of the data, after `count` of
    // them (-1: at the real end). (0, -1) reads the whole input again. -1 when the table
    // cannot read that way: its caller reads the records and passes over them.
    virtual int16_t setRecordRange(int64_t first, int64_t count);
    // How many records of that count the open file holds; -1 when it cannot tell.
    virtual int64_t recordsInFile();
    // Reading part of a text input by bytes: the records that start in [start, end) of the
    // file (start -1: from the first record), the last one read whole even when it goes on
    // past end. (-1, -1) reads the whole input again. -1 when the table cannot read that way.
    virtual int16_t setByteRange(int64_t start, int64_t end);
    // After reading a byte range ended: where the record after the last one read starts,
    // or -1 when reading reached the end of the data.
    virtual int64_t byteRangeStop() const;
    // A likely start of a text input's record at or after the offset: the byte after the
    // next record delimiter there, unproven (a quoted value may hold one); -1 when none.
    virtual int64_t recordStartAfter(int64_t offset);
    // Whether an output's records are bytes appended one after the other that depend on
    // nothing written before them (text and fixed-length records): records converted
    // elsewhere can then be joined in order with appendRecordBytes.
    virtual bool appendsIndependentRecords() const;
    // After appendRecordBytes: that many records were among the bytes (a header that counts
    // its records counts them).
    virtual void noteAppendedRecords(int64_t count);
    // Gathers the shapes of every record's values straight from the file's bytes, without
    // reading records; false (the scan left unfinished) when the table cannot prove those
    // are the values reading gives: the caller reads the records then.
    virtual bool scanShapes(TShapeScan& scan);
    // For a pass that looks only at the bytes from 0x80 up (the code page guess): hands
    // visit each live record holding such a byte, straight from the file's bytes, laid out
    // as a read puts it in the record buffer (size bytes from its start), in file order,
    // until visit answers false; records of ASCII only are passed over unseen. false when
    // the table cannot read its records so, or a read failed (some records may have been
    // visited): the caller reads the records then.
    virtual bool visitHighByteRecords(const std::function<bool(const uint8_t* record, size_t size)>& visit);
    // The same pass for a caller that looks only at some byte spans of each record (its text
    // fields: binary numbers are full of high bytes): a record whose spans hold none may be
    // passed over too. The spans lie within the record (offset, length).
    struct TByteSpan {
        size_t offset, length;
    };
    virtual bool visitHighByteSpans(const std::vector<TByteSpan>& spans,
                                    const std::function<bool(const uint8_t* record, size_t size)>& visit);

    // Non-virtual operations.
    // For an output whose records are independent: bytes of whole records written by
    // another table of its kind, appended as its own writes are. 0, or -1 when the write failed.
    int16_t appendRecordBytes(const uint8_t* bytes, size_t count) {
        if (count > 0 && file_.write(bytes, count) != count) return -1;
        return file_.writeFailed() ? -1 : 0;
    }
    // The output file's position and pending writes, for a table whose records are taken
    // from its file as they are written (a worker of a parallel run).
    int64_t outputPosition() const { return file_.tell(); }
    // After a failed write to the output file: the offset of the first byte that did not
    // reach it; -1 when none failed (or the driver writes otherwise).
    int64_t outputUnwrittenFrom() const { return file_.unwrittenFrom(); }
    // Where reading has got to in the table's file (0 for a driver that reads otherwise).
    int64_t inputPosition() const { return file_.tell(); }
    int16_t flushOutput() { return int16_t(file_.flush()); }
    // The output's bytes from `from` on are appended to *into as they are flushed (null:
    // written to its file again); see TDataFile::captureWrites.
    void captureOutput(std::vector<uint8_t>* into, int64_t from) { file_.captureWrites(into, from); }
    int16_t seekOutput(int64_t offset) { return int16_t(file_.seek(offset)); }
    // The tables of the database the table is one of, or nullptr for a file of one table.
    TTableCatalog* catalog() const { return catalog_; }
    // The output's database when it adds a table to one in a transaction (written in
    // place, not staged), or nullptr.
    TDatabaseTarget* databaseTarget() const { return databaseTarget_; }
    int16_t recordPassesFilters() const;
    void prefillUnmappedFields();

    // Names row (the mode for modern tools): a comma, tab or delimited output starts with
    // a record of the field names; a comma or tab input takes them from its first record.
    void setNamesRow(bool on) { namesRow_ = on; }
    bool namesRow() const { return namesRow_; }

    // The format row the driver made the table as (nullptr for a table of no registered
    // format, as tests make).
    const TFileFormat* format() const { return format_; }

    // Plain state.
    const char* fileName() const { return fileName_.c_str(); }
    TSide side() const { return side_; }
    int16_t isOpen() const { return openFlag_; }
    int32_t recordLength() const { return recordLength_; }
    int32_t layoutCursor() const { return layoutCursor_; }
    // The bytes from the start of the record buffer that the layout and the last read
    // occupy (what must be kept to show the current record again).
    int32_t recordBufferInUse() const;
    int fieldCount() const { return int(fields_.size()); }
    TTableField* field(int index) const { return fields_[size_t(index)]; }
    const TFieldList& fields() const { return fields_; }
    // Puts the record length and the layout cursor back to values noted before an
    // addField, so the field just added takes no room (a field not in use).
    void restoreLayout(int32_t recordLength, int32_t layoutCursor) {
        recordLength_ = recordLength;
        layoutCursor_ = layoutCursor;
    }
    // Takes the field list away (the table keeps none); the caller owns the fields.
    TFieldList releaseFields();
    // Removes the field at index from the list and destroys it. The caller lays out again.
    void destroyField(int index);
    // Moves the field at from to the place to; the fields between shift by one place.
    // The caller lays out again.
    void moveFieldTo(int from, int to);
    // Adds a field (addField) at index, where it takes the place of the field there and the
    // fields from there on move along; past the last field it goes after it, and the first
    // field of a table starts the record. -1 when the driver placed none.
    int16_t insertFieldAt(int index, const char* name, int16_t typeCode, int32_t length, int16_t decimals,
                          TConverterPtr converter);
    // Destroys the field at index; the fields after it move back into its place.
    void removeFieldAt(int index);

    // Why the last read failed other than by reaching the end of the data ("" = it did
    // not); a transfer run reports it instead of taking it for the end.
    const char* readError() const { return readError_; }
    // The table's own account of its last failure, which its caller reads and reports (a
    // driver says nothing itself): what kind it is (none when there was none), a message
    // ("" when the caller's own words say it all) and a detail said after the message (a
    // record manager's reason) when one is known.
    TTableError lastErrorCode() const { return errorCode_; }
    const std::string& lastErrorMessage() const { return errorMessage_; }
    const std::string& lastErrorDetail() const { return errorDetail_; }
    // Whether a caller has reported the last error: it is said once.
    bool lastErrorSaid() const { return errorSaid_; }
    void markLastErrorSaid() { errorSaid_ = true; }
    void clearLastError() {
        errorCode_ = TTableError::none;
        errorMessage_.clear();
        errorDetail_.clear();
        errorSaid_ = false;
    }
    // Bytes left at the end of the file that do not make a whole record (fixed records).
    int64_t trailingBytes() const { return trailingBytes_; }
    // Records read since the last readFirst that held values past the table's last field
    // (a delimited record with more fields than the first): no field takes them.
    int32_t recordsWithValuesPastFields() const { return valuesPastFields_; }
    // Records read since the last readFirst that ended before the table's last field (a
    // delimited record with fewer values than the fields): the fields past its end are empty.
    int32_t recordsWithFewerValues() const { return fewerValues_; }
    // Why the table's file last failed to open, read or write ("" when it did not); for a
    // table of several files, the reason a driver noted for the one that failed.
    const char* lastFileError() const { return fileError_.empty() ? file_.errorText() : fileError_.c_str(); }
    // The file a driver noted as the one that failed ("" when none was noted).
    const char* failedFileName() const { return failedFile_.c_str(); }
    void clearFileFailure() {
        failedFile_.clear();
        fileError_.clear();
    }
    // The reason readDefinition answered -1.
    const char* definitionError() const { return definitionError_; }
    // The code page of the table's text ("" raw, bytes as they are): what an input file
    // declares, set by its driver when it is opened; what an output records when created.
    const std::string& textCodePage() const { return textCodePage_; }
    void setTextCodePage(const std::string& name) { textCodePage_ = name; }
    // Whether an output whose text has no known code page declares none where its format
    // would otherwise name a default (off for every definition file of old: same bytes).
    bool declaresUnknownCodePage() const { return declaresUnknownCodePage_; }
    void setDeclaresUnknownCodePage(bool on) { declaresUnknownCodePage_ = on; }

protected:
    // Makes a field of this table's side and appends it; for the drivers' addField.
    TTableField* appendField(const char* name, TConverterPtr converter, int16_t typeCode, uint8_t* data, int32_t length,
                             int16_t decimals);
    void copyMnemonicFromTypeList(TTableField* field);
    bool keepStoredLength(int16_t code, int32_t length, int16_t decimals);
    void setReadError(const char* reason);
    // Notes the failure the operation is about to answer as the table's last error (not
    // yet said); answers -1, for `return fail(...)`.
    int16_t fail(TTableError code, const char* format, ...) __attribute__((format(printf, 3, 4)));
    void setLastErrorDetail(const std::string& detail) { errorDetail_ = detail; }
    // A warning, which is no failure of the operation: the table hands it at once to the
    // application's reporter (a worker's copy of a table has it kept for its run).
    void notice(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // At the end of the data: a reader that delivered fewer records than its file counts
    // makes that the read error ("The file holds 272 of its 370 records", then ": " and
    // the damage when known), unless a read error is already noted. Damage, never a
    // shorter table.
    void noteRecordsHeld(int64_t held, int64_t counted, const std::string& damage = std::string());
    void setDefinitionError(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // For drivers writing several files: which one failed and why (the system's text).
    void noteFileFailure(const std::string& fileName, const char* reason) {
        failedFile_ = fileName;
        fileError_ = reason ? reason : "";
    }
    void clearReadStatus() {
        readError_[0] = 0;
        trailingBytes_ = 0;
        valuesPastFields_ = 0;
        fewerValues_ = 0;
    }
    void noteValuesPastFields() { ++valuesPastFields_; }
    void noteFewerValues() { ++fewerValues_; }
    // For a driver that reads through a window larger than a record (delimited text), in
    // its constructor: the record buffer becomes that many zeroed bytes, whose pages the
    // system gives only as reading reaches them.
    void enlargeRecordBuffer(size_t bytes);
    // The driver's format: its code and its type list.
    void setFormat(const TFileFormat& format);

    TFieldList fields_;
    int16_t openFlag_ = 0;
    std::string fileName_;  // kept whole: a name that does not fit is refused on save
    TSide side_;
    int16_t fileType_ = 0;
    const TFileFormat* format_ = nullptr;
    int16_t maxFieldNameLength_ = 26;
    int16_t writtenNameLength_ = 0;  // 0: maxFieldNameLength()
    TDataFile file_;
    // Apart from the table, so that the members every record uses lie together; zeroed.
    struct TFreeBytes {
        void operator()(uint8_t* p) const { std::free(p); }
    };
    static uint8_t* zeroedBytes(size_t bytes);  // as new would: std::bad_alloc when there are none
    std::unique_ptr<uint8_t[], TFreeBytes> recordStorage_{zeroedBytes(kRecordBufferSize)};
    uint8_t* recordBuffer_ = recordStorage_.get();
    int32_t recordLength_ = 0;
    int32_t layoutCursor_ = 0;
    const TTypeListEntry* typeList_ = nullptr;
    int32_t headerLength_ = 0;
    int32_t sampleLength_ = 0;
    char readError_[400] = {};  // room for a reason that names a file
    TTableError errorCode_ = TTableError::none;
    std::string errorMessage_, errorDetail_;
    bool errorSaid_ = false;
    int64_t trailingBytes_ = 0;
    int32_t valuesPastFields_ = 0;
    int32_t fewerValues_ = 0;
    char definitionError_[160] = {};
    bool namesRow_ = false;
    TTableCatalog* catalog_ = nullptr;           // set by a driver of databases of several tables
    TDatabaseTarget* databaseTarget_ = nullptr;  // set by a driver writing into a database
    std::string textCodePage_;
    bool declaresUnknownCodePage_ = false;
    std::string failedFile_, fileError_;  // noteFileFailure
};
