// TTextTable: the driver of delimited text ("ASCII Delimited") and the base of the comma,
// tab and WordPerfect drivers: a 1 MiB read window, record and field delimiters.
#pragma once

#include <cstdint>

#include "core/table.h"
#include "drivers/text/text_formats.h"
#include "types/delimiter_text.h"

// Records are found by searching the read window (the table's record buffer) for the
// record delimiter; fields point straight at their text inside the window, so a field's
// value lives only until the next read. The bytes after the last record delimiter of a
// file are its last record. All positions below are offsets in the window (0 = its
// first byte); -1 stands for "none". A record and its delimiter must fit in the window:
// a longer one ends reading with an error.
//
// State a driver of this family works with: after fillWindow there is no current
// record (findNextRecord then takes the one at the window start); findNextRecord and
// moveToPreviousRecord set recordStart_, recordEnd_ and scanPos_ = recordStart_;
// parseRecord splits from recordStart_ with nextField. The window is never written to
// by the reader, so it can be searched again in either direction.
class TTextTable : public TTable {
public:
    // A record and its delimiter fit in the window: longer than any other format's record,
    // as lines of text may be; each field still holds at most the longest text value.
    static constexpr int kWindowSize = 1 << 20;
    // The most fields a record is split into (what a definition's field numbers reach):
    // the values past them are counted as left out.
    static constexpr int kMaxFields = 32767;
    // How much a fill reads at first: records of usual length are found in a few KiB that
    // stay in the nearest cache; a record longer than that doubles it, up to the window.
    static constexpr int kFirstFill = 4096;

    TTextTable(const char* fileName, TSide side);

    int16_t open() override;
    int16_t close() override;
    int16_t verifyFile() override;
    int16_t describesOwnFields() override;
    int16_t loadFieldsFromFile() override;
    int16_t addField(const char* name, int16_t typeCode, int32_t length, int16_t decimals,
                     TConverterPtr converter) override;
    void layoutFields(int index) override;
    int16_t create() override;
    int16_t openAppend() override;
    int16_t readFirst() override;
    int16_t readNext() override;
    int16_t readPrevious() override;
    int16_t writeRecord() override;
    int16_t loadSample() override;
    int32_t sampleLength() const override;
    void setHeaderLength(int32_t length) override;
    // A names row passed over is no header of the file's layout: a definition saves 0.
    int32_t headerLength() const override { return namesRowSkipped_ ? 0 : TTable::headerLength(); }
    void setFieldDelimiter(const uint8_t* bytes, int16_t count) override;
    void setRecordDelimiter(const uint8_t* bytes, int16_t count) override;
    int16_t writeDriverSection(TDataFile& file) override;
    int16_t readDriverSection(TDataFile& file) override;
    // Byte ranges of delimited, comma and tab input (WordPerfect's codes are not cut).
    int16_t setByteRange(int64_t start, int64_t end) override;
    int64_t byteRangeStop() const override { return rangeStop_; }
    int64_t recordStartAfter(int64_t offset) override;
    bool appendsIndependentRecords() const override;

    // Window operations; the WordPerfect drivers replace several of them.
    // Reads up to the fill size from the current file position into the window and forgets
    // the current record. 0 when at least one byte was read.
    virtual int16_t fillWindow();
    // Makes the record after the current one current (the first one after a fill).
    virtual int16_t findNextRecord();
    // Start of the last record delimiter that lies wholly within window bytes 0..position.
    virtual int findDelimiterBefore(int position);
    // Makes the record before the current one current, reloading an earlier window if needed.
    virtual int16_t moveToPreviousRecord();
    // Points every field at its text in the current record.
    virtual void parseRecord();
    // The piece for the field with the given index, starting at the scan position: its
    // start goes to fieldStart, its length is the result; the scan position moves to the
    // field delimiter that ends it (or to the record end).
    virtual int nextField(int& fieldStart, int index);
    // 1 when the whole delimiter lies at the position inside the bytes read, else 0.
    virtual int16_t isRecordDelimiterAt(int position);
    virtual int16_t isFieldDelimiterAt(int position);
    // First (last) of count bytes from `from` forwards (backwards) that could start the
    // record delimiter, or -1.
    virtual int scanForRecordDelimiter(int from, int count);
    virtual int scanBackForRecordDelimiter(int from, int count);
    // Where the record starting at `from` ends inside the bytes read: the position of its
    // delimiter, or -1 when the window holds none.
    virtual int findRecordDelimiterFrom(int from);
    // Whether the bytes from..to after the last record delimiter of the file make a last
    // record (they do unless they are only an end-of-file mark; a format whose final
    // delimiter is followed by a code of its own says no to that code).
    virtual bool tailIsRecord(int from, int to);
    // Writes one field's text of an output record.
    virtual void writeFieldText(TTableField* field);
    // Whether searching back for the record delimiter finds the record starts that
    // reading forward finds; when not, moving back reads forward from a known start.
    virtual bool backwardSearchIsExact() const;

    // The record delimiter as set (and saved in a definition file).
    const uint8_t* recordDelimiter() const { return declaredRecordDelimiter_; }
    int16_t recordDelimiterLength() const { return declaredRecordDelimiterLength_; }
    const uint8_t* fieldDelimiter() const { return fieldDelimiter_; }
    int16_t fieldDelimiterLength() const { return fieldDelimiterLength_; }

