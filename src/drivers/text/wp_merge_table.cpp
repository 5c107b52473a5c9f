// TWPMergeTable: WordPerfect 5.1 merge documents read through the text table's window,
// stepping over function codes as units, and written with the 66-byte file prefix.
#include "drivers/text/wp_merge_table.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>

#include "core/table_field.h"
#include "drivers/text/wp_charset.h"
#include "drivers/text/wp_codes.h"
#include "types/byte_order.h"
#include "types/field_types.h"
#include "types/formatted_text.h"

TWPMergeTable::TWPMergeTable(const char* fileName, TSide side) : TTextTable(fileName, side) {
    setFormat(kWp51Format);
    storeFieldDelimiter(kWpFieldDelimiter51, sizeof kWpFieldDelimiter51);
    // Only the first byte is ever compared: the word inside varies from record to record.
    uint8_t endOfRecord[11];
    wpEndOfRecord51(0, endOfRecord);
    storeRecordDelimiter(endOfRecord, 10);
}

// ---- opening

int16_t TWPMergeTable::open() {
    if (openFlag_) return -1;
    int failed;
    if (side_ == TSide::output) {
        failed = file_.open(fileName_.c_str(), TDataFile::Mode::create);
    } else {
        // An input is only read, so a file that allows no writing is still read.
        failed = file_.open(fileName_.c_str(), TDataFile::Mode::update) != 0 &&
                 file_.open(fileName_.c_str(), TDataFile::Mode::read) != 0;
    }
    if (failed) return -1;
    openFlag_ = 1;
    hasRecord_ = false;
    sampleLength_ = 0;
    windowPos_ = 0;
    namesOffset_ = -1;
    clearReadStatus();
    uint8_t header[kWpHeaderSize];
    size_t got = file_.read(header, sizeof header);
    TWpFileHeader h;
    wpDecodeHeader(header, got, h);
    headerLength_ = got >= 8 ? int32_t(std::min<uint32_t>(h.documentOffset, INT32_MAX)) : 0;
    protection_ = h.protection;
    headerValid_ = h.valid;
    // Field texts keep only ASCII and the extended characters, which they hold as UTF-8.
    if (side_ != TSide::output) setTextCodePage("UTF-8");
    // A table restored from a definition knows it has field names; its records still start
    // after them, whatever the file header says.
    if (hasFieldNames_ && side_ == TSide::input) locateFieldNames();
    return 0;
}

int16_t TWPMergeTable::verifyFile() {
    return headerValid_;
}

int16_t TWPMergeTable::describesOwnFields() {
    if (!openFlag_) return 0;
    return locateFieldNames();
}

int16_t TWPMergeTable::locateFieldNames() {
    if (namesOffset_ >= 0) {
        // Found before: the window goes back to the field-names code.
        if (file_.seek(namesOffset_) != 0 || fillWindow() != 0) return 0;
        return 1;
    }
    if (file_.seek(headerLength_) != 0 || fillWindow() != 0) return 0;
    // Walk the document up to its first code that is not a field delimiter.
    int p = 0;
    for (;;) {
        const int n = sampleLength_;
        // Near the end of a window that does not reach the end of the file, go on from a
        // window that starts here, so that no code is cut.
        if (p > 0 && !windowAtEnd_ && p + 16 > n) {
            if (file_.seek(windowPos_ + p) != 0 || fillWindow() != 0) return 0;
            p = 0;
            continue;
        }
        if (p >= n) return 0;
        if (wpIsText(recordBuffer_[p])) {
            ++p;
            continue;
        }
        if (isFieldDelimiterAt(p)) {
            p += std::max<int>(1, fieldDelimiterLength_);
            continue;
        }
        break;
    }
    if (p > 0 && (file_.seek(windowPos_ + p) != 0 || fillWindow() != 0)) return 0;
    // The field-names code is a 5.1 merge code (0xDE) with the subfunction 0x62; testing
    // the first byte as well keeps a hard return followed by "b" from passing for it.
    const int n = sampleLength_;
    if (n < 2 || recordBuffer_[0] != 0xDE || recordBuffer_[1] != 0x62) return 0;
    hasFieldNames_ = 1;
    namesOffset_ = windowPos_;
    // Records start at the hard page that ends the field-names record. Without one in the
    // window the record does not end there, and no records follow.
    int q = wpStepForward(recordBuffer_, n, 0);
    while (q != kWpNone && q < n) {
        if (wpIsText(recordBuffer_[q])) {
            ++q;
        } else if (recordBuffer_[q] == kWpHardPage) {
            break;
        } else {
            q = wpStepForward(recordBuffer_, n, q);
        }
    }
    headerLength_ = int32_t(windowPos_ + (q != kWpNone && q < n ? q : n));
    return 1;
}

