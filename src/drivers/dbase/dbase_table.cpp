// .DBF reading and writing through the table's buffered file. Every count and length from
// the header is checked against the record buffer before a byte is read with it.
#include "drivers/dbase/dbase_table.h"

#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>

#include "core/table_field.h"
#include "drivers/dbase/dbase_record_scan.h"
#include "drivers/dbase/dbase_type_lists.h"
#include "drivers/dbase/dbase_values.h"
#include "types/byte_order.h"
#include "types/code_page.h"
#include "types/exact_decimal.h"
#include "types/field_types.h"
#include "types/grouped_number.h"

namespace {

std::string forcedName(const char* name) {
    // A device or a pipe is the file the user means (/dev/full, a FIFO): never renamed.
    struct stat st;
    if (name && stat(name, &st) == 0 && (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode))) return name;
    char out[1024];
    forceDBaseExtension(name ? name : "", out, sizeof out);
    return out;
}

}  // namespace

TDBaseTable::TDBaseTable(const char* fileName, TSide side) : TTable(fileName, side) {
    fileName_ = forcedName(fileName);
    layoutCursor_ = 1;  // byte 0 of every record is the deletion flag
    setFormat(kDbaseFormat);
    maxFieldNameLength_ = 11;
    writtenNameLength_ = 10;  // the descriptor keeps byte 10 as a terminator
}

void TDBaseTable::setFileName(const char* text) {
    fileName_ = forcedName(text);
}

int16_t TDBaseTable::open() {
    if (openFlag_) return -1;
    // An input is only read, so a file that allows no writing is still read.
    if (file_.open(fileName_.c_str(), TDataFile::Mode::update) != 0 &&
        file_.open(fileName_.c_str(), TDataFile::Mode::read) != 0) {
        openFlag_ = 0;
        return -1;
    }
    clearReadStatus();
    openFlag_ = 1;
    if (readHeader() != 0) {
        file_.close();
        openFlag_ = 0;
        return -1;
    }
    return 0;
}

int16_t TDBaseTable::readHeader() {
    if (!openFlag_) return -1;
    const int64_t size = file_.size();
    const size_t want = size < 0 ? kDBaseLayoutBytes : size_t(std::min<int64_t>(size, int64_t(kDBaseLayoutBytes)));
    std::vector<uint8_t> bytes(want);
    const size_t got = file_.seek(0) == 0 ? file_.read(bytes.data(), want) : 0;
    TDBaseLayout layout;
    if (got < size_t(kDBaseHeaderSize)) {
        return fail(TTableError::cannotOpen, "Not a dBase table: %s is shorter than a dBase header", fileName_.c_str());
    }
    if (!planDBaseLayout(bytes.data(), got, size, layout)) {
        return fail(TTableError::corrupt, "%s: %s", fileName_.c_str(), layout.error.c_str());
    }
    // Where the shown values live: a fixed place per field for the table's life.
    std::vector<uint32_t> at(layout.fields.size(), UINT32_MAX);
    std::vector<size_t> copied, memos;
    std::vector<TNumberMark> numbers;
    const bool nullFlags = layout.nullFlagsSize > 0;
    size_t need = 0;
    for (size_t i = 0; i < layout.fields.size(); ++i) {
        const TDBaseFieldPlan& f = layout.fields[i];
        bool memo = f.kind == TDBaseValueKind::memoText || f.kind == TDBaseValueKind::memoBytes;
        if (!memo && !dbaseValueIsCopied(f, nullFlags)) {
            if (isMarkedNumber(f)) numbers.push_back({i, f.offset, f.size, kBlankUntold});
            continue;
        }
        at[i] = uint32_t(need);
        need += memo ? kMemoSlotSize : size_t(f.length);
        (memo ? memos : copied).push_back(i);
    }
    if (!copied.empty() || !memos.empty()) need = std::max<size_t>(need, 1);  // a field of 0 bytes has a place too
    if (need > shownSize_) {
        if (!fields_.empty() && shown_) {
            return fail(TTableError::corrupt, "%s: the table has changed since its fields were read",
                        fileName_.c_str());
        }
        shown_.reset(new uint8_t[need]());
        shownSize_ = need;
    }
    header_ = layout.header;
    // dBase 7 names its language driver after the 32 bytes; others declare it in byte 29.
    textCodePage_ = isDBase7Version(header_.version) && got >= size_t(kDBase7HeaderSize)
                        ? codePageOfLanguageDriverName(reinterpret_cast<const char*>(bytes.data()) + 32)
                        : "";
    if (textCodePage_.empty()) textCodePage_ = codePageOfLanguageDriver(header_.languageDriver);
    if (textCodePage_.empty()) readCodePageFile();
    header_.recordLength = uint16_t(layout.recordLength);
    headerLength_ = int32_t(layout.dataStart);
    layout_ = std::move(layout);
    shownAt_ = std::move(at);
    copied_ = std::move(copied);
    memos_ = std::move(memos);
    numbers_ = std::move(numbers);
    forgetBlankMarks();
    memoEnds_.assign(layout_.fields.size(), 0);
    for (const std::string& w : layout_.warnings) warnOnce(w);
    for (size_t i : memos_)
        if (layout_.fields[i].kind == TDBaseValueKind::memoBytes) memoBytes_.resize(kMemoSlotSize / 2);
    if (!memos_.empty()) openMemoFile();
    bindFields();
    return 0;
}

