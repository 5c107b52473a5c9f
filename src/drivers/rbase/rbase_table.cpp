// TRBaseTable: the schema read on open and written on create, records followed along
// their chain (every position checked before it is used) and appended without seeking.
#include "drivers/rbase/rbase_table.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "drivers/rbase/rbase_names.h"
#include "drivers/rbase/rbase_type_lists.h"
#include "types/byte_order.h"
#include "types/field_types.h"
#include "types/value_converter.h"

using namespace rbase;

namespace {

constexpr const char* kDefaultTableName = "CONVERT";
constexpr int kMaxTextLength = 254;  // the longest even text a field of at most 255 bytes holds

// A column name: at most 8 characters, spaces made "_" (the case is kept).
void columnName(const char* name, char out[9]) {
    size_t n = name ? strnlen(name, 8) : 0;
    for (size_t i = 0; i < n; ++i) out[i] = name[i] == ' ' ? '_' : name[i];
    out[n] = 0;
}

int roundEven(int n) {
    return (n + 1) & ~1;
}

bool isNote(const TTableField* f) {
    return f->typeCode() == ftStrVar;
}

// The last component of a path (after "/", "\" or a drive colon).
const char* lastComponent(const std::string& name) {
    size_t cut = name.find_last_of("/\\:");
    return name.c_str() + (cut == std::string::npos ? 0 : cut + 1);
}

}  // namespace

TRBaseTable::TRBaseTable(const char* fileName, const char* tableName, TSide side) : TTable(fileName, side) {
    setFormat(kRbaseFormat);
    layoutCursor_ = kRecordHeaderSize;
    maxFieldNameLength_ = 8;
    std::string name = fileName_, table;
    if (tableName && *tableName) {
        table = tableName;
    } else if (side == TSide::output) {
        std::string database;
        if (rbaseSplitTableName(name, database, table)) name = database;
        // "NEWDB:" names no table either.
        if (table.empty()) table = kDefaultTableName;
    }
    std::snprintf(tableName_, sizeof tableName_, "%.8s", table.c_str());
    setDatabaseName(name);
    catalog_ = this;
}

void TRBaseTable::chooseTable(const char* name) {
    std::snprintf(tableName_, sizeof tableName_, "%.8s", name ? name : "");
}

void TRBaseTable::setFileName(const char* text) {
    std::string name = text ? text : "";
    // An output named "PATH/DB:TABLE" later (run --output) chooses its table as the
    // constructor's name does.
    std::string database, table;
    if (side_ == TSide::output && rbaseSplitTableName(name, database, table)) {
        name = database;
        std::snprintf(tableName_, sizeof tableName_, "%.8s", table.empty() ? kDefaultTableName : table.c_str());
    }
    setDatabaseName(name);
}

void TRBaseTable::setDatabaseName(const std::string& name) {
    schemaFileName_ = rbaseSchemaFileName(name);
    fileName_ = rbaseDataFileName(name);
}

int16_t TRBaseTable::failOpen(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(openError_, sizeof openError_, format, args);
    va_end(args);
    file_.close();
    schema_.close();
    openFlag_ = 0;
    return -1;
}

int16_t TRBaseTable::open() {
    if (openFlag_) return -1;
    openError_[0] = 0;
    noSuchTable_ = false;
    clearReadStatus();
    // Reading and writing as the format asks; a read-only database is still read.
    if (file_.open(fileName_.c_str(), TDataFile::Mode::update) != 0 &&
        file_.open(fileName_.c_str(), TDataFile::Mode::read) != 0)
        return failOpen("%s: %s", fileName_.c_str(), file_.errorText());
    if (schema_.open(schemaFileName_.c_str(), TDataFile::Mode::read) != 0)
        return failOpen("%s: %s", schemaFileName_.c_str(), schema_.errorText());
    openFlag_ = 1;
    current_ = 0;
    if (side_ == TSide::output) return 0;

    uint8_t head[kHeaderSize];
    THeader header;
    if (!parseHeader(head, schema_.read(head, sizeof head), header))
        return failOpen("%s is too short for a schema header", schemaFileName_.c_str());
    columnDirectory_ = header.columnDirectory;
    // The first entry whose name begins with the table name; an entry of exactly that
    // name wins, so "CUST" never opens a "CUSTOMER" listed before it.
    bool found = false;
    uint8_t entry[kTableEntrySize];
    for (int i = 0; i < header.tableCount && header.tableDirectory >= 0; ++i) {
        if (schema_.seek(header.tableDirectory + int64_t(i) * kTableEntrySize) != 0 ||
            schema_.read(entry, sizeof entry) != sizeof entry)
            break;
        bool exact;
        if (!tableNameMatches(entry, tableName_, exact)) continue;
        if (!found || exact) std::memcpy(tableEntry_, entry, sizeof entry);
        found = true;
        if (exact) break;
    }
    noSuchTable_ = !found;
    if (!found) return failOpen("the database %s has no table %s", schemaFileName_.c_str(), tableName_);
    int32_t first = TTableEntry::firstRecord(tableEntry_);
    headerLength_ = first > 0 ? first - 1 : 0;
    dataSize_ = file_.size();
    return 0;
}

