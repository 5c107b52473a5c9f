#include "drivers/paradox/paradox_table.h"

#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "drivers/paradox/paradox_engine.h"
#include "drivers/paradox/paradox_field_codec.h"
#include "drivers/paradox/paradox_type_lists.h"
#include "types/byte_order.h"
#include "types/code_page.h"
#include "types/field_types.h"
#include "types/grouped_number.h"

namespace {

// What the type letters stand for, for messages.
const char* typeDescription(char letter) {
    switch (letter) {
        case 'A':
            return "alphanumeric";
        case 'N':
            return "number";
        case '$':
            return "currency";
        case 'S':
            return "short number";
        case 'D':
            return "date";
        case 'I':
            return "long integer";
        case 'L':
            return "logical";
        case 'M':
            return "memo";
        case 'F':
            return "formatted memo";
        case 'B':
            return "binary";
        case 'O':
            return "OLE";
        case 'G':
            return "graphic";
        case 'T':
            return "time";
        case '@':
            return "timestamp";
        case '+':
            return "autoincrement";
        case '#':
            return "BCD";
        case 'Y':
            return "bytes";
        default:
            return "unknown";
    }
}

// "YYYY-MM-DD HH:MM:SS.mmm": a timestamp as text, as the dBase driver shows date-times.
constexpr int16_t timestampTextLength = 23;
// "HH:MM:SS.hh": a time as text, the hundredths only when there are some (the time
// parser takes a fourth part as hundredths).
constexpr int16_t timeTextLength = 11;

// The text of a blob field until its value is read; a field of no bytes needs no terminator.
uint8_t emptyText[1] = {0};

constexpr int16_t paradoxNameLimit = 24;  // names are cut to this before they are set

// Tables of several conversions may be open at once, so the engine's life is counted in
// tables, not tied to any one conversion.
int gLiveTables = 0;
bool gEngineStartedHere = false;

}  // namespace

TParadoxTable::TParadoxTable(const char* fileName, TSide side) : TTable(fileName, side) {
    if (gLiveTables++ == 0) {
        int16_t status = PXInit();
        gEngineStartedHere = status == pxSuccess;
        // Found running, the engine is all a table needs; the input side reports any other
        // failure, the output side stays silent.
        if (status != pxSuccess && status != pxErrAlreadyInitialized && side == TSide::input)
            notice("ERROR: Paradox Engine reports error #%d", status);
    }
    setFormat(kParadoxFormat);
    maxFieldNameLength_ = 25;
    fileName_ = withTableExtension(fileName);
}

TParadoxTable::~TParadoxTable() {
    if (openFlag_) PXTblClose(tableHandle_);  // the engine may run on for other tables
    if (--gLiveTables == 0 && gEngineStartedHere) {
        PXExit();
        gEngineStartedHere = false;
    }
}

std::string TParadoxTable::withTableExtension(const char* fileName) {
    std::string name = fileName ? fileName : "";
    size_t slash = name.find_last_of("/\\");
    size_t start = slash == std::string::npos ? 0 : slash + 1;
    // Only the last component: "./data/sales.txt" keeps its directories. The extension
    // runs from the last dot; a leading dot belongs to the name (".sales" is a name). A
    // name that ends in ".db" in any case is kept as written: another case would name
    // another file here.
    size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot <= start || start >= name.size()) return name + ".DB";
    if (strcasecmp(name.c_str() + dot, ".db") == 0) return name;
    name.erase(dot);
    return name + ".DB";
}

void TParadoxTable::setFileName(const char* text) {
    fileName_ = withTableExtension(text);
}

bool TParadoxTable::noteSystemFailure(int16_t status) {
    // A create or write the system refused: the run says why, with the file's name.
    if (status != pxErrCreateFailed && status != pxErrWriteFailed) return false;
    const int error = PXLastSystemError();
    if (error == 0) return false;
    noteFileFailure(fileName_, std::strerror(error));
    return true;
}

int16_t TParadoxTable::engineFailure(int16_t status) {
    return fail(TTableError::engine, "ERROR: Paradox Engine reports error #%d", status);
}