int16_t TWPMergeTable::loadFieldsFromFile() {
    if (!openFlag_) return -1;
    if (hasFieldNames_) {
        if (locateFieldNames() != 1) return -1;
        wpReadFieldNames(recordBuffer_, sampleLength_, 0, [this](const char* name) {
            if (fieldCount() >= kMaxFields) return;
            addField(name, ftStrVar, 0, 0, nullptr);
            // A field is made with 19 characters of its name; keep what the field can hold.
            fields_.back()->setName(name);
        });
        return 0;
    }
    if (fieldCount() > 0) return -1;
    if (file_.seek(headerLength_) != 0 || fillWindow() != 0) return -1;
    int fields = wpCountFields(
        recordBuffer_, sampleLength_, 0, [this](int p) { return isFieldDelimiterAt(p) != 0; },
        [this](int p) { return isRecordDelimiterAt(p) != 0; });
    char name[32];
    for (int k = 1; k <= fields && k <= kMaxFields; ++k) {
        std::snprintf(name, sizeof name, "Field %d", k);
        addField(name, ftStrVar, 0, 0, nullptr);
    }
    return fields > 0 ? 0 : -1;
}

// ---- reading

bool TWPMergeTable::tailIsRecord(int from, int to) {
    // Bytes after the last record delimiter are no record in these documents (the hard page
    // after the last end-of-record code, for one); but text or a field's end there is a
    // record that the end of the file cut, which is damage.
    if (side_ != TSide::input) return false;
    for (int p = from; p < to;) {
        const uint8_t b = recordBuffer_[p];
        if ((wpIsText(b) && b != ' ') || isFieldDelimiterAt(p)) {
            cutRecordBytes_ = to - from;
            break;
        }
        const int next = wpIsText(b) ? p + 1 : wpStepForward(recordBuffer_, sampleLength_, p);
        if (next == kWpNone) break;
        p = next;
    }
    return false;
}

void TWPMergeTable::checkCodes() {
    for (int p = recordStart_; p < recordEnd_;) {
        if (wpIsText(recordBuffer_[p])) {
            ++p;
            continue;
        }
        if (!wpCodeIntact(recordBuffer_, sampleLength_, p)) {
            if (damagedCodes_++ == 0) firstDamaged_ = recordsPassed_;
        }
        const int next = wpStepForward(recordBuffer_, sampleLength_, p);
        if (next == kWpNone) break;
        p = next;
    }
}

void TWPMergeTable::noteDamageAtEnd() {
    if (readError()[0]) return;
    // Text with no record before it is a document without merge records (said by readFirst).
    if (cutRecordBytes_ > 0 && recordsPassed_ > 0) {
        setReadError(formattedText("The document ends inside a record: its last %lld bytes are a record without "
                                   "its end, which is not read",
                                   (long long)cutRecordBytes_)
                         .c_str());
    } else if (damagedCodes_ > 0) {
        setReadError(formattedText("%d function %s of the document %s damaged (a length or closing code is wrong; the "
                                   "first in record %d): values near them may be wrong",
                                   int(damagedCodes_), damagedCodes_ == 1 ? "code" : "codes",
                                   damagedCodes_ == 1 ? "is" : "are", int(firstDamaged_))
                         .c_str());
    }
}