int16_t TRBaseTable::flushPending() {
    if (pendingLength_ == 0) return 0;
    size_t n = size_t(pendingLength_);
    pendingLength_ = 0;
    dataEnd_ += int64_t(n);
    return file_.write(records_[pending_], n) == n ? 0 : -1;
}

int16_t TRBaseTable::close() {
    if (!openFlag_) return 0;
    int16_t result = 0;
    if (side_ == TSide::output && flushPending() != 0) result = -1;
    if (recordsWritten_) {
        uint8_t head[kHeaderSize];
        THeader header;
        if (schema_.seek(0) == 0 && parseHeader(head, schema_.read(head, sizeof head), header)) {
            putU32(head + 42, uint32_t(file_.size()));
            putU32(head + 46, 0);
            schema_.seek(0);
            schema_.write(head, sizeof head);
            if (header.tableDirectory >= 0 && schema_.seek(header.tableDirectory) == 0)
                schema_.write(tableEntry_, sizeof tableEntry_);
        } else {
            result = -1;
            noteFileFailure(schemaFileName_, schema_.errorText());
        }
    }
    if (file_.isOpen() && file_.close() != 0) result = -1;
    // The data file's failure is the table's own; the schema's is named apart.
    if (schema_.isOpen() && schema_.close() != 0) {
        if (result == 0) noteFileFailure(schemaFileName_, schema_.errorText());
        result = -1;
    }
    if (refused_ > 1)
        notice("%d records were not written to %s: they did not fit in an R:BASE record", int(refused_),
               fileName_.c_str());
    refused_ = 0;
    fullSaid_ = false;
    recordsWritten_ = 0;
    openFlag_ = 0;
    current_ = 0;
    return result;
}

int16_t TRBaseTable::verifyFile() {
    return 0;
}
int16_t TRBaseTable::describesOwnFields() {
    return 1;
}

int16_t TRBaseTable::loadFieldsFromFile() {
    if (!openFlag_ || columnDirectory_ < 0) return -1;
    int first = TTableEntry::firstColumn(tableEntry_);
    int64_t skip = first > 1 ? first - 1 : 0;
    int count = TTableEntry::columnCount(tableEntry_);
    uint8_t entry[kColumnEntrySize];
    for (int k = 0; k < count; ++k) {
        if (schema_.seek(columnDirectory_ + (skip + k) * kColumnEntrySize) != 0 ||
            schema_.read(entry, sizeof entry) != sizeof entry) {
            return fail(TTableError::corrupt, "The schema %s ends inside the columns of table %s",
                        schemaFileName_.c_str(), tableName_);
        }
        TColumn column;
        parseColumn(entry, column);
        int16_t code = typeCodeOfColumn(column.type);
        if (code == 0) continue;
        int16_t length = 0;
        switch (code) {
            case ftStrPadded:
                if (column.textLength > kMaxTextLength) {
                    return fail(TTableError::notStorable,
                                "Column %s of table %s holds texts of %d characters; at most %d can be read",
                                column.name, tableName_, int(column.textLength), kMaxTextLength);
                }
                length = column.textLength;
                break;
            case ftCurrency:
            case ftDouble:
                length = 8;
                break;
            case ftStrVar:
                length = 0;
                break;
            default:
                length = 4;
                break;
        }
        if (addField(column.name, code, length, 0, nullptr) != 0) {
            return fail(TTableError::notStorable, "The columns of table %s do not fit in the %d-byte record buffer",
                        tableName_, kRecordSize);
        }
    }
    return 0;
}