int16_t TParadoxTable::open() {
    if (openFlag_) return -1;
    // The whole name: a path cut to a fixed length would open another file, or none.
    int16_t status = PXTblOpen(fileName_.c_str(), &tableHandle_, 0, 0);
    if (status == pxErrCorruptData) {
        // The engine's number alone names neither the file nor what is wrong with it.
        struct stat st;
        const int64_t size = stat(fileName_.c_str(), &st) == 0 ? int64_t(st.st_size) : 0;
        return fail(TTableError::corrupt,
                    "ERROR: the Paradox table %s is damaged: its header and block chain point past the end of its "
                    "%s bytes or round in a loop",
                    fileName_.c_str(), groupedNumber(size).c_str());
    }
    if (status != pxSuccess) return engineFailure(status);
    if ((status = PXRecBufOpen(tableHandle_, &recordHandle_)) != pxSuccess ||
        (status = PXRecBufEmpty(recordHandle_)) != pxSuccess) {
        engineFailure(status);
        PXTblClose(tableHandle_);
        return -1;
    }
    clearReadStatus();
    codePage_ = 0;
    PXTblCodePage(tableHandle_, &codePage_);
    textCodePage_ = codePageOfNumber(uint16_t(codePage_));  // 65001 (UTF-8) is above int16_t
    char ownName[80] = {};
    PXTblName(tableHandle_, sizeof ownName, ownName);
    tableName_ = ownName;
    blobWarningShown_ = cutWarningShown_ = false;
    openFlag_ = 1;
    bindFieldStates();
    return 0;
}

// An input whose fields came from a definition learns each field's Paradox type here.
void TParadoxTable::bindFieldStates() {
    if (side_ != TSide::input || states_.size() == fields_.size()) return;
    states_.clear();
    for (size_t i = 0; i < fields_.size(); ++i) {
        TTableField* f = fields_[i];
        char type[6] = {};
        PXFldType(tableHandle_, int16_t(i + 1), sizeof type, type);
        TFieldState state;
        state.letter = type[0];
        state.code = f->typeCode();
        state.length = f->length();
        state.decimals = f->decimals();
        if (state.code == ftStrVar) {
            f->setData(emptyText);
            state.text.resize(kBlobTextRoom);
        }
        state.data = f->data();
        if (!std::strchr("AN$SD", type[0])) {
            const char letter[2] = {type[0], 0};
            f->setMnemonic(letter);
        }
        states_.push_back(std::move(state));
    }
}

int16_t TParadoxTable::close() {
    if (!openFlag_) return 0;
    openFlag_ = 0;
    // A table being written is finished here; a failure means records were lost.
    int16_t status = PXTblClose(tableHandle_);
    if (status != pxSuccess) {
        if (!noteSystemFailure(status)) engineFailure(status);
        return -1;
    }
    return 0;
}

int16_t TParadoxTable::verifyFile() {
    return 0;
}

int16_t TParadoxTable::describesOwnFields() {
    return 1;
}

int16_t TParadoxTable::loadFieldsFromFile() {
    if (!openFlag_) return -1;
    int16_t count = 0;
    if (PXRecNFlds(tableHandle_, &count) != pxSuccess) return -1;
    states_.clear();
    for (int16_t number = 1; number <= count; ++number) {
        char name[32] = {};
        char type[6] = {};
        PXFldName(tableHandle_, number, sizeof name, name);
        PXFldType(tableHandle_, number, sizeof type, type);
        TFieldState state;
        state.letter = type[0];
        int16_t code = 0, length = 0, decimals = 0;
        switch (type[0]) {
            case 'A':
                code = ftStrPadded;
                length = int16_t(std::atoi(type + 1));
                break;
            case 'N':
            case '$':
                code = ftDouble;
                length = 8;
                break;
            case 'S':
                code = ftInt16;
                length = 2;
                break;
            case 'D':
                code = ftDateC;
                length = 4;
                break;
            case 'I':
            case '+':
                code = ftInt32;
                length = 4;
                break;
            case 'L':
                code = ftLogicBin;
                length = 1;
                break;
            case 'T':
                code = ftTimeText;
                length = timeTextLength;
                break;
            case '@':
                code = ftStrPadded;
                length = timestampTextLength;
                break;
            case '#':
                code = ftNumText;
                length = paradox_codec::kBcdTextLength;
                decimals = int16_t(std::atoi(type + 1));
                break;
            case 'M':
            case 'F':
            case 'B':
            case 'O':
            case 'G':
            case 'Y':
                // Text of its own length, kept beside the record buffer.
                code = ftStrVar;
                length = 0;
                break;
            default:
                return fail(TTableError::notStorable,
                            "Paradox field \"%s\" has type %s (%s), which cannot be converted", name, type,
                            typeDescription(type[0]));
        }
        // Text is fetched with its terminating zero, which needs a byte after the field.
        if (length < 0 || layoutCursor_ + length + 1 > kRecordBufferSize || (length == 0 && code != ftStrVar)) {
            return fail(TTableError::notStorable, "Paradox field \"%s\" does not fit in the %d-byte record", name,
                        kRecordBufferSize);
        }
        uint8_t* data = code == ftStrVar ? emptyText : recordBuffer_ + layoutCursor_;
        TTableField* f = appendField(name, nullptr, code, data, length, decimals);
        // The types beyond the type list show their own letter.
        const char letter[2] = {type[0], 0};
        if (std::strchr("AN$SD", type[0]))
            copyMnemonicFromTypeList(f);
        else
            f->setMnemonic(letter);
        state.code = code;
        state.length = length;
        state.decimals = decimals;
        state.data = data;
        if (code == ftStrVar) state.text.resize(kBlobTextRoom);
        states_.push_back(std::move(state));
        layoutCursor_ += length;
    }
    return 0;
}

