// TTextTable: delimited text read through a 64 KiB window, written by joining texts.
#include "drivers/text/text_table.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/type_lists.h"
#include "types/byte_order.h"
#include "types/field_types.h"
#include "types/grouped_number.h"

namespace {

// DOS editors end a text file with this byte.
constexpr uint8_t kDosEndOfFile = 0x1A;

int16_t textTypeFor(int16_t code) {
    if (code >= 40) return ftNumVar;
    if (code >= 30) return ftStrVar;
    if (code >= 20) return ftTimeVar;
    if (code >= 10) return ftDateVar;
    return ftStrVar;
}

// The formats whose first record may hold the field names.
bool namesRowOnOutput(int16_t type) {
    return type == fileDelimited || type == fileComma || type == fileTab;
}
bool namesRowOnInput(int16_t type) {
    return type == fileComma || type == fileTab;
}

int clampDelimiterLength(int count) {
    return std::clamp(count, 0, kMaxDelimiterLength);
}

}  // namespace

TTextTable::TTextTable(const char* fileName, TSide side) : TTable(fileName, side) {
    // The window is the record buffer; a whole chunk may be read at its last byte.
    enlargeRecordBuffer(size_t(kWindowSize) + 16);
    // A names row holds names of any length: repeated ones are told apart whole.
    writtenNameLength_ = TTableField::kMaxNameLength;
    setFormat(kDelimitedFormat);
    headerLength_ = 0;
}

// ---- opening and closing

int16_t TTextTable::open() {
    if (openFlag_) return -1;
    // Reading needs no write access, so a read-only input file opens as well.
    if (file_.open(fileName_.c_str(), TDataFile::Mode::read) != 0) {
        return fail(TTableError::cannotOpen, "File could not be opened");
    }
    openFlag_ = 1;
    // The names row this table passed over may not be the file's now (a new name, or the
    // file written again): readFirst finds it again.
    if (namesRowSkipped_) {
        headerLength_ = 0;
        namesRowSkipped_ = false;
    }
    hasRecord_ = false;
    sampleLength_ = 0;
    windowPos_ = 0;
    windowFill_ = kFirstFill;
    forgetCheckpoints();
    clearReadStatus();
    noteByteOrderMark();
    return 0;
}

void TTextTable::noteByteOrderMark() {
    skipsByteOrderMark_ = false;
    if (side_ != TSide::input || fileType_ == fileWp50 || fileType_ == fileWp51 || fileType_ == fileWpTab) return;
    uint8_t head[3] = {};
    const bool mark = file_.read(head, 3) == 3 && head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF;
    file_.seek(0);
    if (!mark) return;
    skipsByteOrderMark_ = true;
    // The mark says the text is UTF-8, which the format has no other way to declare.
    if (namesRow_ && textCodePage().empty()) setTextCodePage("UTF-8");
}

int16_t TTextTable::close() {
    int16_t result = 0;
    if (file_.isOpen() && file_.close() != 0) result = -1;  // a failed flush loses written records
    openFlag_ = 0;
    hasRecord_ = false;
    sampleLength_ = 0;
    return result;
}

int16_t TTextTable::verifyFile() {
    return 0;
}
int16_t TTextTable::describesOwnFields() {
    return 0;
}

int16_t TTextTable::create() {
    if (file_.isOpen()) file_.close();
    openFlag_ = 0;
    if (file_.open(fileName_.c_str(), TDataFile::Mode::create) != 0) return -1;
    openFlag_ = 1;
    hasRecord_ = false;
    if (namesRow_ && side_ == TSide::output && namesRowOnOutput(fileType_)) writeNamesRow();
    return file_.writeFailed() ? -1 : 0;
}

void TTextTable::writeNamesRow() {
    // Each name goes out through the field's own writer (quoted as its texts are); the
    // value buffers hold nothing yet, and are left empty again.
    bool first = true;
    for (TTableField* f : fields_) {
        if (!f->isUsed() || !f->valueBuffer()) continue;
        if (!first)
            for (int k = 0; k < fieldDelimiterLength_; ++k) file_.put(fieldDelimiter_[k]);
        first = false;
        f->setValueText(f->name());
        writeFieldText(f);
        f->setValueText("");
    }
    for (int k = 0; k < recordDelimiterLength_; ++k) file_.put(recordDelimiter_[k]);
}

