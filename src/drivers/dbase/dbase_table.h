// TDBaseTable: the driver of dBase III/IV and FoxBase tables (.DBF, file type code 1):
// fields from the header's descriptors, live records only, header rewritten at close.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/table.h"
#include "drivers/dbase/dbase_format.h"
#include "drivers/dbase/dbase_header.h"
#include "drivers/dbase/dbase_layout.h"
#include "drivers/dbase/dbase_memo.h"

class TDBaseTable : public TTable {
public:
    static constexpr int16_t kFileType = fileDbase;

    // The file name gets the ".DBF" extension (forceDBaseExtension).
    TDBaseTable(const char* fileName, TSide side);
    // A name given later gets the extension too, so the table names the file it writes.
    void setFileName(const char* text) override;

    // Opens for reading and writing (read-only when the file allows no more), reads the
    // header and the descriptors and opens the memo file; a table this driver cannot read
    // is refused with a message and -1. Disagreements of header, descriptors and file
    // size, and a missing memo file, are said once each and the table is still read.
    int16_t open() override;
    // Rewrites the header with the record count and today's date when records were written.
    // -1 when the file could not be written completely.
    int16_t close() override;
    // 1 when the open file's header is one this driver reads, else 0.
    int16_t verifyFile() override;
    int16_t describesOwnFields() override;
    // One field per descriptor; -1 with a message at a type letter it cannot read or a
    // descriptor area that does not fit the header or the record.
    int16_t loadFieldsFromFile() override;
    int16_t addField(const char* name, int16_t typeCode, int32_t length, int16_t decimals,
                     TConverterPtr converter) override;
    int16_t setField(int index, const char* name, int16_t typeCode, const char* mnemonic, int32_t length,
                     int16_t decimals, int baseMonth, int baseDay, int baseYear, const char* formatText,
                     const char* filterText) override;
    // Header and descriptors of the fields in use. A field whose type has no dBase letter,
    // or a record or header too long for the format, is refused before anything is written.
    int16_t create() override;
    int16_t readFirst() override;
    int16_t readNext() override;
    int16_t readPrevious() override;
    int16_t writeRecord() override;
    // The table, its code page file when it writes one, and its memo file when a field in use
    // is written as a memo.
    std::vector<std::string> outputFileNames() const override;
    // The table and the memo file it reads, when it has one.
    std::vector<std::string> inputFileNames() const override;
    // Records by their number in the file, deleted ones counted (they are passed over).
    int16_t setRecordRange(int64_t first, int64_t count) override;
    int64_t recordsInFile() override;
    // Straight from the file while every value a read shows lies in the record itself: no
    // memo file to read, no record range set.
    bool visitHighByteRecords(const std::function<bool(const uint8_t*, size_t)>& visit) override;
    // Without memo fields a record is its bytes alone; the header counts them at close.
    bool appendsIndependentRecords() const override { return side_ == TSide::output && openFlag_ && segments_.empty(); }
    void noteAppendedRecords(int64_t count) override;

    // Added after the TTable operations: reads and checks the 32-byte header of the open file.
    virtual int16_t readHeader();

    const TDBaseHeader& header() const { return header_; }
    // The layout read at open: the header's record count beside the records the file holds.
    const TDBaseLayout& layout() const { return layout_; }
    // Whether n bytes at p lie in a buffer of this table (the record or the values shown).
    bool holds(const uint8_t* p, size_t n) const;

private:
    int64_t rangeFirst_ = 0;  // setRecordRange
    int64_t rangeCount_ = -1;
    int64_t rangeEnd_ = -1;  // file offset where reading the range ends; -1 at the end
    int16_t readRecordAt(int64_t offset);
    // After a move that ended without a record: the record ending at p is current again.
    void restoreRecordEndingAt(int64_t p, bool reread);
    void noteReadFailure();
    // At the end of the data: fewer records than the header counts is a read error.
    void noteMissingRecords();
    // The shown values of the record just read: copies, decoded values and memo texts, and
    // the blank numbers' marks (a table of plain fields has only those).
    void showRecord() {
        if (copied_.empty() && memos_.empty())
            markBlankNumbers();
        else
            showCopiesAndMemos();
    }
    void showCopiesAndMemos();
    void markBlankNumbers();
    // The next record tells every number's converter whether it is blank (the fields may
    // have changed).
    void forgetBlankMarks();
    void readMemo(size_t slot);
    // Points fields (from descriptors or a definition file) at where the layout puts them.
    void bindFields();
    uint8_t* addressOf(size_t planIndex);
    void setMnemonicOf(TTableField* field, const TDBaseFieldPlan& plan);
    void openMemoFile();
    // A ".cpg" file beside the table names the code page its header does not.
    void readCodePageFile();
    // An output of a known code page declares it in a ".cpg" file too.
    bool writesCodePageFile() const;
    std::string codePageFileName() const;
    int16_t writeCodePageFile();
    static bool isMemo(const TDBaseFieldPlan& p);
    static bool isMarkedNumber(const TDBaseFieldPlan& p);
    void warnOnce(const std::string& text);
    // An output text longer than a character field of dBase III holds (254).
    bool isWrittenAsMemo(const TTableField* f) const;
    std::string memoFileName() const;

    static constexpr int kLongestCharacterField = 254;
    static constexpr int kMemoPointerSize = 10;
    struct TSegment {
        const uint8_t* data;  // in the record buffer, or a memo field's slot
        uint32_t length;
        bool memo;
    };
    // An output memo field's value, outside the record buffer: a text up to the longest.
    struct TMemoSlot {
        TTableField* field;
        std::unique_ptr<uint8_t[]> bytes;
        size_t size;
    };
    // The slot of f (a new one when f has none, or null for a field about to be made),
    // holding at least length bytes.
    uint8_t* memoSlotFor(TTableField* f, int32_t length);
    // A memo value read: the longest text and its terminator.
    static constexpr size_t kMemoSlotSize = size_t(kMaxTextValueLength) + 1;

    TDBaseHeader header_;
    int16_t headerChanged_ = 0;
    TDBaseLayout layout_;
    // Values shown from a copy, and memo texts, each at a fixed place for the table's life
    // (fields point at them): allocated once, at the first open that needs them.
    std::unique_ptr<uint8_t[]> shown_;
    size_t shownSize_ = 0;
    std::vector<uint32_t> shownAt_;  // per plan: offset in shown_, or UINT32_MAX
    std::vector<size_t> copied_;     // plans shown from a copy
    std::vector<size_t> memos_;      // plans read from the memo file
    // An N or F plan read in place, whose text may say "no value", and what its field's
    // converter was last told (0 a value, 1 blank).
    static constexpr uint8_t kBlankUntold = 2;
    struct TNumberMark {
        size_t plan;
        uint32_t offset, size;
        uint8_t told;
    };
    std::vector<TNumberMark> numbers_;
    std::vector<size_t> memoEnds_;  // per plan: bytes the last memo value used in its slot
    TDBaseMemoFile memoFile_;
    std::string memoName_;
    bool memoFaultSaid_ = false, memoCutSaid_ = false;
    bool restoring_ = false;         // the last record read is shown again after the end
    std::vector<std::string> said_;  // warnings given, each said once for the table's life
    // Output with memo fields: the record's pieces, the record as written, the memo file.
    std::vector<TSegment> segments_;
    std::vector<uint8_t> writeBuffer_;
    TDBaseMemoWriter memoWriter_;
    std::vector<TMemoSlot> memoSlots_;
    std::vector<uint8_t> memoBytes_;  // a binary memo's bytes before they are shown in hex
};
