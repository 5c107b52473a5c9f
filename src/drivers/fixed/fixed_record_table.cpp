// Fixed-length record reading, seeking and writing through the table's buffered file.
// A read error is kept apart from the end of the data, and so are trailing bytes.
#include "drivers/fixed/fixed_record_table.h"

#include <cstring>

#include "drivers/fixed/fixed_record_scan.h"

// Moves whole records between the buffered file and recordBuffer_, into which the fields placed by
// addField point. addField also grows recordLength_, so the fields must be laid out before
// reading, which refuses a length of zero. Once the table is open, readFirst seeks to the first
// record of the range and readNext goes on from there. The file position just behind the current
// record is the only cursor, and both readNext and readPrevious seek back to it when a read falls
// short.
TFixedRecordTable::TFixedRecordTable(const char* fileName, TSide side, const TFileFormat& format)
    : TTable(fileName, side) {
    setFormat(format);
    headerLength_ = 0;
    recordLength_ = 0;
}

int16_t TFixedRecordTable::open() {
    if (openFlag_) return -1;
    // Reading and updating as the format asks; a read-only file is still read, since an
    // input is never written to.
    if (file_.open(fileName_.c_str(), TDataFile::Mode::update) != 0 &&
        file_.open(fileName_.c_str(), TDataFile::Mode::read) != 0) {
        openFlag_ = 0;
        return -1;
    }
    clearReadStatus();
    openFlag_ = 1;
    return 0;
}

int16_t TFixedRecordTable::close() {
    // A failed final flush is answered, so a run can tell an incomplete output file.
    int16_t result = file_.isOpen() && file_.close() != 0 ? -1 : 0;
    openFlag_ = 0;
    return result;
}

int16_t TFixedRecordTable::verifyFile() {
    return 0;
}
int16_t TFixedRecordTable::describesOwnFields() {
    return 0;
}
int16_t TFixedRecordTable::loadFieldsFromFile() {
    return -1;
}

int16_t TFixedRecordTable::create() {
    if (file_.open(fileName_.c_str(), TDataFile::Mode::create) != 0) return -1;
    std::memset(recordBuffer_, 0, kRecordBufferSize);
    static const uint8_t zeros[512] = {};
    // Fills the header with zeros in pieces of at most 512 bytes: a length of 1200 takes 512, 512
    // and 176. With a length of 0 nothing is written and the records start at offset 0.
    for (int32_t left = headerLength_; left > 0;) {
        int32_t n = left < 512 ? left : 512;
        file_.write(zeros, size_t(n));
        left -= n;
    }
    openFlag_ = 1;
    return 0;
}

int16_t TFixedRecordTable::openAppend() {
    if (openFlag_) return -1;
    if (file_.open(fileName_.c_str(), TDataFile::Mode::update) != 0 || file_.seekEnd() != 0) {
        file_.close();
        openFlag_ = 0;
        return -1;
    }
    openFlag_ = 1;
    return 0;
}

int16_t TFixedRecordTable::readFirst() {
    if (!openFlag_) return -1;
    clearReadStatus();
    const int64_t start = headerLength_ + rangeFirst_ * int64_t(recordLength_);
    // With a header of 100, records of 20, first 5 and count 3, start is 200 and the end is 260. A
    // negative count stores -1, which readNext takes as no limit.
    rangeEnd_ = rangeCount_ < 0 ? -1 : start + rangeCount_ * int64_t(recordLength_);
    if (file_.seek(start) != 0) return -1;
    return readNext();
}

int16_t TFixedRecordTable::setRecordRange(int64_t first, int64_t count) {
    if (first < 0) return -1;
    rangeFirst_ = first;
    rangeCount_ = count;
    // Drops the end of the former range; the new one takes effect at the next readFirst, which
    // works out both offsets.
    rangeEnd_ = -1;
    return 0;
}