void TDBaseTable::warnOnce(const std::string& text) {
    // A table opened again (a first pass, then the run) says each thing once.
    for (const std::string& s : said_)
        if (s == text) return;
    said_.push_back(text);
    notice("Warning: %s: %s", fileName_.c_str(), text.c_str());
}

void TDBaseTable::readCodePageFile() {
    // GIS tools declare the code page in a file of its own when the header declares none.
    const std::string name = TDBaseMemoFile::findWithExtension(fileName_, ".CPG");
    if (name.empty()) return;
    TDataFile file;
    if (file.open(name.c_str(), TDataFile::Mode::read) != 0) {
        warnOnce("its code page file " + name + " cannot be read (" + file.errorText() + ")");
        return;
    }
    char text[256];
    const size_t got = file.read(text, sizeof text - 1);
    file.close();
    std::string content(text, got);
    textCodePage_ = codePageOfCpgText(content);
    if (textCodePage_.empty() && content.find_first_not_of(" \t\r\n", 0) != std::string::npos) {
        std::string shown = content.substr(0, content.find_first_of("\r\n"));
        for (char& c : shown)
            if (uint8_t(c) < 0x20 || uint8_t(c) >= 0x7F) c = '?';
        warnOnce("its code page file " + name + " names \"" + shown +
                 "\", which is no code page Korvane knows; its text is read as declaring none");
    }
}

void TDBaseTable::openMemoFile() {
    memoFile_.close();
    const uint8_t v = layout_.header.version;
    const bool foxPro = isVisualFoxProVersion(v) || v == 0xF5;
    memoName_ = TDBaseMemoFile::findBeside(fileName_, foxPro);
    if (memoName_.empty()) {
        warnOnce(std::string("its memo file (") + (foxPro ? ".FPT" : ".DBT") +
                 ") is missing; the memo fields are read as empty");
        return;
    }
    const bool dbase4 = v == 0x04 || v == 0x05 || v == 0x43 || v == 0x63 || v == 0x8B || v == 0x8C || v == 0xCB;
    if (memoFile_.open(memoName_, dbase4) != 0)
        warnOnce("its memo file " + memoName_ + " cannot be read (" + memoFile_.error() +
                 "); the memo fields are read as empty");
}

uint8_t* TDBaseTable::addressOf(size_t i) {
    if (shownAt_[i] != UINT32_MAX) return shown_.get() + shownAt_[i];
    return recordBuffer_ + layout_.fields[i].offset;
}

void TDBaseTable::bindFields() {
    forgetBlankMarks();
    // Fields made before the file was opened (from a definition file) take their places
    // from the descriptors, by position and name, where their type agrees.
    for (size_t i = 0; i < fields_.size() && i < layout_.fields.size(); ++i) {
        const TDBaseFieldPlan& p = layout_.fields[i];
        TTableField* f = fields_[i];
        if (strcasecmp(f->name(), p.descriptor.name) != 0 || f->typeCode() != p.code) continue;
        f->setData(addressOf(i));
        // A memo is read whole, whatever length a definition file of old gave it.
        if (isMemo(p)) {
            f->setLength(p.length, p.decimals);
            f->converter()->setSourcePadded(true);
        }
        setMnemonicOf(f, p);
    }
}