bool TWPMergeTable::backwardSearchIsExact() const {
    // The walk back steps over whole codes, so it finds the record ends the forward walk
    // finds; the text table still checks each one forward.
    return true;
}

int16_t TWPMergeTable::readFirst() {
    damagedCodes_ = recordsPassed_ = firstDamaged_ = 0;
    cutRecordBytes_ = 0;
    int16_t result = TTextTable::readFirst();  // through readNext, which checks the record
    if (result == 0 || readError()[0] || side_ != TSide::input) return result;
    // The window still holds the document from its start: any text there makes it a
    // document without records rather than an empty table.
    if (file_.seek(headerLength_) != 0 || fillWindow() != 0) return result;
    for (int p = 0; p < sampleLength_; ++p) {
        if (wpIsText(recordBuffer_[p]) && recordBuffer_[p] > ' ') {
            setReadError(fileType_ == kFileType || fileType_ == fileWp50 ? "No merge records were found in the document"
                                                                         : "No tab records were found in the document");
            break;
        }
    }
    hasRecord_ = false;
    return result;
}

int16_t TWPMergeTable::readNext() {
    if (!openFlag_) return -1;
    int16_t result = findNextRecord();
    if (result == 0 && side_ == TSide::input) {
        ++recordsPassed_;
        checkCodes();
    } else if (side_ == TSide::input) {
        noteDamageAtEnd();
    }
    // A failed move may have reloaded the current record's bytes: compact them again, without
    // counting their losses again.
    if (result == 0 || hasRecord_) compactRecord(result == 0);
    return result == 0 ? 0 : -1;
}

int16_t TWPMergeTable::readPrevious() {
    if (!openFlag_) return -1;
    int16_t result = moveToPreviousRecord();
    if (result == 0 || hasRecord_) compactRecord(result == 0);
    return result == 0 ? 0 : -1;
}

int TWPMergeTable::nextField(int& fieldStart, int index) {
    // Past the delimiter that ended the previous field; always forward, whatever length a
    // restored definition gave the delimiter.
    if (index > 0 && scanPos_ < recordEnd_)
        scanPos_ = std::min(scanPos_ + std::max<int>(1, fieldDelimiterLength_), recordEnd_);
    fieldStart = scanPos_;
    // Codes are stepped over whole, so a delimiter byte inside a longer code ends nothing.
    int p = scanPos_;
    while (p < recordEnd_) {
        if (wpIsText(recordBuffer_[p])) {
            ++p;
            continue;
        }
        if (isFieldDelimiterAt(p)) break;
        int next = wpStepForward(recordBuffer_, sampleLength_, p);
        if (next == kWpNone || next > recordEnd_) {
            p = recordEnd_;
            break;
        }
        p = next;
    }
    scanPos_ = std::min(p, recordEnd_);
    return scanPos_ - fieldStart;
}

void TWPMergeTable::parseRecord() {
    // Only reached when a failed move reads the current record again: its losses and values
    // past the fields were counted when it was first read.
    compactRecord(false);
}

void TWPMergeTable::compactRecord(bool countLosses) {
    scanPos_ = recordStart_;
    for (int i = 0; i < fieldCount(); ++i) {
        int start;
        int length = nextField(start, i);
        int32_t unknown = 0;
        int kept = wpCompactPiece(recordBuffer_, sampleLength_, start, length, &unknown);
        TTableField* f = fields_[size_t(i)];
        // The field it feeds reports what was cut or replaced.
        if (countLosses && f->converter()) {
            if (kept > kMaxTextValueLength) f->converter()->noteCut(kept, kMaxTextValueLength);
            if (unknown) f->converter()->noteReplaced();
        }
        f->setTextPiece(recordBuffer_ + start, std::min(kept, kMaxTextValueLength), namesRow_);
    }
    if (countLosses && textPastFields()) noteValuesPastFields();
}