bool TFixedRecordTable::visitHighByteSpans(const std::vector<TByteSpan>& spans,
                                           const std::function<bool(const uint8_t*, size_t)>& visit) {
    if (!openFlag_ || side_ != TSide::input || recordLength_ <= 0) return false;
    const int64_t start = headerLength_ + rangeFirst_ * int64_t(recordLength_);
    return scanFixedRecords(fileName_.c_str(), start, rangeCount_, size_t(recordLength_), spans, visit);
}

int64_t TFixedRecordTable::recordsInFile() {
    if (!openFlag_ || recordLength_ <= 0) return -1;
    const int64_t size = file_.size();
    // The division drops a record cut short: 1010 bytes less a header of 100, in records of 20,
    // give 45. A file shorter than its header counts 0 records, a failed size query -1. The record
    // range plays no part.
    return size < headerLength_ ? (size < 0 ? -1 : 0) : (size - headerLength_) / recordLength_;
}

int16_t TFixedRecordTable::readNext() {
    // A table without fields has no records: reading zero bytes would never end.
    if (!openFlag_ || recordLength_ <= 0) return -1;
    int64_t position = file_.tell();
    if (rangeEnd_ >= 0 && position >= rangeEnd_) return -1;  // the range read is no damage
    size_t got = file_.read(recordBuffer_, size_t(recordLength_));
    if (got < size_t(recordLength_)) {
        if (file_.failed()) {
            setReadError(file_.errorText());
            file_.clearError();
        } else {
            trailingBytes_ = int64_t(got);
        }
        // Returns to the record boundary, because readPrevious counts back from this position and
        // a partial read would shift its steps.
        file_.seek(position);
        return -1;
    }
    return 0;
}

int16_t TFixedRecordTable::readPrevious() {
    if (!openFlag_ || recordLength_ <= 0) return -1;
    int64_t p = file_.tell();
    // The position lies behind the current record, so the one before it starts two lengths back:
    // header 100, length 20 and position 160 lead to 120. At 120 the first record is current and
    // the move ends here.
    if (p - headerLength_ <= recordLength_) return -1;
    if (file_.seek(p - 2 * int64_t(recordLength_)) != 0) {
        file_.seek(p);
        return -1;
    }
    if (file_.read(recordBuffer_, size_t(recordLength_)) < size_t(recordLength_)) {
        if (file_.failed()) {
            setReadError(file_.errorText());
            file_.clearError();
        }
        file_.seek(p);
        return -1;
    }
    return 0;
}

int16_t TFixedRecordTable::writeRecord() {
    if (!openFlag_) return -1;
    // A record held back by the filters writes nothing and has its own answer, distinct from the
    // -1 of a failed write.
    if (!recordPassesFilters()) return kFilteredOut;
    return file_.write(recordBuffer_, size_t(recordLength_)) == size_t(recordLength_) ? 0 : -1;
}

int16_t TFixedRecordTable::addField(const char* name, int16_t typeCode, int32_t length, int16_t decimals,
                                    TConverterPtr converter) {
    TFieldMapping m = format_->mapAddField(typeCode, length, decimals);
    const int32_t used = capFieldLength(m.code, m.length);
    // The layout must stay inside the record buffer; the caller keeps its converter.
    if (layoutCursor_ + used > kRecordBufferSize) return -1;
    TTableField* f = appendField(name, converter, m.code, recordBuffer_ + layoutCursor_, used, m.decimals);
    copyMnemonicFromTypeList(f);
    // Moves only after the field has taken the old cursor, so fields lie back to back. The mapped
    // and capped length counts here, not the requested one.
    layoutCursor_ += used;
    recordLength_ += used;
    return 0;
}

TAsciiFixedTable::TAsciiFixedTable(const char* fileName, TSide side)
    : TFixedRecordTable(fileName, side, kAsciiFixedFormat) {}

TBinaryTable::TBinaryTable(const char* fileName, TSide side) : TFixedRecordTable(fileName, side, kBinaryFormat) {}