int16_t TParadoxTable::addField(const char* name, int16_t typeCode, int32_t length, int16_t decimals,
                                TConverterPtr converter) {
    TFieldMapping m = mapParadoxField(typeCode, length, decimals);
    // An input's fields from a definition are the table's own: the codes its reading gives
    // the types beyond the type list stay as they are (the classic codes map to themselves).
    if (side_ == TSide::input && (typeCode == ftInt32 || typeCode == ftLogicBin || typeCode == ftTimeText ||
                                  typeCode == ftNumText || typeCode == ftStrVar))
        m = {typeCode, length, decimals};
    int16_t used = int16_t(m.length < 0 ? 0 : (m.length > 255 ? 255 : m.length));
    // Room for the zero that follows fetched text; the caller keeps its converter.
    if (layoutCursor_ + used + 1 > kRecordBufferSize) return -1;
    TTableField* f = appendField(name, converter, m.code, recordBuffer_ + layoutCursor_, used, m.decimals);
    copyMnemonicFromTypeList(f);
    layoutCursor_ += used;
    recordLength_ += used;
    return 0;
}

// The engine writes long integers, though the classic add-field mapping makes a 32-bit
// integer a Number: only new columns of whole numbers get one.
int16_t TParadoxTable::addLongIntegerField(const char* name, TConverterPtr converter) {
    constexpr int16_t used = 4;
    if (layoutCursor_ + used + 1 > kRecordBufferSize) return -1;
    TTableField* f = appendField(name, converter, ftInt32, recordBuffer_ + layoutCursor_, used, 0);
    f->setMnemonic("I");
    layoutCursor_ += used;
    recordLength_ += used;
    return 0;
}

int16_t TParadoxTable::setField(int index, const char* name, int16_t typeCode, const char* mnemonic, int32_t length,
                                int16_t decimals, int baseMonth, int baseDay, int baseYear, const char* formatText,
                                const char* filterText) {
    char cut[paradoxNameLimit + 1] = {};
    std::snprintf(cut, sizeof cut, "%s", name ? name : "");
    return TTable::setField(index, cut, typeCode, mnemonic, length, decimals, baseMonth, baseDay, baseYear, formatText,
                            filterText);
}

int16_t TParadoxTable::create() {
    if (openFlag_) close();
    std::vector<std::string> types;
    std::vector<const char*> names, typePointers;
    int inUse = 0;
    for (const TTableField* f : fields_) inUse += f->isUsed() ? 1 : 0;
    // A field past the format's limits is refused, never left out.
    if (inUse == 0) {
        return fail(TTableError::notStorable, "No fields are in use; a Paradox table needs at least one");
    }
    if (inUse > pxMaxFields) {
        return fail(TTableError::notStorable, "%d fields are in use; a Paradox table holds at most %d", inUse,
                    pxMaxFields);
    }
    for (TTableField* f : fields_) {
        if (!f->isUsed()) continue;
        std::string type = f->mnemonic();
        if (type == "A") type += std::to_string(f->length());
        types.push_back(type);
        names.push_back(f->name());
    }
    for (const std::string& t : types) typePointers.push_back(t.c_str());
    // Text of no known code page is said to be so, where asked, rather than given the
    // default code page, which readers would decode it by.
    int16_t codePage = int16_t(numberOfCodePage(textCodePage_));
    if (codePage == 0 && declaresUnknownCodePage()) codePage = pxNoCodePage;
    int16_t status = PXTblCreate(fileName_.c_str(), int16_t(names.size()), names.data(), typePointers.data(), codePage);
    if (status == pxErrFieldCount) {
        return fail(TTableError::notStorable, "The fields in use need more than the %s bytes a Paradox record holds",
                    groupedNumber(pxMaxRecordSize).c_str());
    }
    if (status != pxSuccess) {
        if (!noteSystemFailure(status)) engineFailure(status);
        return -1;
    }
    return open();
}