void TDBaseTable::setMnemonicOf(TTableField* f, const TDBaseFieldPlan& p) {
    // The classic types show their type list's mnemonic, the others their own letter.
    char letter[2] = {p.descriptor.type, 0};
    if (std::strchr("CDLN", p.descriptor.type))
        copyMnemonicFromTypeList(f);
    else
        f->setMnemonic(letter);
}

static_assert(kDBaseRecordLimit <= TTable::kRecordBufferSize);

bool TDBaseTable::holds(const uint8_t* p, size_t n) const {
    auto inside = [&](const uint8_t* begin, size_t size) { return p >= begin && p + n <= begin + size; };
    return inside(recordBuffer_, kRecordBufferSize) || (shown_ && inside(shown_.get(), shownSize_));
}

void TDBaseTable::forgetBlankMarks() {
    for (TNumberMark& m : numbers_) m.told = kBlankUntold;
}

void TDBaseTable::markBlankNumbers() {
    // Writers store "no value" in a number as blanks, zero bytes or asterisks (dBase's own
    // mark of a number too wide for its field when it was written), or a lone "." or "-".
    // Only a change from the record before reaches the field's converter: most numbers of
    // most tables are never blank.
    for (TNumberMark& m : numbers_) {
        const uint8_t* at = recordBuffer_ + m.offset;
        const uint8_t blank = isBlankNumberText(at, int(m.size));
        if (blank == m.told) continue;
        m.told = blank;
        if (m.plan < fields_.size() && fields_[m.plan]->data() == at)
            fields_[m.plan]->converter()->setSourceBlank(blank);
    }
}

void TDBaseTable::showCopiesAndMemos() {
    const uint8_t* flags = layout_.nullFlagsSize ? recordBuffer_ + layout_.nullFlagsOffset : nullptr;
    for (size_t i : copied_) {
        uint8_t* out = shown_.get() + shownAt_[i];
        const TDBaseFieldPlan& p = layout_.fields[i];
        bool none = decodeDBaseValue(p, recordBuffer_, flags, layout_.nullFlagsSize, out);
        if (!none && isMarkedNumber(p)) none = isBlankNumberText(out, p.length);
        // A null is no 0: the field's converter gives its destination the empty form.
        if (i < fields_.size() && fields_[i]->data() == out) fields_[i]->converter()->setSourceBlank(none);
    }
    markBlankNumbers();
    for (size_t i : memos_) {
        readMemo(i);
        if (i < fields_.size() && fields_[i]->data() == shown_.get() + shownAt_[i]) {
            // The value's own length (and its terminator) bounds the read, so the slot's
            // cleared tail is not looked through for a text after a zero byte every record.
            fields_[i]->setLength(int32_t(memoEnds_[i]) + 1, fields_[i]->decimals());
            fields_[i]->converter()->setSourceBlank(dbaseNullBitSet(layout_.fields[i], flags, layout_.nullFlagsSize));
        }
    }
}

bool TDBaseTable::isMarkedNumber(const TDBaseFieldPlan& p) {
    return p.code == ftNumText && p.kind == TDBaseValueKind::plain;
}

bool TDBaseTable::isMemo(const TDBaseFieldPlan& p) {
    return p.kind == TDBaseValueKind::memoText || p.kind == TDBaseValueKind::memoBytes;
}