int16_t TTextTable::openAppend() {
    if (openFlag_) return -1;
    if (file_.open(fileName_.c_str(), TDataFile::Mode::update) != 0 || file_.seekEnd() != 0) {
        file_.close();
        return -1;
    }
    openFlag_ = 1;
    return 0;
}

// ---- fields

int16_t TTextTable::addField(const char* name, int16_t typeCode, int32_t, int16_t, TConverterPtr converter) {
    // Text fields have no fixed place: their data address is set by every read.
    TTableField* f = appendField(name, converter, textTypeFor(typeCode), nullptr, 0, 0);
    copyMnemonicFromTypeList(f);
    return 0;
}

void TTextTable::layoutFields(int) {
    // Fields have no positions; re-reading the first record shows every field's text.
    // An output table is only open while it is written, and must not be read then.
    if (side_ == TSide::input) readFirst();
}

int16_t TTextTable::loadFieldsFromFile() {
    if (!openFlag_) return -1;
    if (file_.seek(headerLength_) != 0 || fillWindow() != 0 || findNextRecord() != 0) return -1;
    scanPos_ = firstFieldStart();
    const int end = recordEnd_;
    if (endsInCarriageReturn()) --recordEnd_;
    char name[32];
    for (int k = 1; scanPos_ < recordEnd_ && k <= kMaxFields; ++k) {
        int start;
        nextField(start, k - 1);
        std::snprintf(name, sizeof name, "Field %d", k);
        addField(name, ftStrVar, 0, 0, nullptr);
    }
    recordEnd_ = end;
    parseCurrentRecord();
    if (namesRow_ && namesRowOnInput(fileType_)) {
        // The first record names the fields (a name left empty keeps its number), and
        // the data starts after it.
        for (TTableField* f : fields_) {
            const char* text = f->valueText();
            while (*text == ' ') ++text;
            if (*text) f->setLongName(text);
        }
        skipNamesRow();
    }
    return 0;
}

void TTextTable::skipNamesRow() {
    if (!hasRecord_) return;
    const int64_t next = windowPos_ + recordEnd_ + (recordTerminated_ ? recordDelimiterLength_ : 0);
    headerLength_ = int32_t(std::min<int64_t>(next, INT32_MAX));
    namesRowSkipped_ = true;
}

// ---- reading

int16_t TTextTable::loadWindowAt(int64_t offset) {
    if (file_.seek(offset) != 0) {
        setReadError(file_.errorText());
        return -1;
    }
    size_t n = file_.read(recordBuffer_, size_t(windowFill_));
    if (file_.failed()) {
        setReadError(file_.errorText());
        n = 0;
    }
    windowPos_ = offset;
    sampleLength_ = int32_t(n);
    windowAtEnd_ = true;
    if (n == size_t(windowFill_)) {
        // One byte more tells whether the file goes on past the bytes read.
        uint8_t next;
        windowAtEnd_ = file_.read(&next, 1) == 0;
        file_.seek(offset + int64_t(n));
    }
    return n > 0 ? 0 : -1;
}

int16_t TTextTable::fillWindow() {
    int16_t result = loadWindowAt(file_.tell());
    hasRecord_ = false;
    recordTerminated_ = false;
    recordStart_ = recordEnd_ = scanPos_ = 0;
    return result;
}