bool TWPMergeTable::textPastFields() {
    // The same walk as nextField's, reading only: delimiters and codes are no value, a blank
    // is none either; a character, plain or extended, is one that no field takes.
    int p = scanPos_;
    while (p < recordEnd_) {
        const uint8_t b = recordBuffer_[p];
        if (wpIsText(b)) {
            if (b != ' ') return true;
            ++p;
            continue;
        }
        if (isFieldDelimiterAt(p)) {
            p += std::max<int>(1, fieldDelimiterLength_);
            continue;
        }
        const int next = wpStepForward(recordBuffer_, sampleLength_, p);
        if (next == kWpNone || next > recordEnd_) break;
        if (b == kWpExtendedChar && next - p == 4 && recordBuffer_[p + 3] == kWpExtendedChar) return true;
        p = next;
    }
    return false;
}

int16_t TWPMergeTable::isRecordDelimiterAt(int position) {
    return wpIsEndOfRecord51At(recordBuffer_, sampleLength_, position) ? 1 : 0;
}

int16_t TWPMergeTable::isRecordDelimiterEndingAt(int position) {
    return wpIsEndOfRecord51EndingAt(recordBuffer_, sampleLength_, position) ? 1 : 0;
}

int TWPMergeTable::scanForRecordDelimiter(int from, int count) {
    return wpScanForward(recordBuffer_, sampleLength_, from, count,
                         [this](int32_t p) { return isRecordDelimiterAt(p) != 0; });
}

int TWPMergeTable::scanBackForRecordDelimiter(int from, int count) {
    return wpScanBackward(recordBuffer_, sampleLength_, from, count, delimiterEndsAtCodeStart(),
                          [this](int32_t q) { return isRecordDelimiterEndingAt(q) != 0; });
}

int TWPMergeTable::findRecordDelimiterFrom(int from) {
    // The walk answers whole delimiters only.
    return scanForRecordDelimiter(from, sampleLength_ - from);
}

// ---- writing

int16_t TWPMergeTable::create() {
    if (openFlag_ || fileName_.empty()) return -1;
    if (file_.open(fileName_.c_str(), TDataFile::Mode::create) != 0) return -1;
    openFlag_ = 1;
    hasRecord_ = false;
    uint8_t prefix[kWpPrefixSize];
    wpFilePrefix(fileType_ == kFileType, prefix);
    file_.write(prefix, sizeof prefix);
    writeFieldNames();
    return 0;
}

bool TWPMergeTable::breaksStructure(uint8_t byte) const {
    return byte >= 0xC0;
}

namespace {

// The code point of the UTF-8 sequence at text[i], its length in n; 0 when the bytes there are
// not a whole, shortest-form sequence.
uint32_t decodeUtf8(const uint8_t* text, int length, int i, int& n) {
    uint8_t b = text[i];
    n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 ? 2 : 1;
    if (n == 1 || b >= 0xF5 || i + n > length) {
        n = 1;
        return 0;
    }
    uint32_t c = b & (0x7F >> n);
    for (int k = 1; k < n; ++k) {
        if ((text[i + k] & 0xC0) != 0x80) {
            n = k;
            return 0;
        }
        c = (c << 6) | (text[i + k] & 0x3F);
    }
    if ((n == 3 && c < 0x800) || (n == 4 && c < 0x10000) || (c >= 0xD800 && c < 0xE000)) return 0;
    return c;
}

}  // namespace

