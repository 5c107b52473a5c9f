// TBtrieveTable: the table operations on top of TBtrieveFile.
#include "drivers/btrieve/btrieve_table.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "drivers/btrieve/btrieve_codes.h"
#include "drivers/btrieve/btrieve_format.h"
#include "drivers/btrieve/btrieve_type_lists.h"

TBtrieveTable::TBtrieveTable(const char* fileName, TSide side, TBtrieveRecordManager* manager)
    : TTable(fileName, side), btrieve_(recordBuffer_, keyBuffer_, fileName, manager) {
    setFormat(kBtrieveFormat);
}

int16_t TBtrieveTable::statusFailure(int16_t status) {
    fail(TTableError::engine, "ERROR: Btrieve reports error #%d", status);
    // Our record manager says why it refused a file it could not read or write.
    setLastErrorDetail(btrieve_.manager().lastMessage());
    return -1;
}

int16_t TBtrieveTable::open() {
    if (openFlag_) return -1;
    int16_t status = btrieve_.open();
    if (status == btrOk) {
        openFlag_ = 1;
        return 0;
    }
    if (status == btrInactive)
        return fail(TTableError::engine, "The Btrieve Record Manager is Inactive.Please load before starting Korvane.");
    if (status == btrAccessDenied) return fail(TTableError::cannotOpen, "File is password protected.  Access denied.");
    return statusFailure(status);
}

int16_t TBtrieveTable::close() {
    if (!openFlag_) return 0;
    int16_t status = btrieve_.close();
    openFlag_ = 0;
    return status;
}

int16_t TBtrieveTable::verifyFile() {
    return 0;
}
int16_t TBtrieveTable::describesOwnFields() {
    return 0;
}
int16_t TBtrieveTable::loadFieldsFromFile() {
    return 0;
}

int16_t TBtrieveTable::addField(const char* name, int16_t typeCode, int32_t length, int16_t decimals,
                                TConverterPtr converter) {
    TFieldMapping m = mapBtrieveField(typeCode, length, decimals);
    const int32_t used = capFieldLength(m.code, m.length);
    // The layout stays within what one call moves; the caller keeps its converter.
    if (layoutCursor_ + used > kLongestRecord) return -1;
    TTableField* f = appendField(name, converter, m.code, recordBuffer_ + layoutCursor_, used, m.decimals);
    layoutCursor_ += used;
    recordLength_ += used;
    btrieve_.setDataBufferLength(callLength());
    if (findInTypeList(typeList_, f->typeCode())) copyMnemonicFromTypeList(f);
    return 0;
}

uint16_t TBtrieveTable::callLength() const {
    return uint16_t(std::min<int32_t>(recordLength_, kLongestRecord));
}

int16_t TBtrieveTable::create() {
    btrieve_.setDataBufferLength(callLength());
    int16_t status = btrieve_.create();
    if (status == btrOk) return open();
    return statusFailure(status);
}

int16_t TBtrieveTable::step(int16_t op) {
    if (!openFlag_) return -1;
    btrieve_.takeCallLength();
    int16_t status = btrieve_.operation(op, nullptr);
    if (status == btrOk) return 0;
    if (status == btrDataBufferShort) {
        // The record is longer than the layout (variable-length records, or a layout shorter
        // than the record): the bytes that fit are in the buffer, so it counts as read.
        if (!warnedLongRecords_) {
            warnedLongRecords_ = true;
            notice("Some Btrieve records are longer than the record layout; only their first %d bytes are read.",
                   int(btrieve_.callLength()));
        }
        return 0;
    }
    if (status != btrEndOfFile) {
        // A damaged file is not the end of the data: the transfer run reports the reason.
        char text[64];
        std::snprintf(text, sizeof text, "ERROR: Btrieve reports error #%d", status);
        std::string reason = text;
        const std::string& why = btrieve_.manager().lastMessage();
        if (!why.empty()) reason += " (" + why + ")";
        setReadError(reason.c_str());
    }
    return -1;
}

int16_t TBtrieveTable::readFirst() {
    if (!openFlag_) return -1;
    clearReadStatus();
    warnedLongRecords_ = false;  // one warning per run, and a run starts here
    pastEnd_ = 0;
    btrieve_.setDataBufferLength(callLength());  // the layout may have changed since addField
    return step(btrStepFirst);
}

// A step that fails at an end leaves the record manager past that end, so its next step
// back delivers the end record again; the table's record buffer still holds that record,
// and every table's move goes from the record it holds: step over the end record first.
int16_t TBtrieveTable::readNext() {
    return move(btrStepNext, -1);
}
int16_t TBtrieveTable::readPrevious() {
    return move(btrStepPrevious, 1);
}

int16_t TBtrieveTable::move(int16_t op, int8_t pastEndBehind) {
    if (pastEnd_ == pastEndBehind && step(op) != 0) {
        pastEnd_ = 0;
        return -1;
    }
    int16_t result = step(op);
    pastEnd_ = result == 0 ? 0 : int8_t(-pastEndBehind);
    return result;
}

int16_t TBtrieveTable::writeRecord() {
    if (!openFlag_) return -1;
    if (!recordPassesFilters()) return kFilteredOut;
    btrieve_.takeCallLength();
    int16_t status = btrieve_.operation(btrInsert, keyBuffer_);
    if (status == btrOk) return 0;
    return statusFailure(status);
}

int16_t TBtrieveTable::loadSample() {
    btrieve_.setDataBufferLength(kLongestRecord);
    std::memset(recordBuffer_, 0, kLongestRecord);
    int16_t result = 0;
    if (!openFlag_) result = open();
    if (openFlag_) {
        btrieve_.takeCallLength();
        int16_t status = btrieve_.operation(btrStepFirst, nullptr);
        // A record longer than one call moves still shows what it moved.
        result = status == btrOk || status == btrDataBufferShort ? 0 : -1;
    }
    btrieve_.setDataBufferLength(callLength());
    sampleLength_ = kLongestRecord;
    return result;
}

void TBtrieveTable::setHeaderLength(int32_t) {
    headerLength_ = 0;
}