int16_t TRBaseTable::addField(const char* name, int16_t typeCode, int32_t length, int16_t decimals,
                              TConverterPtr converter) {
    char stored[9];
    columnName(name, stored);
    TFieldMapping m = mapRbaseField(typeCode, length, decimals);
    int16_t used = m.length < 0 ? int16_t(0) : m.length;
    if (m.code == ftStrPadded && used > kMaxTextLength) used = kMaxTextLength;
    if (m.code == ftStrVar) used = 4;  // the fixed part: where the note text lies, and its length
    // An input field takes the room its column has in the file's records.
    int slot = side_ == TSide::input ? fileSlot(m.code, used) : used;
    if (layoutCursor_ + slot > kRecordSize) return -1;
    TTableField* f = appendField(stored, converter, m.code, recordBuffer_ + layoutCursor_, used, m.decimals);
    copyMnemonicFromTypeList(f);
    layoutCursor_ += slot;
    recordLength_ += slot;
    return 0;
}

int16_t TRBaseTable::setField(int index, const char* name, int16_t typeCode, const char* mnemonic, int32_t length,
                              int16_t decimals, int baseMonth, int baseDay, int baseYear, const char* formatText,
                              const char* filterText) {
    char stored[9];
    columnName(name, stored);
    // The add-field mapping keeps texts even and at least 4 long, as the word positions
    // of the columns need.
    TFieldMapping m = mapRbaseField(typeCode, length, decimals);
    if (m.code == ftStrPadded && m.length > kMaxTextLength) m.length = kMaxTextLength;
    const TTypeListEntry* e = findInTypeList(typeList_, m.code);
    int16_t result = TTable::setField(index, stored, m.code, e ? e->mnemonic : mnemonic, m.length, m.decimals,
                                      baseMonth, baseDay, baseYear, formatText, filterText);
    // A change to or from a note moves the field's data between its value buffer and
    // the record even when its length stays 4.
    if (result == 0) layoutFields(0);
    return result;
}

int TRBaseTable::fileSlot(int16_t typeCode, int length) {
    if (typeCode == ftStrVar) return 4;
    if (typeCode == ftStrPadded && length < 4) length = 4;
    return roundEven(length);
}

int TRBaseTable::fileSlot(const TTableField* f) {
    return fileSlot(f->typeCode(), f->length());
}

int TRBaseTable::bufferSlot(const TTableField* f) const {
    if (side_ == TSide::input) return fileSlot(f);
    return isNote(f) ? 4 : f->length();
}

// Every field starts at the record header, so the layout is always made from the first
// field: a note's data is its value buffer (output) or its text (input), never a place
// to continue from. An input's fields all keep their place, since the record buffer
// holds the file's record as it is.
void TRBaseTable::layoutFields(int) {
    int offset = kRecordHeaderSize;
    for (TTableField* f : fields_) {
        if (side_ == TSide::output && !f->isUsed()) continue;
        int slot = bufferSlot(f);
        if (offset + slot > kRecordSize) {
            notice("Field %s does not fit in the %d-byte record and is not used", f->name(), kRecordSize);
            f->exclude();
            continue;
        }
        if (!isNote(f) || side_ == TSide::input) f->setData(recordBuffer_ + offset);
        offset += slot;
    }
    layoutCursor_ = offset;
    recordLength_ = offset - kRecordHeaderSize;
}