void TWPMergeTable::writeText(const uint8_t* text, int length, TTableField* field) {
    static const uint8_t replacement = '?';
    // UTF-8 text keeps its characters as extended-character codes; text of any other code page
    // only loses the bytes that would break the document's codes. Its bytes 0x80-0xBF are
    // copied as they always were, but a reader takes them for codes, not characters: such a
    // value is counted as changed too.
    const bool utf8 = textCodePage() == "UTF-8";
    bool replaced = false;
    int from = 0;
    for (int i = 0; i < length; ++i) {
        const uint8_t b = text[i];
        // A zero byte is no character of a document (its readers drop it): it is replaced too.
        if (b != 0 && (utf8 ? b < 0x80 && !breaksStructure(b) : !breaksStructure(b))) {
            replaced = replaced || b >= 0x80;
            continue;
        }
        if (i > from) file_.write(text + from, size_t(i - from));
        int n = 1;
        uint8_t set = 0, ch = 0;
        if (utf8 && b >= 0x80 && wpUnicodeToExtended(decodeUtf8(text, length, i, n), set, ch)) {
            const uint8_t code[4] = {kWpExtendedChar, ch, set, kWpExtendedChar};
            file_.write(code, sizeof code);
        } else {
            file_.write(&replacement, 1);
            replaced = true;
        }
        i += n - 1;
        from = i + 1;
    }
    if (length > from) file_.write(text + from, size_t(length - from));
    // Counted per value, as the other outputs count.
    if (replaced && field && field->converter()) field->converter()->noteLoss(TValueLossKind::unmappable);
}

int16_t TWPMergeTable::writeRecord() {
    if (!openFlag_) return -1;
    if (!recordPassesFilters()) return kFilteredOut;
    uint16_t written = 0;
    for (TTableField* f : fields_) {
        if (!f->isUsed()) continue;
        const uint8_t* text;
        int length = fieldText(f, text);
        writeText(text, length, f);
        writeFieldDelimiter();
        ++written;
    }
    fieldsWritten_ = uint16_t(written + 1);
    writeRecordDelimiter();
    return file_.writeFailed() ? -1 : 0;
}

void TWPMergeTable::writeFieldDelimiter() {
    file_.write(kWpFieldDelimiter51, sizeof kWpFieldDelimiter51);
}

void TWPMergeTable::writeRecordDelimiter() {
    uint8_t code[11];
    wpEndOfRecord51(fieldsWritten_, code);
    file_.write(code, sizeof code);
}

void TWPMergeTable::writeFieldNames() {
    static const uint8_t tilde = '~';
    file_.write(kWpFieldNamesCode, sizeof kWpFieldNamesCode);
    for (TTableField* f : fields_) {
        if (!f->isUsed()) continue;
        const char* name = f->name();
        writeText(reinterpret_cast<const uint8_t*>(name), int(std::char_traits<char>::length(name)), nullptr);
        file_.write(&tilde, 1);
    }
    file_.write(&tilde, 1);
    uint8_t code[11];
    wpEndOfRecord51(0, code);
    file_.write(code, sizeof code);
}

// ---- fixed delimiters and the definition file

void TWPMergeTable::setHeaderLength(int32_t) {}
void TWPMergeTable::setFieldDelimiter(const uint8_t*, int16_t) {}
void TWPMergeTable::setRecordDelimiter(const uint8_t*, int16_t) {}

int16_t TWPMergeTable::writeDriverSection(TDataFile& file) {
    if (TTextTable::writeDriverSection(file) != 0) return -1;
    uint8_t flags[6];
    putU16(flags, uint16_t(hasFieldNames_));
    putU16(flags + 2, uint16_t(headerValid_));
    putU16(flags + 4, uint16_t(protection_));
    return file.write(flags, sizeof flags) == sizeof flags ? 0 : -1;
}

int16_t TWPMergeTable::readDriverSection(TDataFile& file) {
    if (TTextTable::readDriverSection(file) != 0) return -1;
    uint8_t flags[6];
    if (file.read(flags, sizeof flags) != sizeof flags) {
        setDefinitionError("the definition ends inside a WordPerfect driver section");
        return -1;
    }
    hasFieldNames_ = getU16(flags) != 0 ? 1 : 0;
    headerValid_ = getU16(flags + 2) != 0 ? 1 : 0;
    protection_ = int16_t(getU16(flags + 4));
    return 0;
}