void TDBaseTable::readMemo(size_t i) {
    const TDBaseFieldPlan& f = layout_.fields[i];
    uint8_t* out = shown_.get() + shownAt_[i];
    // The slot holds one value after the other: what a longer earlier value left behind the
    // terminator is cleared, so the slot holds this value alone (and no text seems cut).
    struct TClearTail {
        uint8_t* out;
        size_t& end;
        size_t stored = 0;
        ~TClearTail() {
            if (end > stored) std::memset(out + stored, 0, end - stored);
            end = stored;
        }
    } clear{out, memoEnds_[i]};
    out[0] = 0;
    const uint8_t* p = recordBuffer_ + f.offset;
    const uint8_t* flags = layout_.nullFlagsSize ? recordBuffer_ + layout_.nullFlagsOffset : nullptr;
    if (dbaseNullBitSet(f, flags, layout_.nullFlagsSize)) return;
    if (!memoFile_.isOpen()) return;
    uint64_t block = 0;
    if (f.size == 4) {
        block = getU32(p);
    } else {
        for (uint32_t k = 0; k < f.size; ++k)
            if (p[k] >= '0' && p[k] <= '9') block = block * 10 + uint64_t(p[k] - '0');
    }
    if (block > UINT32_MAX) block = UINT32_MAX;
    const size_t capacity = kMemoSlotSize - 1;
    const bool bytes = f.kind == TDBaseValueKind::memoBytes;
    uint8_t* raw = memoBytes_.data();
    size_t stored = 0;
    uint64_t length = 0;
    int status = memoFile_.read(uint32_t(block), !bytes, bytes ? raw : out, bytes ? memoBytes_.size() - 1 : capacity,
                                stored, length);
    if (bytes) {
        hexBytes(raw, stored, out);
        stored *= 2;
        length *= 2;
    } else if (length == stored) {
        // Zero bytes after the text, before its end marker, pad the block (as some writers
        // leave them): they are no part of the value.
        while (stored > 0 && out[stored - 1] == 0) --stored;
        length = stored;
    }
    out[stored] = 0;
    clear.stored = stored;
    // The converter reads the text to its first zero and does not look past it.
    if (!bytes && !restoring_ && i < fields_.size() && std::memchr(out, 0, stored))
        fields_[i]->converter()->noteLoss(TValueLossKind::nulInText);
    // A memo that cannot be read is a value lost: counted for the run, said once here.
    if (status != 0 && !restoring_ && i < fields_.size()) fields_[i]->converter()->noteLoss(TValueLossKind::damaged);
    if (status != 0 && !memoFaultSaid_) {
        memoFaultSaid_ = true;
        const int64_t record = (file_.tell() - headerLength_) / int64_t(header_.recordLength);
        warnOnce("record " + std::to_string(record) + ", memo field " + f.descriptor.name + ": " + memoFile_.error() +
                 "; what could not be read is left empty (said once for the table)");
    }
    if (length > stored) {
        // Counted for the run's report of changed values by the field it feeds.
        if (i < fields_.size() && !restoring_)
            fields_[i]->converter()->noteCut(int(std::min<uint64_t>(length, INT32_MAX)), int(stored));
        if (!memoCutSaid_)
            warnOnce("memo values longer than " + std::to_string(capacity) + " characters are cut to that length");
        memoCutSaid_ = true;
    }
}

int16_t TDBaseTable::close() {
    if (!openFlag_) return 0;
    int16_t result = 0;
    if (headerChanged_) {
        encodeDBaseToday(header_);
        uint8_t bytes[kDBaseHeaderSize];
        encodeDBaseHeader(header_, bytes);
        if (file_.seek(0) != 0 || file_.write(bytes, sizeof bytes) != sizeof bytes) result = -1;
        headerChanged_ = 0;
    }
    if (file_.close() != 0) result = -1;
    memoFile_.close();
    if (memoWriter_.isOpen() && memoWriter_.close() != 0) result = -1;
    openFlag_ = 0;
    return result;
}

int16_t TDBaseTable::verifyFile() {
    if (!openFlag_) return 0;
    return layout_.error.empty() ? 1 : 0;
}

int16_t TDBaseTable::describesOwnFields() {
    return 1;
}

int16_t TDBaseTable::loadFieldsFromFile() {
    if (!openFlag_) return -1;
    forgetBlankMarks();
    for (size_t i = 0; i < layout_.fields.size(); ++i) {
        const TDBaseFieldPlan& p = layout_.fields[i];
        TTableField* f = appendField(p.descriptor.name, nullptr, p.code, addressOf(i), p.length, p.decimals);
        setMnemonicOf(f, p);
        if (isMemo(p)) f->converter()->setSourcePadded(true);
    }
    layoutCursor_ = int32_t(layout_.recordLength);
    recordLength_ = int32_t(layout_.recordLength - 1);
    return 0;
}