int16_t TRBaseTable::create() {
    if (openFlag_) close();
    // The data file name always ends in "2.RBF": nothing before it names no database.
    if (std::strlen(lastComponent(fileName_)) <= 5) {
        return fail(TTableError::cannotOpen, "Invalid Filename");
    }
    const int n = fieldCount();
    int total = 0, notes = 0;
    for (const TTableField* f : fields_) {
        total += fileSlot(f);
        if (isNote(f)) ++notes;
    }
    if (total > kMaxDataLength) {
        return fail(TTableError::notStorable,
                    "The %d columns of table %s need %d bytes a record; an R:BASE record holds at most %d", n,
                    tableName_, total, kMaxDataLength);
    }
    TDataFile index;
    const std::string indexName = rbaseIndexFileName(fileName_);
    if (index.open(indexName.c_str(), TDataFile::Mode::create) != 0 || index.close() != 0) {
        noteFileFailure(indexName, index.errorText());
        return -1;
    }
    if (schema_.open(schemaFileName_.c_str(), TDataFile::Mode::create) != 0) {
        noteFileFailure(schemaFileName_, schema_.errorText());
        return -1;
    }

    uint8_t head[kHeaderSize];
    buildHeader(head, n);
    schema_.write(head, sizeof head);
    static const uint8_t zeros[960] = {};
    schema_.write(zeros, 81);
    schema_.write(zeros, 960);
    uint8_t settings[kSettingsSize];
    buildSettings(settings);
    schema_.write(settings, sizeof settings);

    buildTableEntry(tableEntry_, tableName_, n);
    // Known from the fields already, so a database that gets no records is complete too.
    putU16(tableEntry_ + 24, uint16_t(notes ? 0x800 + notes : total / 2));
    schema_.write(tableEntry_, sizeof tableEntry_);
    int word = 1;
    for (const TTableField* f : fields_) {
        char name[9];
        columnName(f->name(), name);
        uint8_t column[kColumnEntrySize];
        int16_t code = f->typeCode();
        buildColumn(column, name, int16_t(word), columnOfTypeCode(code), code == ftStrPadded ? f->length() : 1);
        schema_.write(column, sizeof column);
        word += fileSlot(f) / 2;
    }
    if (file_.open(fileName_.c_str(), TDataFile::Mode::create) != 0) {
        schema_.close();
        return -1;
    }
    openFlag_ = 1;
    recordsWritten_ = 0;
    pendingLength_ = 0;
    dataEnd_ = 0;
    refused_ = 0;
    current_ = 0;
    return 0;
}

// The record is built apart from the record buffer: the buffer's values stay as the
// converters left them (a field filled once before the run keeps its day number), and
// every column gets its bytes, also one that is not in use.
int16_t TRBaseTable::prepareRecord(uint8_t* out, int& dataLength) {
    uint8_t* data = out + kRecordHeaderSize;
    const uint8_t* bufferEnd = recordBuffer_ + kRecordSize;
    int length = 0;
    for (const TTableField* f : fields_) {
        int slot = fileSlot(f);
        uint8_t* dst = data + length;
        length += slot;
        if (isNote(f)) continue;  // its fixed part is made below, after all fixed parts
        int16_t code = f->typeCode();
        const uint8_t* src = f->data();
        int n = f->length();
        if (f->isUsed() && src && src >= recordBuffer_ && src + n <= bufferEnd) {
            std::memcpy(dst, src, size_t(n));
            std::memset(dst + n, code == ftStrPadded ? ' ' : 0, size_t(slot - n));
            if (code == ftDateLong) putU32(dst, getU32(dst) + uint32_t(kDateOffset));
        } else {
            // A column without a value: blanks, the date of day 0, or zeros.
            std::memset(dst, code == ftStrPadded ? ' ' : 0, size_t(slot));
            if (code == ftDateLong && slot >= 4) putU32(dst, uint32_t(kDateOffset));
        }
    }
    auto noteLength = [](const TTableField* f) {
        const uint8_t* value = f->isUsed() ? f->valueBuffer() : nullptr;
        return value ? int(strnlen(reinterpret_cast<const char*>(value), size_t(f->valueRoom()) + 1)) : 0;
    };
    auto noteRoom = [](int n) { return roundEven(n < 4 ? 4 : n); };
    // What the notes take when each is cut to at most cap characters.
    auto notesRoom = [&](int cap) {
        int64_t sum = 0;
        for (const TTableField* f : fields_)
            if (isNote(f)) sum += noteRoom(std::min(noteLength(f), cap));
        return sum;
    };
    // Notes share the room the fixed parts leave. When they do not all fit whole, each is cut
    // to one longest length, the largest that fits: short notes stay whole, long ones give
    // way, and every cut is counted.
    int cap = kMaxDataLength;
    if (notesRoom(cap) > kMaxDataLength - length) {
        int lo = 4, hi = kMaxDataLength;
        while (lo < hi) {
            const int mid = (lo + hi + 1) / 2;
            if (notesRoom(mid) <= kMaxDataLength - length)
                lo = mid;
            else
                hi = mid - 1;
        }
        // Where even 4 characters each do not fit, nothing is cut: the record is refused below.
        if (notesRoom(lo) <= kMaxDataLength - length) cap = lo;
    }
    int fixed = 0;
    for (const TTableField* f : fields_) {
        uint8_t* part = data + fixed;
        fixed += fileSlot(f);
        if (!isNote(f)) continue;
        const uint8_t* value = f->isUsed() ? f->valueBuffer() : nullptr;
        const char* text = value ? reinterpret_cast<const char*>(value) : "";
        int n = noteLength(f);
        // A note's text is read back up to its first zero byte, so one inside ends it here.
        if (value && f->valueLength() > n) f->converter()->noteLoss(TValueLossKind::nulInText);
        if (n > cap) {
            f->converter()->noteWrittenCut(n, cap);
            n = cap;
        }
        int stored = n < 4 ? 4 : n;
        int room = roundEven(stored);
        if (length + room > kMaxDataLength) {
            if (refused_++ == 0)
                notice(
                    "Record %d of %s is not written: the note in field %s does not fit in the %d "
                    "bytes of "
                    "an R:BASE record",
                    int(TTableEntry::recordCount(tableEntry_) + refused_), fileName_.c_str(), f->name(),
                    kMaxDataLength);
            return -1;
        }
        putU16(part, uint16_t(length / 2 + 1));
        putU16(part + 2, uint16_t(stored));
        // The text is zero-padded to its stored length and to the even end.
        std::memcpy(data + length, text, size_t(n));
        std::memset(data + length + n, 0, size_t(room - n));
        length += room;
    }
    dataLength = length;
    return 0;
}