void TTextTable::failOversizeRecord(int64_t offset, bool endingThere) {
    // Where the record is, in bytes from 1, and why it is refused: its delimiter lies
    // farther than the window reaches.
    char text[sizeof readError_];
    std::snprintf(text, sizeof text,
                  "Size of record exceeds buffer length: the record %s byte %s of %s has no record delimiter "
                  "within %s bytes",
                  endingThere ? "ending at" : "starting at", groupedNumber(offset + 1).c_str(), fileName_.c_str(),
                  groupedNumber(kWindowSize).c_str());
    // The run reports it as the reason reading stopped; met again at the same place (a
    // first pass, then the run) it is the same failure, said once.
    if (offset != oversizeAt_ || lastErrorMessage().empty()) fail(TTableError::corrupt, "%s", text);
    oversizeAt_ = offset;
    setReadError(text);
}

int16_t TTextTable::findNextRecord() {
    int start;
    if (!hasRecord_)
        start = 0;
    else if (!recordTerminated_)
        return -1;  // the last record of the file had no delimiter
    else
        start = recordEnd_ + recordDelimiterLength_;
    // A record that follows the current one starts exactly there: noted every few KiB,
    // so reading back never searches far more than that from a known start.
    if (hasRecord_ && windowPos_ + start >= nextCheckpointAt_) {
        noteRecordStart(windowPos_ + start);
        nextCheckpointAt_ = windowPos_ + start + kCheckpointSpacing;
    }
    const int64_t savedWindow = windowPos_;
    bool moved = false;
    for (;;) {
        const int n = sampleLength_;
        int end = start < n ? findRecordDelimiterFrom(start) : -1;
        if (end >= 0) {
            hasRecord_ = true;
            recordTerminated_ = true;
            recordStart_ = scanPos_ = start;
            recordEnd_ = end;
            return 0;
        }
        if (!windowAtEnd_) {
            if (start == 0 && windowFill_ < kWindowSize) {
                // A record longer than the bytes read: more at once, up to the whole window.
                windowFill_ = std::min(2 * windowFill_, int(kWindowSize));
                moved = true;
                if (loadWindowAt(windowPos_) == 0) continue;
            } else if (start == 0) {
                failOversizeRecord(windowPos_, false);
            } else {
                // Refill from the start of the record being searched and search again.
                moved = true;
                if (loadWindowAt(windowPos_ + start) == 0) {
                    noteRecordStart(windowPos_);
                    start = 0;
                    continue;
                }
            }
        } else if (start < n && tailIsRecord(start, n)) {
            // The bytes after the last delimiter are the last record, delimiter or not.
            hasRecord_ = true;
            recordTerminated_ = false;
            recordStart_ = scanPos_ = start;
            recordEnd_ = n;
            return 0;
        }
        // No further record: the current one stays current, in its own window.
        if (moved && loadWindowAt(savedWindow) != 0) hasRecord_ = false;
        return -1;
    }
}

bool TTextTable::tailIsRecord(int from, int to) {
    // A DOS end-of-file byte after the last delimiter is no record.
    return !(to - from == 1 && recordBuffer_[from] == kDosEndOfFile);
}

int TTextTable::findRecordDelimiterFrom(int from) {
    const int n = sampleLength_;
    for (int p = from; p < n;) {
        int hit = scanForRecordDelimiter(p, n - p);
        if (hit < 0) return -1;
        if (isRecordDelimiterAt(hit)) return hit;
        p = hit + 1;
    }
    return -1;
}

int TTextTable::scanForRecordDelimiter(int from, int count) {
    if (recordDelimiterLength_ <= 0 || from < 0 || count <= 0) return -1;
    count = std::min(count, int(sampleLength_) - from);
    if (count <= 0) return -1;
    const void* hit = std::memchr(recordBuffer_ + from, recordDelimiter_[0], size_t(count));
    return hit ? int(static_cast<const uint8_t*>(hit) - recordBuffer_) : -1;
}

int TTextTable::scanBackForRecordDelimiter(int from, int count) {
    if (recordDelimiterLength_ <= 0) return -1;
    from = std::min(from, int(sampleLength_) - 1);
    for (int p = from; p >= 0 && count > 0; --p, --count)
        if (recordBuffer_[p] == recordDelimiter_[0]) return p;
    return -1;
}