int16_t TDBaseTable::addField(const char* name, int16_t typeCode, int32_t length, int16_t decimals,
                              TConverterPtr converter) {
    char stored[12];
    normaliseDBaseFieldName(name ? name : "", stored);
    TFieldMapping m = mapDbaseField(typeCode, length, decimals);
    // An input field of a definition file keeps the type the reader gave it.
    if (side_ == TSide::input && (typeCode == ftStrVar || typeCode == ftInt32 || typeCode == ftDouble))
        m = TFieldMapping{typeCode, length, decimals};
    if (m.code == 0) return -1;
    const int32_t used = capFieldLength(m.code, m.length);
    // A memo of an input from a definition file is shown from its slot once the table is
    // opened: it takes no record bytes.
    if (side_ == TSide::input && m.code == ftStrVar) {
        copyMnemonicFromTypeList(appendField(stored, converter, m.code, nullptr, used, m.decimals));
        return 0;
    }
    // A text longer than a character field goes to the memo file: its value lives in a
    // slot of its own, not in the record buffer.
    if (side_ == TSide::output && m.code == ftStrPadded && used > kLongestCharacterField) {
        uint8_t* slot = memoSlotFor(nullptr, used);
        TTableField* f = appendField(stored, converter, m.code, slot, used, m.decimals);
        memoSlots_.back().field = f;
        copyMnemonicFromTypeList(f);
        return 0;
    }
    // The layout stays inside the record buffer; the caller keeps its converter.
    if (layoutCursor_ + used > kRecordBufferSize) return -1;
    TTableField* f = appendField(stored, converter, m.code, recordBuffer_ + layoutCursor_, used, m.decimals);
    copyMnemonicFromTypeList(f);
    layoutCursor_ += used;
    recordLength_ += used;
    return 0;
}

int16_t TDBaseTable::setField(int index, const char* name, int16_t typeCode, const char* mnemonic, int32_t length,
                              int16_t decimals, int baseMonth, int baseDay, int baseYear, const char* formatText,
                              const char* filterText) {
    char stored[12];
    normaliseDBaseFieldName(name ? name : "", stored);
    forgetBlankMarks();
    return TTable::setField(index, stored, typeCode, mnemonic, length, decimals, baseMonth, baseDay, baseYear,
                            formatText, filterText);
}