    // File offset of the current record's first byte, or -1 when there is none.
    int64_t recordOffset() const { return hasRecord_ ? windowPos_ + recordStart_ : -1; }

protected:
    // Reads the window at a file offset without touching the current record. 0, or -1
    // when nothing could be read (a read error also sets the table's read error).
    int16_t loadWindowAt(int64_t offset);
    // Reports a record that does not fit in the window, the one starting (or ending) at
    // the file offset (also as the table's read error).
    void failOversizeRecord(int64_t offset, bool endingThere);
    // Sets the delimiters directly, for constructors and the definition file.
    void storeRecordDelimiter(const uint8_t* bytes, int count);
    // parseRecord with a CR before an LF record end left out of the last field.
    void parseCurrentRecord();
    // Whether the file starts with a UTF-8 byte order mark (at open; the file is at 0 after).
    void noteByteOrderMark();
    // Where a record's first field starts: after the UTF-8 byte order mark that begins the
    // file, in a run for modern tools (a definition of the classic layout reads those
    // bytes as its first value, as it always did).
    int firstFieldStart() const {
        const bool mark =
            skipsByteOrderMark_ && namesRow_ && windowPos_ + recordStart_ == 0 && recordEnd_ >= recordStart_ + 3;
        return mark ? recordStart_ + 3 : recordStart_;
    }
    // Ends a parse: the record's bytes after its last field's piece (from scanPos_) are
    // values no field takes, counted when any is more than blanks or an empty quoted text.
    void notePiecesPastFields();
    bool endsInCarriageReturn() const;
    // Derives the working record delimiter from the declared one.
    void useDeclaredRecordDelimiter();
    void storeFieldDelimiter(const uint8_t* bytes, int count);
    // The text of an output field (its value buffer up to the terminating zero).
    static int fieldText(TTableField* field, const uint8_t*& text);

    int64_t windowPos_ = 0;            // file offset of window byte 0
    bool skipsByteOrderMark_ = false;  // the file starts with EF BB BF (and is UTF-8 text)
    int windowFill_ = kFirstFill;      // bytes a fill reads (grows for long records)
    bool windowAtEnd_ = true;          // the bytes read reach the end of the file
    bool hasRecord_ = false;           // recordStart_/recordEnd_ describe a current record
    bool recordTerminated_ = false;    // a record delimiter sits at recordEnd_
    int recordStart_ = 0;              // first byte of the current record
    int recordEnd_ = 0;                // where its delimiter begins (or the end of the data)
    int scanPos_ = 0;                  // while a record is split: start of the next field
    // The delimiter the reader and writer work with. An input whose delimiter is set to
    // CR LF is read with LF alone and a CR before it dropped from the record, so files
    // with bare LF line ends (or a mix) still split into records.
    uint8_t recordDelimiter_[kMaxDelimiterLength] = {};
    int16_t recordDelimiterLength_ = 0;
    bool dropCarriageReturn_ = false;
    uint8_t declaredRecordDelimiter_[kMaxDelimiterLength] = {};
    int16_t declaredRecordDelimiterLength_ = 0;
    uint8_t fieldDelimiter_[kMaxDelimiterLength] = {};
    int16_t fieldDelimiterLength_ = 0;

    // The first field delimiter from a position up to the record end, or the record end.
    int findFieldDelimiterFrom(int from);
    // Moves the scan position past the delimiter that ended the previous field.
    void stepOverFieldDelimiter(int index) {
        if (index > 0 && scanPos_ < recordEnd_)
            scanPos_ = scanPos_ + fieldDelimiterLength_ < recordEnd_ ? scanPos_ + fieldDelimiterLength_ : recordEnd_;
    }

    // Record starts met when the window was refilled, as exact places to read forward
    // from: backward reading cannot always tell a quoted line end from a record end.
    void forgetCheckpoints();
    void noteRecordStart(int64_t offset);
    // The last known record start before the offset (the header length when none).
    int64_t checkpointBefore(int64_t offset) const;
    // Reads forward from the record start `from` and makes the record that ends just
    // before `target` current. -1 (the record at target current again) when none does.
    int16_t rescanForwardTo(int64_t from, int64_t target);

    // The names row of the mode for modern tools: written first by create(), and on
    // input passed over by making the header end after the record current now.
    void writeNamesRow();
    void skipNamesRow();
    // Where readFirst reads the first record of the whole input from, as a file offset;
    // false when it does not read from a known offset (a byte range is set, or the names
    // row is still to be found).
    bool firstRecordOffset(int64_t& offset) const;

private:
    bool namesRowSkipped_ = false;
    int64_t rangeStart_ = -1, rangeEnd_ = -1;  // setByteRange
    int64_t rangeStop_ = -1;
    int64_t oversizeAt_ = -1;  // the record last found too long
    static constexpr int kCheckpoints = 1024;
    static constexpr int kCheckpointSpacing = 4096;  // bytes between record starts noted
    int64_t nextCheckpointAt_ = 0;
    int64_t checkpoints_[kCheckpoints];
    int checkpointCount_ = 0;
    int64_t checkpointStride_ = 1;
    int64_t refills_ = 0;

    void restoreRecordAt(int64_t offset);
};
