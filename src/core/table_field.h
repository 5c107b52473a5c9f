// TTableField: one field of a table, a view of one side of a TValueConverter.
// An input field and the output field it feeds share one converter, which dies with the last.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/table_side.h"
#include "types/field_types.h"
#include "types/value_converter.h"

class TDataFile;

// A converter links one input field to the output field it feeds; both hold it, so
// either table may go first. An unmapped field holds one of its own.
using TConverterPtr = std::shared_ptr<TValueConverter>;

// Final, and its accessors inline: a table reaches its fields through TTableField
// pointers for every value of every record, and those calls then need no dispatch.
class TTableField final {
public:
    // The side is the converter's source (input) or destination (output). The name keeps its
    // first 19 characters; without a converter a new one is made.
    TTableField(const char* name, TConverterPtr converter, int16_t typeCode, TSide side, uint8_t* data, int32_t length,
                int16_t decimals);
    virtual ~TTableField();
    TTableField(const TTableField&) = delete;
    TTableField& operator=(const TTableField&) = delete;

    // Virtual operations, in their fixed order.
    virtual int32_t length() const { return converter_->length(sideIndex(side_)); }
    virtual int16_t decimals() const { return converter_->decimals(sideIndex(side_)); }
    virtual int16_t typeCode() const { return converter_->typeCode(sideIndex(side_)); }
    virtual uint8_t* data() const { return converter_->address(sideIndex(side_)); }
    virtual void setName(const char* text);  // keeps at most 25 characters
    virtual void setType(int16_t code);
    virtual void setData(uint8_t* address);
    virtual void setLength(int32_t length, int16_t decimals);
    virtual void setFormatText(const char* text);
    virtual void setFilterText(const char* text);
    virtual int16_t filterVerdict() const { return inUse_ ? converter_->filterVerdict() : 1; }
    virtual const char* formatText() const;
    virtual const char* filterText() const;
    virtual void dateBase(int& month, int& day, int& year) const;
    virtual void setDateBase(int month, int day, int year);
    virtual void convert() {
        if (side_ == TSide::input) converter_->convert();
    }
    virtual const char* valueText();
    // valueText and the bytes of its text, zero bytes inside included (a delimited
    // input's value, or an output text made from one).
    const char* valueText(int32_t& length);
    // An output field's variable-length text, terminated; nullptr for any other field.
    // A value the writer could have taken from its source is converted first.
    virtual uint8_t* valueBuffer() const {
        if (!ownsValueBuffer_) return nullptr;
        converter_->finishStored();
        return converter_->address(1);
    }
    virtual const TConverterPtr& converter() const { return converter_; }
    // Takes another converter (null is ignored); the old one forgets this field's address.
    virtual void setConverter(TConverterPtr converter);
    virtual void exclude();
    virtual void include();
    virtual int16_t isUsed() const { return inUse_; }
    // The 52-byte input or 152-byte output field record of the definition file; 0 or -1.
    virtual int16_t writeDefinition(TDataFile& file);

    // Plain state.
    const char* name() const { return name_; }
    // The most characters a field keeps of a long name: a delimited file's names row may
    // hold long names, and a run for modern tools writes them whole to a text output. A
    // definition file keeps 25 of them, as of any name.
    static constexpr int kMaxNameLength = 255;
    void setLongName(const char* text);
    const char* mnemonic() const { return mnemonic_; }
    void setMnemonic(const char* text);  // first 3 characters
    TSide side() const { return side_; }
    int16_t sourceIndex() const { return sourceIndex_; }
    void setSourceIndex(int16_t index) { sourceIndex_ = index; }

    // The longest text valueBuffer() may hold before its terminator. Writers may read the
    // buffer in whole sixteen-byte chunks up to 16 bytes past the room and terminator.
    int32_t valueRoom() const { return ownsValueBuffer_ ? converter_->destinationRoom() : 0; }
    // The bytes of valueBuffer()'s text: a text's zero bytes count (a delimited input's
    // field keeps them), so a writer that can hold them writes this many.
    int32_t valueLength() const {
        if (!ownsValueBuffer_) return 0;
        converter_->finishStored();
        return converter_->destinationTextLength();
    }
    // Puts a text of the writer's own (a names row's name) into valueBuffer(), cut to its room.
    void setValueText(const char* text, int32_t n) {
        if (ownsValueBuffer_) converter_->putDestinationText(text, n);
    }
    void setValueText(const char* text) { setValueText(text, int32_t(std::char_traits<char>::length(text))); }

    // A text input field's length as its definition file gave it: its length otherwise
    // is the value last read, which must not reach the definition when it is saved again.
    // An output field a driver holds outside its record (a database column) keeps the
    // width and decimals its column was made with the same way.
    void keepDefinitionLength(int32_t length, int16_t decimals = -1) {
        definitionLength_ = length;
        definitionDecimals_ = decimals;
    }
    bool keepsDefinitionLength() const { return definitionLength_ >= 0; }

    // A text record's piece for this input field: length bytes at address, the whole
    // text, zero bytes inside included. Every field of every record comes here. With
    // emptyIsBlank an empty piece holds no value: a number, date or logic output gets its
    // own empty form, not a 0 or the first day of 1900.
    void setTextPiece(uint8_t* address, int32_t length, bool emptyIsBlank = false) {
        if (side_ != TSide::input || !isVariableTextType(typeCode())) {
            setLength(length, 0);
            setData(address);
            return;
        }
        if (length < 0) length = 0;
        pieceAddress_ = address;
        converter_->setSourcePiece(address && length == 0 ? emptyText_ : address, length, 0, true);
        converter_->setSourceBlank(emptyIsBlank && length == 0);
    }

private:
    void ensureValueBuffer();
    void releaseValueBuffer();

    TConverterPtr converter_;
    char name_[kMaxNameLength + 1] = {};
    char mnemonic_[4] = {};
    TSide side_ = TSide::input;
    int16_t inUse_ = 1;
    int16_t sourceIndex_ = -1;
    int32_t definitionLength_ = -1;    // -1: none kept, the length is written
    int16_t definitionDecimals_ = -1;  // -1: none kept, the decimals are written
    bool ownsValueBuffer_ = false;     // the converter keeps this output field's variable text
    uint8_t* pieceAddress_ = nullptr;  // a text source's piece, also while it is empty
    static uint8_t emptyText_[1];
};