int16_t TDBaseTable::create() {
    if (fileName_.empty()) return -1;
    if (openFlag_) close();

    // Check every field in use before the file is touched. A text longer than a dBase III
    // character field holds goes to the memo file, its record bytes the block number.
    int fields = 0, recordLength = 1;
    bool memo = false;
    for (TTableField* f : fields_) {
        if (!f->isUsed()) continue;
        if (dbaseTypeLetter(f->typeCode()) == 0) {
            return fail(TTableError::notStorable, "Field %s has type %d, which a dBase table cannot store", f->name(),
                        f->typeCode());
        }
        ++fields;
        const bool toMemo = isWrittenAsMemo(f);
        memo = memo || toMemo;
        recordLength += toMemo ? kMemoPointerSize : f->length();
    }
    int64_t headerLength = kDBaseHeaderSize + int64_t(kDBaseDescriptorSize) * fields + 1;
    if (recordLength > kDBaseWrittenRecordLimit) {
        return fail(TTableError::notStorable,
                    "The fields in use need %s bytes a record; a dBase table holds at most %s",
                    groupedNumber(recordLength).c_str(), groupedNumber(kDBaseWrittenRecordLimit).c_str());
    }
    if (fields > kDBaseWrittenFieldLimit) {
        return fail(TTableError::notStorable, "%d fields are in use; a dBase table holds at most %s", fields,
                    groupedNumber(kDBaseWrittenFieldLimit).c_str());
    }
    // The record is the buffer from byte 0: the fields in use lie back to back from byte 1.
    // With memo fields the record written is built from it: each memo field's text is
    // replaced by its block number.
    int position = 1;
    segments_.clear();
    for (TTableField* f : fields_) {
        if (!f->isUsed()) continue;
        if (isWrittenAsMemo(f)) {
            uint8_t* slot = memoSlotFor(f, f->length());
            f->setData(slot);
            segments_.push_back({slot, uint32_t(f->length()), true});
            continue;
        }
        if (position + f->length() > kRecordBufferSize) {
            return fail(TTableError::notStorable, "Field %s does not fit in the %d-byte record", f->name(),
                        kRecordBufferSize);
        }
        f->setData(recordBuffer_ + position);
        if (memo) segments_.push_back({recordBuffer_ + position, uint32_t(f->length()), false});
        position += f->length();
    }
    writeBuffer_.assign(memo ? size_t(recordLength) : 0, 0);

    fileName_ = forcedName(fileName_.c_str());
    // A device or a pipe has no directory to hold a memo file beside it: one would be made
    // under the device's name (/dev/full.DBT) and never be read with the table.
    struct stat st;
    if (memo &&
        (fileName_ == TDataFile::kStandardOutput || (stat(fileName_.c_str(), &st) == 0 && !S_ISREG(st.st_mode)))) {
        return fail(TTableError::notStorable,
                    "Cannot write memo fields to %s: it is no regular file, and the memo file has no place beside "
                    "it; write the table to a file",
                    fileName_.c_str());
    }
    if (file_.open(fileName_.c_str(), TDataFile::Mode::create) != 0) {
        openFlag_ = 0;
        return -1;
    }
    if (memo && memoWriter_.create(memoFileName()) != 0) {
        fail(TTableError::cannotOpen, "Cannot create the memo file %s: %s", memoFileName().c_str(),
             memoWriter_.errorText());
        file_.close();
        openFlag_ = 0;
        return -1;
    }
    header_ = TDBaseHeader{};
    header_.version = memo ? kDBaseVersionWithMemo : kDBaseVersionWritten;
    header_.languageDriver = languageDriverOfCodePage(textCodePage_);
    encodeDBaseToday(header_);
    header_.recordLength = uint16_t(recordLength);
    header_.headerLength = uint16_t(headerLength);
    headerLength_ = int32_t(headerLength);
    openFlag_ = 1;
    headerChanged_ = 1;
    clearReadStatus();

    if (fields > kDBaseIIIFieldLimit || recordLength > kDBaseIIIRecordLimit)
        notice(
            "Warning: %s has %d fields and %s bytes a record: dBase III itself opens at most %d fields and "
            "%s bytes (FoxPro 255 and 65,500)",
            fileName_.c_str(), fields, groupedNumber(recordLength).c_str(), kDBaseIIIFieldLimit,
            groupedNumber(kDBaseIIIRecordLimit).c_str());

    uint8_t bytes[kDBaseHeaderSize];
    encodeDBaseHeader(header_, bytes);
    file_.write(bytes, sizeof bytes);
    for (TTableField* f : fields_) {
        if (!f->isUsed()) continue;
        TDBaseDescriptor d;
        // A name cut to its 10 bytes ends on a whole character of the table's code page.
        const int kept = wholeCharacterPrefix(textCodePage(), f->name(), int(std::strlen(f->name())), 10);
        std::snprintf(d.name, sizeof d.name, "%.*s", kept, f->name());
        d.type = isWrittenAsMemo(f) ? 'M' : dbaseTypeLetter(f->typeCode());
        d.length = uint8_t(isWrittenAsMemo(f) ? kMemoPointerSize : f->length());
        d.decimals = uint8_t(f->decimals());
        encodeDBaseDescriptor(d, bytes);
        file_.write(bytes, sizeof bytes);
    }
    file_.write(&kDBaseHeaderEnd, 1);
    if (writesCodePageFile() && writeCodePageFile() != 0) {
        file_.close();
        openFlag_ = 0;
        headerChanged_ = 0;
        return -1;
    }
    return 0;
}

bool TDBaseTable::writesCodePageFile() const {
    // The header's byte declares the code pages it has a value for; the others (UTF-8, the
    // ISO 8859 family) only the file, which GIS tools read. It is written for the former
    // too, so an older one beside the table never contradicts the header. Mazovia has a
    // byte but no name other readers know.
    return side_ == TSide::output && !textCodePage_.empty() && textCodePage_ != "MAZOVIA";
}

std::string TDBaseTable::codePageFileName() const {
    size_t dot = fileName_.rfind('.');
    bool lower = dot != std::string::npos && dot + 1 < fileName_.size() && std::islower(uint8_t(fileName_[dot + 1]));
    return fileName_.substr(0, dot) + (lower ? ".cpg" : ".CPG");
}