int16_t TParadoxTable::fetchRecord(int16_t moveStatus, bool forward) {
    if (moveStatus != pxSuccess) {
        // A broken table is not the end of the data, nor is a chain that ends before the
        // header's count: the run says so instead.
        if (forward && (moveStatus == pxErrCorruptData || moveStatus == pxErrEndOfTable)) noteRecordsFound(moveStatus);
        return -1;
    }
    if (PXRecGet(tableHandle_, recordHandle_) != pxSuccess) return -1;
    getFieldValues();
    return 0;
}

void TParadoxTable::noteRecordsFound(int16_t moveStatus) {
    int64_t passed = 0, announced = 0;
    if (PXTblRecordsPassed(tableHandle_, &passed, &announced) != pxSuccess) return;
    if (moveStatus == pxErrCorruptData) {
        char damage[160] = {};
        PXTblDamage(tableHandle_, int16_t(sizeof damage), damage);
        const std::string why = std::string("the table is damaged") + (damage[0] ? ": " : "") + damage;
        if (passed < announced)
            noteRecordsHeld(passed, announced, why);
        else
            setReadError((why + " after its record " + groupedNumber(passed)).c_str());
        return;
    }
    if (passed < announced) {
        noteRecordsHeld(passed, announced, "its blocks hold no more");
    } else if (passed > announced && !countWarningShown_) {
        countWarningShown_ = true;
        notice("Warning: the header of %s counts %s records, its blocks hold %s; all are read", fileName_.c_str(),
               groupedNumber(announced).c_str(), groupedNumber(passed).c_str());
    }
}

int16_t TParadoxTable::readFirst() {
    if (!openFlag_) return -1;
    clearReadStatus();
    int16_t status = PXRecFirst(tableHandle_);
    // An empty table simply has no first record.
    if (status != pxSuccess && status != pxErrEmptyTable && status != pxErrCorruptData)
        notice("ERROR: Paradox Engine reports error #%d", status);
    // Messages about its values count the record being read from 1.
    recordNumber_ = 1;
    int16_t result = fetchRecord(status == pxErrEmptyTable ? int16_t(pxErrEndOfTable) : status, true);
    if (result != 0) recordNumber_ = 0;
    return result;
}

int16_t TParadoxTable::readNext() {
    if (!openFlag_) return -1;
    ++recordNumber_;
    int16_t result = fetchRecord(PXRecNext(tableHandle_), true);
    if (result != 0) --recordNumber_;
    return result;
}

int16_t TParadoxTable::readPrevious() {
    if (!openFlag_) return -1;
    --recordNumber_;
    int16_t result = fetchRecord(PXRecPrev(tableHandle_), false);
    if (result != 0) ++recordNumber_;
    return result;
}

