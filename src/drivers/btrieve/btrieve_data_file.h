// One open Btrieve data file inside our record manager: reads pre-6 and 6.x files in
// physical order, appends to the pre-6 no-key files it creates, and makes new ones.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "drivers/btrieve/btrieve_storage.h"

// What a file's control record says; filled even for files the reader refuses.
struct TBtrieveFileInfo {
    int family = 0;        // 5 = pre-6 layout (3.x to 5.x), 6 = 6.x layout
    uint16_t version = 0;  // version word, e.g. 0x0400 or 0x0610
    uint16_t pageSize = 0;
    uint16_t recordLength = 0;    // logical (fixed part) length
    uint16_t physicalLength = 0;  // slot size on a data page
    uint32_t recordCount = 0;
    uint16_t keys = 0;
    uint16_t flags = 0;     // file flags of the control record
    bool variable = false;  // variable-length records
    bool blankTruncation = false;
    char acsName[9] = {};  // alternate collating sequence, empty when none
    uint64_t fileSize = 0;
    uint32_t controlPage = 0;  // 6.x: which copy of the control record is current (0 or 1)
};

class TBtrieveDataFile {
public:
    TBtrieveDataFile();
    ~TBtrieveDataFile();
    TBtrieveDataFile(const TBtrieveDataFile&) = delete;
    TBtrieveDataFile& operator=(const TBtrieveDataFile&) = delete;

    // Takes the storage and checks the file; answers a status, message() says why a file was refused.
    // With infoOnly the control record is read even when the reader cannot serve the file.
    int16_t open(std::unique_ptr<TBtrieveStorage> storage, bool readOnly, bool infoOnly = false);
    const TBtrieveFileInfo& info() const { return info_; }
    const std::string& message() const { return message_; }
    TBtrieveStorage* storage() const { return storage_.get(); }
    // Insert is allowed: a pre-6, fixed-length file without keys, opened for writing.
    bool insertable() const { return insertable_; }

    // Steps in physical order. The record goes to buffer; length is its capacity on entry
    // and the bytes delivered on return. A record longer than the buffer delivers the bytes
    // that fit, answers 22 and still becomes the current record.
    // Position: right after Open it is before the first record (Step Next gives the first,
    // Step Previous 9). Step Next past the last record answers 9 and leaves the position
    // after the end, so Step Previous then gives the last record again; likewise Step
    // Previous past the first leaves it before the start. An empty file answers 9 to all.
    int16_t stepFirst(uint8_t* buffer, uint16_t& length);
    int16_t stepLast(uint8_t* buffer, uint16_t& length);
    int16_t stepNext(uint8_t* buffer, uint16_t& length);
    int16_t stepPrevious(uint8_t* buffer, uint16_t& length);
    // Appends one record of the file's record length taken from data (length bytes given).
    // A failed write may show at a later insert or at flush.
    int16_t insert(const uint8_t* data, uint16_t length);
    // Writes inserted records still held in memory; the status of the write.
    int16_t flush();

    // Makes a new empty no-key file in the pre-6 layout from a 16-byte Create data block.
    // Writes nothing and answers the status when the creation block is refused.
    static int16_t create(TBtrieveStorage& storage, const uint8_t* createBlock, uint16_t blockLength,
                          std::string& message);
    // Checks a creation block without writing anything; fills pageSize and recordLength.
    static int16_t checkCreateBlock(const uint8_t* createBlock, uint16_t blockLength, uint16_t& pageSize,
                                    uint16_t& recordLength, uint16_t& storedFlags, std::string& message);

private:
    enum class Where { beforeFirst, atRecord, afterLast };
    struct Cursor {
        uint32_t page = 0;  // physical page (pre-6) or logical page (6.x)
        uint32_t slot = 0;
        uint32_t ordinal = 0;  // index of the record in physical order
    };
    struct PageCache {
        uint64_t offset = UINT64_MAX;
        std::vector<uint8_t> bytes;
    };

    int16_t readHeader(bool infoOnly);
    int16_t readHeaderV5();
    int16_t readHeaderV6();
    int16_t parseControlRecord(const uint8_t* fcr);
    int16_t checkSupported();
    int16_t loadFreeList();
    int16_t loadPageTables();

    uint64_t physicalOffset(uint32_t physicalPage) const;
    const uint8_t* loadPage(PageCache& cache, uint64_t offset);
    bool patEntry(uint32_t logicalPage, uint8_t& type, uint32_t& physicalPage) const;
    // The data page with the given number, or nullptr when the page is no data page; a damaged
    // page sets status.
    const uint8_t* dataPage(uint32_t page, int16_t& status);
    uint32_t slotLimit(uint32_t page) const;
    bool slotLive(const uint8_t* page, uint32_t pageNumber, uint32_t slot) const;
    uint32_t lastPageNumber() const;
    // Finds the next live slot at or after / at or before (page, slot).
    int16_t findForward(uint32_t page, uint32_t slot, Cursor& found);
    int16_t findBackward(uint32_t page, int64_t slot, Cursor& found);
    // The error for a walk that ends before the count of records: found of them were met.
    int16_t missingRecords(uint32_t found);
    // At the record the count ends on (or before the first of a count of 0): the end of
    // the data, or the error that the pages or the control record disagree with it.
    int16_t checkNothingPastCount(uint32_t page, uint32_t slot);
    int16_t deliver(const Cursor& at, uint8_t* buffer, uint16_t& length);
    int16_t arrive(int16_t status, Where end, const Cursor& found, uint8_t* buffer, uint16_t& length);
    int16_t appendVariablePart(const uint8_t* pointer, uint8_t* buffer, uint32_t capacity, uint32_t& used,
                               bool& truncated);

    std::unique_ptr<TBtrieveStorage> storage_;
    TBtrieveFileInfo info_;
    std::string message_;
    bool insertable_ = false;
    bool staleControl_ = false;  // 6.x: the current control record copy was unusable
    uint32_t pageCount_ = 0;     // whole pages in the storage
    uint32_t slotsPerPage_ = 0;
    uint32_t recordBase_ = 0;  // offset of the record inside a slot (2 in 6.x for the usage count)
    // pre-6
    uint32_t currentPage_ = 0;         // insertion page
    uint32_t freeBytes_ = 0;           // free bytes left on the insertion page
    uint32_t fcrPages_ = 0;            // page count the control record gives
    std::vector<uint64_t> freeSlots_;  // sorted file offsets of deleted slots
    std::vector<uint8_t> insertPage_;  // the insertion page while inserts collect in it
    bool pendingPage_ = false;
    bool writeFailed_ = false;  // a write failed: no further inserts
    // 6.x
    std::vector<uint8_t> patPages_;  // the current copy of every page-table pair, back to back
    uint32_t patPairs_ = 0;
    bool patGap_ = false;
    uint32_t gapFirstPage_ = UINT32_MAX;

    Where where_ = Where::beforeFirst;
    Cursor cursor_;
    PageCache dataCache_, variableCache_;
};