int16_t TTextTable::isRecordDelimiterAt(int position) {
    const int length = recordDelimiterLength_;
    if (length <= 0 || position < 0 || position + length > sampleLength_) return 0;
    return std::memcmp(recordBuffer_ + position, recordDelimiter_, size_t(length)) == 0;
}

int16_t TTextTable::isFieldDelimiterAt(int position) {
    const int length = fieldDelimiterLength_;
    if (length <= 0 || position < 0 || position + length > sampleLength_) return 0;
    return std::memcmp(recordBuffer_ + position, fieldDelimiter_, size_t(length)) == 0;
}

int TTextTable::findFieldDelimiterFrom(int from) {
    const int length = fieldDelimiterLength_;
    if (length <= 0) return recordEnd_;
    for (int p = from; p + length <= recordEnd_;) {
        const void* hit = std::memchr(recordBuffer_ + p, fieldDelimiter_[0], size_t(recordEnd_ - p));
        if (!hit) break;
        p = int(static_cast<const uint8_t*>(hit) - recordBuffer_);
        if (p + length <= recordEnd_ && isFieldDelimiterAt(p)) return p;
        ++p;
    }
    return recordEnd_;
}

int TTextTable::nextField(int& fieldStart, int index) {
    stepOverFieldDelimiter(index);
    fieldStart = scanPos_;
    scanPos_ = findFieldDelimiterFrom(scanPos_);
    return scanPos_ - fieldStart;
}

void TTextTable::parseRecord() {
    scanPos_ = firstFieldStart();
    bool ended = false;  // the record ended before field i: no delimiter led to it
    for (int i = 0; i < fieldCount(); ++i) {
        ended = ended || (i > 0 && scanPos_ >= recordEnd_);
        int start;
        int length = nextField(start, i);
        TTableField* f = fields_[size_t(i)];
        if (length > kMaxTextValueLength)  // the field it feeds reports it
            f->converter()->noteCut(length, kMaxTextValueLength);
        f->setTextPiece(recordBuffer_ + start, std::min(length, kMaxTextValueLength), namesRow_);
    }
    if (ended) noteFewerValues();
    if (scanPos_ < recordEnd_) notePiecesPastFields();
}

void TTextTable::notePiecesPastFields() {
    // Split as the fields are, so that a quoted piece holding only delimiters or quotes
    // counts as the value it is.
    const int saved = scanPos_;
    auto blank = [this](int p) { return recordBuffer_[p] == ' ' || recordBuffer_[p] == '\r'; };
    for (int index = fieldCount(); scanPos_ < recordEnd_; ++index) {
        const int before = scanPos_;
        int start;
        const int length = nextField(start, index);
        int end = start + length;
        while (start < end && blank(start)) ++start;
        while (end > start && blank(end - 1)) --end;
        if (end - start >= 2 && recordBuffer_[start] == '"' && recordBuffer_[end - 1] == '"') {
            ++start, --end;
            while (start < end && blank(start)) ++start;
            while (end > start && blank(end - 1)) --end;
        }
        if (end > start) {
            noteValuesPastFields();
            break;
        }
        if (scanPos_ <= before) break;  // no delimiter moves the scan on
    }
    scanPos_ = saved;
}

int TTextTable::findDelimiterBefore(int position) {
    const int length = recordDelimiterLength_;
    position = std::min(position, int(sampleLength_) - 1);
    for (int p = position; p >= 0;) {
        int hit = scanBackForRecordDelimiter(p, p + 1);
        if (hit < 0) return -1;
        if (hit + length - 1 <= position && isRecordDelimiterAt(hit)) return hit;
        p = hit - 1;
    }
    return -1;
}

