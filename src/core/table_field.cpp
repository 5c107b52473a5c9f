// TTableField: the field as a view of one converter side, sharing the converter with the
// field on the other side.
#include "core/table_field.h"

#include <cstring>

#include "core/data_file.h"
#include "core/field_record.h"
#include "types/field_types.h"
#include "types/value_converter.h"

namespace {

void copyText(char* dst, size_t size, const char* src, size_t keep) {
    size_t n = src ? strnlen(src, keep) : 0;
    if (n >= size) n = size - 1;
    std::memcpy(dst, src, n);
    dst[n] = 0;
}

}  // namespace

TTableField::TTableField(const char* name, TConverterPtr converter, int16_t typeCode, TSide side, uint8_t* data,
                         int32_t length, int16_t decimals)
    : converter_(converter ? std::move(converter) : std::make_shared<TValueConverter>()), side_(side) {
    copyText(name_, sizeof name_, name, 19);
    converter_->setSide(sideIndex(side_), data, typeCode, length, decimals);
    if (side_ == TSide::output && isVariableTextType(typeCode)) ensureValueBuffer();
}

// The converter may outlive the field (the other side's field holds it): it must not keep
// an address into this field's table or value buffer.
TTableField::~TTableField() {
    releaseValueBuffer();
    converter_->setAddress(sideIndex(side_), nullptr);
}

void TTableField::ensureValueBuffer() {
    ownsValueBuffer_ = true;
    converter_->keepDestinationText(true);
}

void TTableField::releaseValueBuffer() {
    if (!ownsValueBuffer_) return;
    ownsValueBuffer_ = false;
    converter_->keepDestinationText(false);
}

void TTableField::setName(const char* text) {
    copyText(name_, sizeof name_, text, 25);
}

void TTableField::setLongName(const char* text) {
    copyText(name_, sizeof name_, text, kMaxNameLength);
}

void TTableField::setMnemonic(const char* text) {
    copyText(mnemonic_, sizeof mnemonic_, text, 3);
}

void TTableField::setType(int16_t code) {
    if (side_ == TSide::output) {
        if (isVariableTextType(code))
            ensureValueBuffer();
        else
            releaseValueBuffer();
    }
    converter_->setType(sideIndex(side_), code);
}

// The text of an empty piece. A variable-length text source of length 0 would be read
// up to a zero byte, which a piece inside a text table's window does not have.
uint8_t TTableField::emptyText_[1] = {0};

void TTableField::setData(uint8_t* address) {
    if (side_ == TSide::output && isVariableTextType(typeCode())) return;
    if (side_ == TSide::input && isVariableTextType(typeCode())) {
        pieceAddress_ = address;
        if (length() == 0 && address) address = emptyText_;
    }
    converter_->setAddress(sideIndex(side_), address);
}

void TTableField::setLength(int32_t length, int16_t decimals) {
    if (side_ == TSide::input && isVariableTextType(typeCode())) {
        // A variable-length text source is a piece of a text record: its length bounds
        // the read, including for Date and Time, whose attribute rows fix their width at
        // 0 ("up to the terminator"), which would run on into the following pieces.
        uint8_t* address = pieceAddress_ ? pieceAddress_ : data();
        if (length <= 0 && address) address = emptyText_;
        converter_->setSourcePiece(address, length < 0 ? 0 : length, decimals);
        return;
    }
    converter_->setLength(sideIndex(side_), length, decimals);
}

void TTableField::setFormatText(const char* text) {
    if (side_ == TSide::output && inUse_) converter_->setFormat(text ? text : "");
}

void TTableField::setFilterText(const char* text) {
    converter_->setFilter(text ? text : "");
}

const char* TTableField::formatText() const {
    return converter_->formatText();
}
const char* TTableField::filterText() const {
    return converter_->filterText();
}

void TTableField::dateBase(int& month, int& day, int& year) const {
    converter_->dateBase(sideIndex(side_), month, day, year);
}

void TTableField::setDateBase(int month, int day, int year) {
    converter_->setDateBase(sideIndex(side_), month, day, year);
}

const char* TTableField::valueText() {
    converter_->finishStored();
    // An output text of variable length is already display text, terminated in its value
    // buffer; the display conversion would size it by the field's length, which is 0.
    if (side_ == TSide::output && ownsValueBuffer_ && isVariableTextType(typeCode()) && converter_->address(1))
        return reinterpret_cast<const char*>(converter_->address(1));
    return converter_->displayText(sideIndex(side_));
}

const char* TTableField::valueText(int32_t& length) {
    converter_->finishStored();
    if (side_ == TSide::output && ownsValueBuffer_ && isVariableTextType(typeCode()) && converter_->address(1)) {
        length = valueLength();
        return reinterpret_cast<const char*>(converter_->address(1));
    }
    const char* text = converter_->displayText(sideIndex(side_));
    length = converter_->displayLength();
    return text;
}

void TTableField::setConverter(TConverterPtr converter) {
    if (!converter || converter == converter_) return;
    const bool owned = ownsValueBuffer_;
    releaseValueBuffer();
    converter_->setAddress(sideIndex(side_), nullptr);
    converter_ = std::move(converter);
    if (owned) ensureValueBuffer();
}

void TTableField::exclude() {
    inUse_ = 0;
    converter_->disable();
}

void TTableField::include() {
    inUse_ = 1;
    converter_->enable();
}

int16_t TTableField::writeDefinition(TDataFile& file) {
    TFieldRecord r;
    r.name = name_;
    r.typeCode = typeCode();
    r.length = definitionLength_ >= 0 ? definitionLength_ : length();
    r.decimals = definitionDecimals_ >= 0 ? definitionDecimals_ : decimals();
    r.inUse = inUse_;
    r.sourceIndex = sourceIndex_;
    r.format = formatText();
    r.filter = filterText();
    dateBase(r.month, r.day, r.year);
    uint8_t rec[TFieldRecord::kOutputSize];
    r.encode(side_, rec);
    size_t size = TFieldRecord::size(side_);
    return file.write(rec, size) == size ? 0 : -1;
}