int16_t TRBaseTable::writeRecord() {
    if (!openFlag_ || side_ != TSide::output) return -1;
    if (!recordPassesFilters()) return kFilteredOut;
    uint8_t* out = records_[1 - pending_];
    int dataLength = 0;
    if (prepareRecord(out, dataLength) != 0) return -1;
    int64_t position = dataEnd_ + pendingLength_ + 1;
    // Positions are 32-bit in the format.
    if (position + kRecordHeaderSize + dataLength > INT32_MAX) {
        // Not a record that did not fit: the close must not count it as one.
        if (!fullSaid_)
            fail(TTableError::full, "%s is full: an R:BASE data file holds at most 2 GB", fileName_.c_str());
        fullSaid_ = true;
        return -1;
    }
    recordsWritten_ = 1;
    putU32(tableEntry_ + 28, uint32_t(TTableEntry::recordCount(tableEntry_) + 1));
    int32_t last = TTableEntry::lastRecord(tableEntry_);
    bool held = true;  // the record held back from the last call reached the file
    if (pendingLength_) {
        putU32(records_[pending_], uint32_t(position));  // the held record's next
        held = flushPending() == 0;
    }
    if (TTableEntry::firstRecord(tableEntry_) == 0 && last == 0) putU32(tableEntry_ + 32, uint32_t(position));
    putU32(out, 0);
    putU32(out + 4, uint32_t(last));
    putU16(out + 8, uint16_t(dataLength));
    putU32(tableEntry_ + 36, uint32_t(position));
    pending_ = 1 - pending_;
    pendingLength_ = kRecordHeaderSize + dataLength;
    return held ? 0 : -1;
}

int16_t TRBaseTable::chainError(const char* format, ...) {
    char text[sizeof readError_];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    setReadError(text);
    return -1;
}

int16_t TRBaseTable::readRecordAt(int64_t offset) {
    const long long position = (long long)(offset + 1);
    if (offset < 0 || offset + kRecordHeaderSize > dataSize_)
        return chainError("the record at position %lld lies past the end of the data file (%lld bytes)", position,
                          (long long)dataSize_);
    uint8_t head[kRecordHeaderSize];
    if (file_.seek(offset) != 0 || file_.read(head, sizeof head) != sizeof head) {
        if (file_.failed()) {
            setReadError(file_.errorText());
            file_.clearError();
            return -1;
        }
        return chainError("the data file ends inside the record at position %lld", position);
    }
    int dataLength = int16_t(getU16(head + 8));
    if (dataLength < 0 || dataLength > kMaxDataLength)
        return chainError("the record at position %lld holds %d data bytes; a record holds at most %d", position,
                          dataLength, kMaxDataLength);
    if (offset + kRecordHeaderSize + dataLength > dataSize_)
        return chainError("the record at position %lld runs past the end of the data file", position);
    if (file_.read(recordBuffer_ + kRecordHeaderSize, size_t(dataLength)) != size_t(dataLength)) {
        if (file_.failed()) {
            setReadError(file_.errorText());
            file_.clearError();
            return -1;
        }
        return chainError("the data file ends inside the record at position %lld", position);
    }
    std::memcpy(recordBuffer_, head, sizeof head);
    current_ = offset + 1;
    // A record shorter than the columns leaves the rest of them empty, not the last record's.
    int end = kRecordHeaderSize + dataLength;
    if (end < layoutCursor_) std::memset(recordBuffer_ + end, 0, size_t(layoutCursor_ - end));

    int at = kRecordHeaderSize;
    for (TTableField* f : fields_) {
        int slot = bufferSlot(f);
        uint8_t* part = recordBuffer_ + at;
        at += slot;
        if (at > kRecordSize) break;
        if (isNote(f)) {
            int word0 = getU16(part), word1 = int16_t(getU16(part + 2));
            if (word0 == 0 || word1 <= 0) {  // no note
                f->setData(part);
                f->setLength(0, 0);
                continue;
            }
            int start = word0 * 2 + 8;
            if (start < kRecordHeaderSize || start + word1 > end) {
                f->setData(part);
                f->setLength(0, 0);
                return chainError("the note of column %s in the record at position %lld lies outside the record",
                                  f->name(), position);
            }
            f->setData(recordBuffer_ + start);
            f->setLength(word1, 0);
        } else if (f->typeCode() == ftDateLong && slot >= 4) {
            putU32(part, getU32(part) - uint32_t(kDateOffset));
        }
    }
    return 0;
}