int16_t TDBaseTable::writeCodePageFile() {
    const std::string name = codePageFileName();
    TDataFile file;
    // A DOS or Windows page by its number, as GIS tools write it ("1252"); others by name.
    const int number = numberOfCodePage(textCodePage_);
    const std::string text =
        (number > 0 && textCodePage_.rfind("CP", 0) == 0 ? std::to_string(number) : textCodePage_) + "\n";
    if (file.open(name.c_str(), TDataFile::Mode::create) != 0 ||
        file.write(reinterpret_cast<const uint8_t*>(text.data()), text.size()) != text.size() || file.close() != 0) {
        return fail(TTableError::cannotWrite, "Cannot write the code page file %s: %s", name.c_str(), file.errorText());
    }
    return 0;
}

void TDBaseTable::noteReadFailure() {
    if (file_.failed()) {
        setReadError(file_.errorText());
        file_.clearError();
    }
}

void TDBaseTable::noteMissingRecords() {
    // The end of the data before the header's count is damage, never a shorter table.
    noteRecordsHeld(layout_.recordsInFile, int64_t(layout_.header.recordCount));
}

void TDBaseTable::restoreRecordEndingAt(int64_t p, bool reread) {
    const size_t rl = header_.recordLength;
    if (reread && p - int64_t(rl) >= headerLength_ && file_.seek(p - int64_t(rl)) == 0) {
        // The record shown again is no new value: a memo it cuts is not counted again.
        restoring_ = true;
        if (file_.read(recordBuffer_, rl) == rl) showRecord();
        restoring_ = false;
        noteReadFailure();
    }
    file_.seek(p);
}

int16_t TDBaseTable::readFirst() {
    if (!openFlag_) return -1;
    clearReadStatus();
    forgetBlankMarks();  // the fields may have changed since the last read
    const size_t rl = header_.recordLength;
    const int64_t start = headerLength_ + rangeFirst_ * int64_t(rl);
    rangeEnd_ = rangeCount_ < 0 ? -1 : start + rangeCount_ * int64_t(rl);
    if (rangeFirst_ > 0) {
        // A range that starts later reads as readNext does from there.
        if (file_.seek(start) != 0) return -1;
        return readNext();
    }
    if (file_.seek(headerLength_) != 0) return -1;
    if (rangeEnd_ >= 0 && rangeEnd_ <= headerLength_) return -1;
    size_t got = file_.read(recordBuffer_, rl);
    if (got < rl) {
        noteReadFailure();
        // A first record cut short is no end of the data, as with every later record.
        if (got > 0 && !std::memchr(recordBuffer_, 0x1A, got)) trailingBytes_ = int64_t(got);
        noteMissingRecords();
        file_.seek(headerLength_);
        return -1;
    }
    if (recordBuffer_[0] == kDBaseDeleted) return readNext();
    showRecord();
    return 0;
}

int16_t TDBaseTable::readNext() {
    if (!openFlag_) return -1;
    const size_t rl = header_.recordLength;
    int64_t p = file_.tell();
    if (p < headerLength_) {  // nothing read yet: start at the first record
        forgetBlankMarks();
        p = headerLength_;
        if (file_.seek(p) != 0) return -1;
    }
    bool passed = false;
    for (;;) {
        if (rangeEnd_ >= 0 && file_.tell() >= rangeEnd_) {  // the range read is no damage
            if (passed) restoreRecordEndingAt(p, true);
            return -1;
        }
        size_t got = file_.read(recordBuffer_, rl);
        if (got < rl) {
            noteReadFailure();
            // Bytes that make no whole record; a dBase end-of-file mark among them is normal.
            if (got > 0 && !std::memchr(recordBuffer_, 0x1A, got)) trailingBytes_ = int64_t(got);
            noteMissingRecords();
            restoreRecordEndingAt(p, passed || got > 0);
            return -1;
        }
        if (recordBuffer_[0] != kDBaseDeleted) {
            showRecord();
            return 0;
        }
        passed = true;
    }
}

