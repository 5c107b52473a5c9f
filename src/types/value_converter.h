// TValueConverter: moves one field value from its source encoding to its destination
// encoding, applying the output field's Format, Filter and date base on the way.
#pragma once

#include <cstdint>

#include "types/date_value.h"

class TFieldFilter;
struct TTimeValue;

class TValueConverter {
  public:
    TValueConverter();
    virtual ~TValueConverter();
    TValueConverter(const TValueConverter&) = delete;
    TValueConverter& operator=(const TValueConverter&) = delete;

    virtual void enable();
    virtual void disable();
    bool isEnabled() const { return enabled_ != 0; }

    // side 0 = source, 1 = destination. The length is capped at 255; the code is unchecked.
    // The variable-length text codes (4, 13, 25, 41) address a field's 255-byte value
    // buffer; with length 0 such a source is read up to its terminator.
    void setSide(int side, uint8_t* address, int16_t code, int16_t length, int16_t decimals);
    void setAddress(int side, uint8_t* address);
    // A code without an attribute row is ignored; a fixed code forces its size and 0 decimals.
    void setType(int side, int16_t code);
    void setLength(int side, int16_t length, int16_t decimals);
    // Clears a side: no address, code 0, length 0, decimals 0.
    void clearSide(int side);

    void setFormat(const char* text);  // at most 31 characters; also the destination date format
    void setFilter(const char* text);  // empty clears the filter

    // Runs the conversion of the current source value into the destination. Nothing is
    // written while disabled, or when either side has no address.
    void convert() {
        filterVerdict_ = 1;
        if (!enabled_ && !displayFlag_) return;
        if (!srcAddr_ || !dstAddr_) return;
        run();
    }
    // The value of side 0 (input) or 1 (output) as display text, in the text buffer.
    const char* displayText(int side);
    int16_t filterVerdict() const { return filterVerdict_; }

    void dateBase(int side, int& month, int& day, int& year) const;
    void setDateBase(int side, int month, int day, int year);
    TDateValue& dateValue(int side) { return side == 0 ? sourceDate_ : destDate_; }

    uint8_t* address(int side) const { return side == 0 ? srcAddr_ : dstAddr_; }
    int16_t typeCode(int side) const { return side == 0 ? srcCode_ : dstCode_; }
    int16_t length(int side) const { return side == 0 ? srcLen_ : dstLen_; }
    int16_t decimals(int side) const { return side == 0 ? srcDec_ : dstDec_; }
    const char* formatText() const { return format_; }
    const char* filterText() const { return filterText_; }
    bool hasSource() const { return srcAddr_ != nullptr; }

    // Fills a destination that has no source: eight blanks (code 1, length 8) are
    // converted into it, then the source is cleared again.
    void blankFill();

  private:
    // (implementation members may be added below; the layout above is the contract)
    uint8_t* srcAddr_ = nullptr;
    uint8_t* dstAddr_ = nullptr;
    int16_t srcCode_ = 0, dstCode_ = 0;
    int16_t srcLen_ = 0, dstLen_ = 0;
    int16_t srcDec_ = 0, dstDec_ = 0;
    char text_[256] = {};
    char format_[64] = {};
    char filterText_[64] = {};
    TFieldFilter* filter_ = nullptr;
    int16_t filterVerdict_ = 1;
    TDateValue sourceDate_;
    TDateValue destDate_;
    int16_t displayFlag_ = 0;
    int16_t displaySide_ = 0;
    int16_t enabled_ = 1;

    // The date values the paths use: the display of an output field swaps the
    // destination date value in as the source.
    TDateValue* srcDate_ = &sourceDate_;
    TDateValue* dstDate_ = &destDate_;

    void run();
    void clearDestination();
    int sourceSpan() const;
    int copySourceText();
    int sourceCount() const;
    const uint8_t* sourceTextStart() const;
    double numberFromNumericText();
    bool reprintNumericText();
    bool reprintYmdDate();
    int32_t integerFromNumericText();

    void writeText(const char* text, int n);
    void writeNumericText(double x, bool trimForDisplay);
    void writeBinary(double x);
    void writeLogic(bool value);
    void finishDate();
    void encodeTimeValue(const TTimeValue& t);
    double numberFromTime(const TTimeValue& t) const;
    bool readLogicSource() const;

    void testText(const char* text, int n);
    void testNumber(double x);
    void testLogic(bool x);
    void testDate(const TDateValue& d);
    void testTime(const TTimeValue& t);

    void stringToString();
    void stringToDate();
    void stringToTime();
    void stringToLogic();
    void stringToNumber(bool binary);
    void dateToString();
    void dateToNumber(bool binary);
    void dateToDate();
    void timeToString();
    void timeToNumber(bool binary);
    void timeToTime();
    void logicToString();
    void logicToNumber(bool binary);
    void logicToLogic();
    void numberToString(double x);
    void numericToDate(int32_t n);
    void numericToTime(int32_t seconds);
    void binaryToBinary();
};