void TParadoxTable::getFieldValues() {
    const bool extended = states_.size() == size_t(fieldCount());
    for (int i = 0; i < fieldCount(); ++i) {
        TTableField* f = fields_[size_t(i)];
        if (!f->isUsed()) continue;
        int16_t number = int16_t(i + 1);
        uint8_t* data = extended ? states_[size_t(i)].data : f->data();
        int16_t code = extended ? states_[size_t(i)].code : f->typeCode();
        switch (code) {
            case ftStrPadded:
                if (extended && states_[size_t(i)].letter == '@') {
                    getExtendedValue(f, states_[size_t(i)], number);
                    continue;
                }
                {
                    // The terminating zero goes after the field, but never past the buffer.
                    int size = f->length() + 1;
                    if (data >= recordBuffer_ && data < recordBuffer_ + kRecordBufferSize)
                        size = std::min<int>(size, int(recordBuffer_ + kRecordBufferSize - data));
                    PXGetAlpha(recordHandle_, number, int16_t(size), reinterpret_cast<char*>(data));
                }
                break;
            case ftInt16:
                PXGetShort(recordHandle_, number, data);
                break;
            case ftDouble:
                PXGetDoub(recordHandle_, number, data);
                break;
            case ftDateC: {
                TPxDate date = 0;
                int16_t month = 0, day = 0, year = 0;
                PXGetDate(recordHandle_, number, &date);
                PXDateDecode(date, &month, &day, &year);
                putU16(data, uint16_t(year));
                data[2] = uint8_t(day);
                data[3] = uint8_t(month);
                break;
            }
            default:
                if (extended) getExtendedValue(f, states_[size_t(i)], number);
                continue;
        }
        if (!extended) continue;
        // A blank number or date reads as 0 above, so only a 0 needs asking about; a
        // blank value reaches the output as its empty form, not as the 0.
        int16_t isBlank = 0;
        bool zero = code == ftInt16 ? getU16(data) == 0 : code == ftDouble ? getU64(data) == 0 : getU32(data) == 0;
        if (code != ftStrPadded && zero) PXFldBlank(recordHandle_, number, &isBlank);
        f->converter()->setSourceBlank(isBlank != 0);
    }
}

void TParadoxTable::showDamage(TTableField* f, TFieldState& s, int16_t status) {
    if (status == pxErrBlobFileMissing && !blobWarningShown_) {
        blobWarningShown_ = true;
        std::string stem = fileName_.substr(0, fileName_.size() - 3);
        notice(
            "Warning: the memo file %s.MB of %s is missing: memo, binary and graphic values that are not "
            "held in the table itself are left empty",
            stem.c_str(), fileName_.c_str());
    }
    if (status == pxSuccess || status == pxErrBlobFileMissing) return;
    // Every damaged value is counted for the run; the first is said here.
    if (f->converter()) f->converter()->noteLoss(TValueLossKind::damaged);
    if (s.damageShown) return;
    s.damageShown = true;
    notice("Paradox field \"%s\" (%s) holds a damaged value in record %lld of %s; it is left empty", f->name(),
           typeDescription(s.letter), static_cast<long long>(recordNumber_), fileName_.c_str());
}