int16_t TDBaseTable::readPrevious() {
    if (!openFlag_) return -1;
    const int64_t rl = header_.recordLength;
    const int64_t p = file_.tell();
    int64_t position = p;
    bool passed = false;
    for (;;) {
        int64_t target = position - 2 * rl;
        if (target < headerLength_ || file_.seek(target) != 0) {
            restoreRecordEndingAt(p, passed);
            return -1;
        }
        if (file_.read(recordBuffer_, size_t(rl)) < size_t(rl)) {
            noteReadFailure();
            restoreRecordEndingAt(p, true);
            return -1;
        }
        position = target + rl;
        if (recordBuffer_[0] != kDBaseDeleted) {
            showRecord();
            return 0;
        }
        passed = true;
    }
}

int16_t TDBaseTable::writeRecord() {
    if (!openFlag_) return -1;
    if (!recordPassesFilters()) return kFilteredOut;
    headerChanged_ = 1;
    recordBuffer_[0] = kDBaseLive;
    const uint8_t* record = recordBuffer_;
    if (!segments_.empty()) {
        uint8_t* out = writeBuffer_.data();
        out[0] = kDBaseLive;
        size_t at = 1;
        for (const TSegment& s : segments_) {
            const uint8_t* p = s.data;
            if (!s.memo) {
                std::memcpy(out + at, p, s.length);
                at += s.length;
                continue;
            }
            size_t n = s.length;
            while (n > 0 && (p[n - 1] == ' ' || p[n - 1] == 0)) --n;
            int64_t block = memoWriter_.append(p, n);
            if (block < 0) return -1;
            char digits[24];
            if (block)
                std::snprintf(digits, sizeof digits, "%10lld", (long long)block);
            else
                std::memset(digits, ' ', kMemoPointerSize);
            std::memcpy(out + at, digits, kMemoPointerSize);
            at += kMemoPointerSize;
        }
        record = out;
    }
    if (file_.write(record, header_.recordLength) != header_.recordLength) return -1;
    ++header_.recordCount;
    return 0;
}

int16_t TDBaseTable::setRecordRange(int64_t first, int64_t count) {
    if (first < 0) return -1;
    rangeFirst_ = first;
    rangeCount_ = count;
    rangeEnd_ = -1;
    return 0;
}

bool TDBaseTable::visitHighByteRecords(const std::function<bool(const uint8_t*, size_t)>& visit) {
    if (!openFlag_ || side_ != TSide::input || !memos_.empty() || rangeFirst_ != 0 || rangeCount_ >= 0) return false;
    return scanDBaseRecords(fileName_.c_str(), headerLength_, header_.recordLength, visit);
}

void TDBaseTable::noteAppendedRecords(int64_t count) {
    if (count <= 0) return;
    header_.recordCount += uint32_t(count);
    headerChanged_ = 1;
}

int64_t TDBaseTable::recordsInFile() {
    return openFlag_ ? layout_.recordsInFile : -1;
}

std::vector<std::string> TDBaseTable::outputFileNames() const {
    std::vector<std::string> names{fileName_};
    if (writesCodePageFile()) names.push_back(codePageFileName());
    for (const TTableField* f : fields_)
        if (f->isUsed() && isWrittenAsMemo(f)) {
            names.push_back(memoFileName());
            break;
        }
    return names;
}

std::vector<std::string> TDBaseTable::inputFileNames() const {
    std::vector<std::string> names{fileName_};
    if (!memoName_.empty()) names.push_back(memoName_);
    return names;
}

uint8_t* TDBaseTable::memoSlotFor(TTableField* f, int32_t length) {
    for (TMemoSlot& m : memoSlots_)
        if (f && m.field == f) {
            if (m.size < size_t(length)) {
                m.bytes = std::make_unique<uint8_t[]>(size_t(length));
                m.size = size_t(length);
            }
            return m.bytes.get();
        }
    memoSlots_.push_back({f, std::make_unique<uint8_t[]>(size_t(length)), size_t(length)});
    return memoSlots_.back().bytes.get();
}

bool TDBaseTable::isWrittenAsMemo(const TTableField* f) const {
    return f->typeCode() == ftStrPadded && f->length() > kLongestCharacterField;
}

std::string TDBaseTable::memoFileName() const {
    // Beside the table, the extension in the case the table's has.
    size_t dot = fileName_.rfind('.');
    bool lower = dot != std::string::npos && dot + 1 < fileName_.size() && std::islower(uint8_t(fileName_[dot + 1]));
    return fileName_.substr(0, dot) + (lower ? ".dbt" : ".DBT");
}