int16_t TTextTable::moveToPreviousRecord() {
    const int length = recordDelimiterLength_;
    if (!hasRecord_ || length <= 0) return -1;
    const int64_t current = windowPos_ + recordStart_;
    if (current <= headerLength_) return -1;
    if (!backwardSearchIsExact()) return rescanForwardTo(checkpointBefore(current), current);
    // Every record but the first follows the delimiter that ends the one before it.
    const int64_t previousEnd = current - length;
    int64_t earliest = std::max<int64_t>(headerLength_, current - windowFill_);
    if (previousEnd < windowPos_ || current > windowPos_ + sampleLength_) {
        if (loadWindowAt(earliest) != 0) return restoreRecordAt(current), -1;
    }
    int start;
    for (;;) {
        int end = int(previousEnd - windowPos_);
        int q = findDelimiterBefore(end - 1);
        if (q >= 0) {
            start = q + length;
            break;
        }
        if (windowPos_ <= headerLength_) {
            start = 0;  // the search has reached the first record
            break;
        }
        if (earliest < windowPos_) {
            // An earlier window that ends just after the previous record's delimiter.
            if (loadWindowAt(earliest) != 0) return restoreRecordAt(current), -1;
            continue;
        }
        if (windowFill_ < kWindowSize) {
            // The previous record is longer than the bytes read: more at once.
            windowFill_ = std::min(2 * windowFill_, int(kWindowSize));
            earliest = std::max<int64_t>(headerLength_, current - windowFill_);
            if (loadWindowAt(earliest) != 0) return restoreRecordAt(current), -1;
            continue;
        }
        failOversizeRecord(previousEnd - 1, true);
        restoreRecordAt(current);
        return -1;
    }
    const int end = int(previousEnd - windowPos_);
    // The forward search decides what a record is; a candidate it would split otherwise
    // (a record delimiter inside quotes, for example) is found again from the first record.
    if (findRecordDelimiterFrom(start) != end) return rescanForwardTo(checkpointBefore(current), current);
    hasRecord_ = true;
    recordTerminated_ = true;
    recordStart_ = scanPos_ = start;
    recordEnd_ = end;
    return 0;
}

bool TTextTable::backwardSearchIsExact() const {
    // A delimiter that can overlap itself ("##" in "###") is found at different places
    // searching forwards and backwards.
    const int length = recordDelimiterLength_;
    for (int k = 1; k < length; ++k)
        if (std::memcmp(recordDelimiter_, recordDelimiter_ + length - k, size_t(k)) == 0) return false;
    return true;
}

void TTextTable::forgetCheckpoints() {
    checkpointCount_ = 0;
    checkpointStride_ = 1;
    nextCheckpointAt_ = 0;
    refills_ = 0;
}

void TTextTable::noteRecordStart(int64_t offset) {
    if (offset <= headerLength_ || (checkpointCount_ > 0 && offset <= checkpoints_[checkpointCount_ - 1])) return;
    if (++refills_ % checkpointStride_ != 0) return;
    if (checkpointCount_ == kCheckpoints) {
        // Keep every other one: the memory stays fixed, the distance between them doubles.
        for (int i = 0; i < kCheckpoints / 2; ++i) checkpoints_[i] = checkpoints_[2 * i + 1];
        checkpointCount_ = kCheckpoints / 2;
        checkpointStride_ *= 2;
    }
    checkpoints_[checkpointCount_++] = offset;
}

int64_t TTextTable::checkpointBefore(int64_t offset) const {
    const int64_t* end = checkpoints_ + checkpointCount_;
    const int64_t* it = std::lower_bound(checkpoints_, end, offset);
    // A start noted before the header length changed is no record start any more.
    return it == checkpoints_ || *(it - 1) < headerLength_ ? headerLength_ : *(it - 1);
}

int16_t TTextTable::rescanForwardTo(int64_t from, int64_t target) {
    if (from < target && loadWindowAt(from) == 0) {
        hasRecord_ = false;
        while (findNextRecord() == 0) {
            if (!recordTerminated_) break;
            int64_t next = windowPos_ + recordEnd_ + recordDelimiterLength_;
            if (next == target) return 0;
            if (next > target) break;
        }
    }
    restoreRecordAt(target);
    return -1;
}

void TTextTable::restoreRecordAt(int64_t offset) {
    // The fields still point into the window: read the record there again.
    hasRecord_ = false;
    if (loadWindowAt(offset) == 0 && findNextRecord() == 0) parseCurrentRecord();
}