// The values of the types beyond the five of the type list.
void TParadoxTable::getExtendedValue(TTableField* f, TFieldState& s, int16_t number) {
    int16_t isBlank = 0;
    PXFldBlank(recordHandle_, number, &isBlank);
    uint8_t* data = s.data;
    int16_t status = pxSuccess;
    switch (s.letter) {
        case 'I':
        case '+':
            PXGetLong(recordHandle_, number, data);
            break;
        case 'L':
            PXGetLogical(recordHandle_, number, data);
            break;
        case 'T': {
            int32_t ms = 0;
            status = PXGetTime(recordHandle_, number, &ms);
            char text[24];
            int n = 0;
            if (status == pxSuccess && !isBlank) {
                n = std::snprintf(text, sizeof text, "%02d:%02d:%02d", int(ms / 3600000), int(ms / 60000 % 60),
                                  int(ms / 1000 % 60));
                if (ms % 1000 / 10) n += std::snprintf(text + n, sizeof text - size_t(n), ".%02d", int(ms % 1000 / 10));
            }
            std::memset(data, ' ', size_t(s.length));
            std::memcpy(data, text, size_t(std::min<int>(n, s.length)));
            break;
        }
        case '@': {
            TPxDate date = 0;
            int32_t ms = 0;
            int16_t month = 0, day = 0, year = 0;
            status = PXGetTimeStamp(recordHandle_, number, &date, &ms);
            PXDateDecode(date, &month, &day, &year);
            char text[40];
            int n = 0;
            if (status == pxSuccess && !isBlank) {
                n = std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", year, month, day,
                                  int(ms / 3600000), int(ms / 60000 % 60), int(ms / 1000 % 60), int(ms % 1000));
            }
            std::memset(data, ' ', size_t(s.length));
            std::memcpy(data, text, size_t(std::min<int>(n, s.length)));
            break;
        }
        case '#': {
            char text[paradox_codec::kBcdTextLength + 1] = "";
            status = PXGetBcd(recordHandle_, number, sizeof text, text);
            // Right-aligned in the field, as numeric text is.
            int n = int(std::strlen(text));
            std::memset(data, ' ', size_t(s.length));
            std::memcpy(data + s.length - n, text, size_t(n));
            break;
        }
        default: {  // blobs and bytes
            const uint8_t* bytes = nullptr;
            int32_t size = 0;
            status = PXGetBlob(recordHandle_, number, &bytes, &size);
            if (status != pxSuccess || isBlank || !bytes) size = 0;
            // Formatted memos hold their formatting as bytes among the text. A value holds
            // at most the longest text, so only that much is kept (hex: its bytes).
            const bool text = s.letter == 'M';
            const size_t length = text ? size_t(size) : 2 * size_t(size);
            const size_t kept = std::min<size_t>(length, kMaxTextValueLength);
            if (s.text.size() < kept + 2) s.text.resize(kept + 2);
            // A damaged or blank blob may give no bytes at all.
            if (kept > 0 && text)
                std::memcpy(s.text.data(), bytes, kept);
            else if (kept > 0)
                paradox_codec::hexDigits(bytes, int64_t((kept + 1) / 2), s.text.data());
            s.text[kept] = '\0';
            const int32_t readable = int32_t(kept);
            if (kept < length) {
                // Counted for the run's report of changed values, and said once here.
                f->converter()->noteCut(int(std::min<size_t>(length, INT32_MAX)), int(kept));
                if (!cutWarningShown_)
                    notice("Warning: %s: memo and binary values longer than %d characters are cut to that length",
                           fileName_.c_str(), kMaxTextValueLength);
                cutWarningShown_ = true;
            }
            f->setData(reinterpret_cast<uint8_t*>(s.text.data()));
            f->setLength(readable, 0);
            s.data = f->data();
            s.length = readable;
            break;
        }
    }
    showDamage(f, s, status);
    f->converter()->setSourceBlank(isBlank != 0);
}

void TParadoxTable::putFieldValues() {
    int16_t number = 0;
    for (TTableField* f : fields_) {
        if (!f->isUsed()) continue;
        ++number;
        const uint8_t* data = f->data();
        // A value that had none in its source stays blank rather than becoming a 0 or a
        // date of zeros.
        if (f->converter()->destinationBlank()) {
            PXPutBlank(recordHandle_, number);
            continue;
        }
        switch (f->typeCode()) {
            case ftStrPadded: {
                // The record holds the text blank-padded and unterminated; the table
                // gets the text itself.
                char text[256];
                int n = f->length() < 255 ? f->length() : 255;
                std::memcpy(text, data, size_t(n));
                while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\0')) --n;
                text[n] = '\0';
                // An alpha field ends at its first zero byte: one kept from a delimited
                // input cuts the text there.
                if (std::memchr(text, 0, size_t(n))) f->converter()->noteLoss(TValueLossKind::nulInText);
                PXPutAlpha(recordHandle_, number, text);
                break;
            }
            case ftInt16:
                PXPutShort(recordHandle_, number, int16_t(getU16(data)));
                break;
            case ftInt32:
                PXPutLong(recordHandle_, number, int32_t(getU32(data)));
                break;
            case ftDouble: {
                uint64_t bits = getU64(data);
                double value;
                std::memcpy(&value, &bits, sizeof value);
                PXPutDoub(recordHandle_, number, value);
                break;
            }
            case ftDateC: {
                TPxDate date = 0;
                PXDateEncode(int16_t(data[3]), int16_t(data[2]), int16_t(getU16(data)), &date);
                PXPutDate(recordHandle_, number, date);
                break;
            }
            default:
                break;
        }
    }
}

int16_t TParadoxTable::writeRecord() {
    if (!openFlag_) return -1;
    if (!recordPassesFilters()) return kFilteredOut;
    putFieldValues();
    int16_t status = PXRecAppend(tableHandle_, recordHandle_);
    if (status == pxSuccess) return 0;
    if (!noteSystemFailure(status)) engineFailure(status);
    return -1;  // not the engine's number: 1 would read as a filter's verdict
}

int16_t TParadoxTable::writeDefinition(TDataFile& file) {
    fileName_ = withTableExtension(fileName_.c_str());
    return TTable::writeDefinition(file);
}