int16_t TRBaseTable::readFirst() {
    if (!openFlag_) return -1;
    clearReadStatus();
    current_ = 0;
    int32_t first = TTableEntry::firstRecord(tableEntry_), last = TTableEntry::lastRecord(tableEntry_);
    if (first <= 0 || last <= 0) return -1;
    if (side_ == TSide::output) flushPending();
    dataSize_ = file_.size();
    return readRecordAt(side_ == TSide::input ? int64_t(headerLength_) : int64_t(first) - 1);
}

// Positions must grow along the chain (and shrink going back): a chain that points
// backwards or at its own record would otherwise be followed for ever.
int16_t TRBaseTable::readNext() {
    if (!openFlag_ || current_ == 0) return -1;
    int32_t next = int32_t(getU32(recordBuffer_));
    if (next <= 1) return -1;
    if (next <= current_)
        return chainError("the record chain is broken: the record at position %lld names position %d as its next",
                          (long long)current_, int(next));
    return readRecordAt(int64_t(next) - 1);
}

int16_t TRBaseTable::readPrevious() {
    if (!openFlag_ || current_ == 0) return -1;
    int32_t previous = int32_t(getU32(recordBuffer_ + 4));
    if (previous <= 0) return -1;
    if (previous >= current_)
        return chainError(
            "the record chain is broken: the record at position %lld names position %d as its "
            "previous",
            (long long)current_, int(previous));
    return readRecordAt(int64_t(previous) - 1);
}

// A definition may give a field a stored length of its own (a note of 30, an odd
// text): the fields are laid out again so each lies where the records have it.
int16_t TRBaseTable::readDefinition(TDataFile& file, const TFieldList* sourceFields) {
    int16_t result = TTable::readDefinition(file, sourceFields);
    for (TTableField* f : fields_)
        if (f->typeCode() == ftStrPadded && f->length() > kMaxTextLength) f->setLength(kMaxTextLength, f->decimals());
    layoutFields(0);
    return result;
}

int16_t TRBaseTable::writeDriverSection(TDataFile& file) {
    uint8_t section[10] = {};
    std::memcpy(section, tableName_, strnlen(tableName_, 8));
    return file.write(section, sizeof section) == sizeof section ? 0 : -1;
}

int16_t TRBaseTable::readDriverSection(TDataFile& file) {
    uint8_t section[10];
    if (file.read(section, sizeof section) != sizeof section) return -1;
    size_t n = 0;
    while (n < 8 && section[n] != 0) ++n;
    std::memcpy(tableName_, section, n);
    tableName_[n] = 0;
    return 0;
}

std::vector<std::string> TRBaseTable::listTables(const char* fileName) {
    std::vector<std::string> names;
    TDataFile schema;
    if (schema.open(rbaseSchemaFileName(fileName ? fileName : "").c_str(), TDataFile::Mode::read) != 0) return names;
    uint8_t head[kHeaderSize];
    THeader header;
    if (!parseHeader(head, schema.read(head, sizeof head), header) || header.tableDirectory < 0) return names;
    uint8_t entry[kTableEntrySize];
    for (int i = 0; i < header.tableCount; ++i) {
        if (schema.seek(header.tableDirectory + int64_t(i) * kTableEntrySize) != 0 ||
            schema.read(entry, sizeof entry) != sizeof entry)
            break;
        names.push_back(TTableEntry::name(entry));
    }
    return names;
}
