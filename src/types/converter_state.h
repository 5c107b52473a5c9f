// TConverterState: what one value conversion works on (the two sides, the text buffer,
// Format and Filter) and the reading, testing and writing steps its paths share.
#pragma once

#include <cstdint>
#include <cstring>

#include "types/date_time.h"
#include "types/date_value.h"
#include "types/field_filter.h"
#include "types/field_types.h"
#include "types/value_loss.h"

class TTextTranscoder;

// One side of a conversion: where the value is, how it is encoded, and the date value
// the date paths read or write it through.
struct TValueSide {
    uint8_t* address = nullptr;
    TDateValue* date = nullptr;
    int32_t length = 0;
    // A variable-length text at address: the longest text its buffer takes before the
    // terminator (a buffer of at least room + 2 bytes).
    int32_t room = kMaxValueLength - 1;
    // A variable text destination (code 4): the bytes of its text, zero bytes inside it
    // included, which its terminator alone cannot tell (kept by every write into it).
    int32_t textLength = 0;
    int16_t code = ftNone;
    int16_t decimals = 0;
};

// The bytes before the first zero byte, at most max.
inline int boundedLength(const uint8_t* p, int max) {
    if (max <= 0) return 0;
    return int(strnlen(reinterpret_cast<const char*>(p), size_t(max)));
}

// The settings of the output mode for modern tools, as they reach a converter whose
// destination is a field of a text output: each applies only where it has no Format.
enum : uint8_t {
    kTextIsoDates = 1,       // dates as YYYY-MM-DD
    kTextSourceNumbers = 2,  // numbers with the decimals their source holds
    kTextEmptyBlanks = 4,    // a blank source value (no digits, no date) as an empty text
};

// None but blanks and zero bytes in the n bytes at p: a value never filled in.
inline bool isBlankText(const uint8_t* p, int n) {
    for (int i = 0; i < n; ++i)
        if (p[i] != ' ' && p[i] != 0) return false;
    return true;
}

struct TConverterState {
    TValueSide src;
    TValueSide dst;
    // The text buffer: textCapacity bytes, the inline ones until a longer text needs more
    // (sized when the sides change, never per value).
    char smallText[kValueBufferSize] = {};
    char* text = smallText;
    int32_t textCapacity = kValueBufferSize;
    // Where a recoded text is built: shared by every converter, sized when a transcoder
    // is set (null without one).
    char* scratch = nullptr;
    int32_t scratchCapacity = 0;
    char format[64] = {};
    const TFieldFilter* filter = nullptr;  // owned by the converter; none during a display
    int16_t verdict = 1;
    bool display = false;     // converting into the text buffer for display
    int16_t displaySide = 0;  // the side being shown
    // Recodes text values between the tables' code pages during a run (null: bytes as they
    // are); a value with characters it replaced by "?" is noted as a loss of the field.
    TTextTranscoder* transcoder = nullptr;
    TValueLoss loss;              // values of this field cut or changed by the writes (not displays)
    bool sourceCut = false;       // the current source value was cut when read, and counted
    bool sourceReplaced = false;  // the current source value had characters replaced when read, and counted
    uint8_t textMode = 0;         // kText* bits; 0 everywhere but in text outputs of that mode
    // A decimal stored into a double that does not read back as that decimal is counted
    // (the mode for modern tools, every output).
    bool countsRounding = false;
    // A date that cannot be (month 13, 30 February, a letter among its digits) is written
    // as a blank and counted damaged rather than turned into another date (the mode for
    // modern tools, every output).
    bool countsDamage = false;

    // The source holds no value for this record (a null, a blank).
    bool sourceBlank = false;
    // The zeros after a variable text source's terminator only pad it to its slot (a
    // memo's), so none of them is looked at: its reader notes a zero inside the text.
    bool sourcePadded = false;
    // A variable text source's length is its text, zero bytes inside it included (a text
    // record's piece): a string destination that can hold them gets them all.
    bool sourceExact = false;

    // Reading the source.
    // How many bytes of a text source may be read: the field length, or for a variable
    // text up to its terminator (a length of 0 means the whole value buffer).
    int sourceSpan() const {
        if (isVariableTextType(src.code)) return boundedLength(src.address, src.length > 0 ? src.length : src.room + 1);
        return src.length;
    }
    int copySourceText();
    // The counted characters of a string source, for the time and logic paths.
    const uint8_t* sourceTextStart() const { return src.code == ftStrPascal ? src.address + 1 : src.address; }
    int sourceCount() const;

    // Filter tests; each sets the verdict when there is a filter.
    void testText(const char* x, int n) {
        if (filter) verdict = filter->testText(x, n) ? 1 : 0;
    }
    void testNumber(double x) {
        if (filter) verdict = filter->testNumber(x) ? 1 : 0;
    }
    void testLogic(bool x) {
        if (filter) verdict = filter->testLogic(x) ? 1 : 0;
    }
    void testDate(const TDateValue& d) {
        if (filter) testDateValue(d);
    }
    void testTime(const TTimeValue& t) {
        if (filter) verdict = filter->testTime(t) ? 1 : 0;
    }

    // Writing the destination.
    void writeText(const char* text, int n);
    // The bytes writeText keeps of a longer text in the destination.
    int textRoom() const;
    // A text of n bytes was cut to room: counted unless only blanks were cut.
    void noteCut(const char* t, int n, int room);
    void writeNumericText(double x, bool trimForDisplay);
    // The rest of writeNumericText for a Numeric Text destination, from the n characters
    // the number printed as into buf (which may be marked "#" when too wide).
    void putNumericText(char* buf, int n, bool trimForDisplay);
    void writeBinary(double x);
    void writeLogic(bool value);
    // A test followed by the write, as most paths end.
    void putText(const char* t, int n) {
        testText(t, n);
        writeText(t, n);
    }
    void putNumber(double x, bool binary) {
        testNumber(x);
        if (binary)
            writeBinary(x);
        else
            writeNumericText(x, false);
    }
    void putLogic(bool v) {
        testLogic(v);
        writeLogic(v);
    }
    // Tests and encodes the destination date value.
    void finishDate() {
        testDate(*dst.date);
        encodeDate(dst.code, *dst.date, dst.address, dst.length);
    }
    void encodeTimeValue(const TTimeValue& t) {
        testTime(t);
        encodeTime(dst.code, t, format, dst.address, dst.length);
    }
    void clearDestination();
    // The destination's form of "no value": an empty text, blanks where the encoding is a
    // padded text (numbers, dates, logic as characters), zero bytes for the binary codes.
    void writeEmpty();

private:
    void testDateValue(const TDateValue& d);
};