int16_t TTextTable::readFirst() {
    if (!openFlag_) return -1;
    clearReadStatus();
    rangeStop_ = -1;
    if (rangeStart_ >= 0) {
        // A part of the file: its first record starts there.
        if (file_.seek(rangeStart_) != 0 || fillWindow() != 0) return -1;
        return readNext();
    }
    if (namesRow_ && side_ == TSide::input && namesRowOnInput(fileType_) && headerLength_ == 0) {
        // A definition loaded with the names row: its first record is passed over.
        if (file_.seek(0) != 0 || fillWindow() != 0 || findNextRecord() != 0) return -1;
        skipNamesRow();
    }
    if (file_.seek(headerLength_) != 0 || fillWindow() != 0) return -1;
    return readNext();
}

bool TTextTable::firstRecordOffset(int64_t& offset) const {
    if (!openFlag_ || side_ != TSide::input || rangeStart_ >= 0 || rangeEnd_ >= 0) return false;
    if (namesRow_ && namesRowOnInput(fileType_) && headerLength_ == 0) return false;
    offset = headerLength_;
    return true;
}

int16_t TTextTable::readNext() {
    if (!openFlag_ || findNextRecord() != 0) return -1;
    if (rangeEnd_ >= 0 && recordOffset() >= rangeEnd_) {
        rangeStop_ = recordOffset();  // the next part's first record: not this part's
        return -1;
    }
    parseCurrentRecord();
    return 0;
}

int16_t TTextTable::readPrevious() {
    if (!openFlag_ || moveToPreviousRecord() != 0) return -1;
    parseCurrentRecord();
    return 0;
}

bool TTextTable::endsInCarriageReturn() const {
    return dropCarriageReturn_ && recordTerminated_ && recordEnd_ > recordStart_ &&
           recordBuffer_[recordEnd_ - 1] == '\r';
}

void TTextTable::parseCurrentRecord() {
    if (!endsInCarriageReturn()) {
        parseRecord();
        return;
    }
    // The fields end before the CR; the LF position stays the record end for the search.
    const int end = recordEnd_;
    --recordEnd_;
    parseRecord();
    recordEnd_ = end;
}

int16_t TTextTable::loadSample() {
    return readFirst();
}
int32_t TTextTable::sampleLength() const {
    return 0;
}
void TTextTable::setHeaderLength(int32_t) {}

// ---- writing

int TTextTable::fieldText(TTableField* field, const uint8_t*& text) {
    text = field->valueBuffer();
    return text ? field->valueLength() : 0;
}

void TTextTable::writeFieldText(TTableField* field) {
    const uint8_t* text;
    int length = fieldText(field, text);
    if (length > 0) file_.write(text, size_t(length));
}

int16_t TTextTable::writeRecord() {
    if (!openFlag_) return -1;
    if (!recordPassesFilters()) return kFilteredOut;
    // Delimiters are a byte or two: put byte by byte rather than through a copy call.
    auto writeDelimiter = [this](const uint8_t* bytes, int count) {
        for (int k = 0; k < count; ++k) file_.put(bytes[k]);
    };
    bool first = true;
    for (TTableField* f : fields_) {
        if (!f->isUsed()) continue;
        if (!first) writeDelimiter(fieldDelimiter_, fieldDelimiterLength_);
        first = false;
        writeFieldText(f);
    }
    writeDelimiter(recordDelimiter_, recordDelimiterLength_);
    return file_.writeFailed() ? -1 : 0;
}

// ---- parts of the file

namespace {
bool isWordPerfect(int16_t type) {
    return type == fileWp50 || type == fileWp51 || type == fileWpTab;
}
}  // namespace

bool TTextTable::appendsIndependentRecords() const {
    return side_ == TSide::output && !isWordPerfect(fileType_);
}

int16_t TTextTable::setByteRange(int64_t start, int64_t end) {
    if (isWordPerfect(fileType_) && (start >= 0 || end >= 0)) return -1;
    rangeStart_ = start;
    rangeEnd_ = end;
    rangeStop_ = -1;
    return 0;
}

int64_t TTextTable::recordStartAfter(int64_t offset) {
    const int n = recordDelimiterLength_;
    if (!openFlag_ || n <= 0 || offset < 0 || isWordPerfect(fileType_)) return -1;
    const int64_t saved = file_.tell();
    uint8_t chunk[16384];
    int64_t at = offset;
    int64_t found = -1;
    for (;;) {
        if (file_.seek(at) != 0) break;
        const size_t got = file_.read(chunk, sizeof chunk);
        if (got < size_t(n)) break;
        for (size_t i = 0; i + size_t(n) <= got; ++i)
            if (chunk[i] == recordDelimiter_[0] && std::memcmp(chunk + i, recordDelimiter_, size_t(n)) == 0) {
                found = at + int64_t(i) + n;
                break;
            }
        if (found >= 0 || got < sizeof chunk) break;
        at += int64_t(got) - (n - 1);  // a delimiter across the chunks' seam is found in the next
    }
    file_.clearError();
    file_.seek(saved);
    return found;
}

// ---- delimiters and the definition file

void TTextTable::storeRecordDelimiter(const uint8_t* bytes, int count) {
    count = clampDelimiterLength(count);
    if (count > 0) std::memcpy(declaredRecordDelimiter_, bytes, size_t(count));
    declaredRecordDelimiterLength_ = int16_t(count);
    useDeclaredRecordDelimiter();
}

void TTextTable::useDeclaredRecordDelimiter() {
    std::memcpy(recordDelimiter_, declaredRecordDelimiter_, sizeof recordDelimiter_);
    recordDelimiterLength_ = declaredRecordDelimiterLength_;
    dropCarriageReturn_ = side_ == TSide::input && recordDelimiterLength_ == 2 && recordDelimiter_[0] == '\r' &&
                          recordDelimiter_[1] == '\n';
    if (dropCarriageReturn_) {
        recordDelimiter_[0] = '\n';
        recordDelimiter_[1] = 0;
        recordDelimiterLength_ = 1;
    }
}

void TTextTable::storeFieldDelimiter(const uint8_t* bytes, int count) {
    count = clampDelimiterLength(count);
    if (count > 0) std::memcpy(fieldDelimiter_, bytes, size_t(count));
    fieldDelimiterLength_ = int16_t(count);
}

void TTextTable::setFieldDelimiter(const uint8_t* bytes, int16_t count) {
    storeFieldDelimiter(bytes, count);
}
void TTextTable::setRecordDelimiter(const uint8_t* bytes, int16_t count) {
    storeRecordDelimiter(bytes, count);
}

int16_t TTextTable::writeDriverSection(TDataFile& file) {
    uint8_t section[68];
    std::memcpy(section, declaredRecordDelimiter_, 32);
    putU16(section + 32, uint16_t(declaredRecordDelimiterLength_));
    std::memcpy(section + 34, fieldDelimiter_, 32);
    putU16(section + 66, uint16_t(fieldDelimiterLength_));
    return file.write(section, sizeof section) == sizeof section ? 0 : -1;
}

int16_t TTextTable::readDriverSection(TDataFile& file) {
    uint8_t section[68];
    if (file.read(section, sizeof section) != sizeof section) return -1;
    int16_t recordLength = int16_t(getU16(section + 32)), fieldLength = int16_t(getU16(section + 66));
    if (recordLength < 0 || recordLength > kMaxDelimiterLength || fieldLength < 0 ||
        fieldLength > kMaxDelimiterLength) {
        setDefinitionError("delimiter lengths %d and %d are outside 0 to %d", recordLength, fieldLength,
                           kMaxDelimiterLength);
        return -1;
    }
    // All 32 bytes are kept, as the table held them when it was saved.
    std::memcpy(declaredRecordDelimiter_, section, 32);
    declaredRecordDelimiterLength_ = recordLength;
    useDeclaredRecordDelimiter();
    std::memcpy(fieldDelimiter_, section + 34, 32);
    fieldDelimiterLength_ = fieldLength;
    return 0;
}
