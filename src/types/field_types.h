// Field type codes, their value classes and the type attribute table.
// Every table, the converter and the dialogs name a field's encoding by one of these codes.
#pragma once

#include <cstdint>

enum : int16_t {
    ftNone = 0,
    ftStrPadded = 1,
    ftStrPascal = 2,
    ftStrC = 3,
    ftStrVar = 4,
    ftDateText = 10,
    ftDateYmd = 12,
    ftDateVar = 13,
    ftDatePacked = 14,
    ftDateLong = 15,
    ftDateInt = 16,
    ftDateMdy3 = 17,
    ftDateC = 18,
    ftDateBtrieve = 19,
    ftTimeText = 20,
    ftTimeC = 22,
    ftTimeBtrieve = 23,
    ftTimeLong = 24,
    ftTimeVar = 25,
    ftLogicYN = 30,
    ftLogic10 = 31,
    ftLogicTF = 32,
    ftLogicBin = 33,
    ftNumText = 40,
    ftNumVar = 41,
    ftInt8 = 50,
    ftUInt8 = 51,
    ftInt16 = 52,
    ftUInt16 = 53,
    ftUInt24 = 54,
    ftInt32 = 55,
    ftUInt32 = 56,
    ftFloat = 57,
    ftMbf4 = 58,
    ftReal6 = 59,
    ftDouble = 60,
    ftMbf8 = 61,
    ftLongDouble = 62,
    ftCurrency = 63,
    ftPacked = 64,
};

// Value class by the decade of a code. Codes below 1 have no class. The converter
// indexes its table of paths by class, hence the fixed order and kValueClassCount.
enum class TValueClass : int16_t { none, string, date, time, logic, numText, binary };
inline constexpr int kValueClassCount = 7;

// The one answer to which class a code belongs to. Inline: the converter asks it for
// both sides of every value.
constexpr TValueClass valueClassOf(int16_t code) {
    if (code < 1) return TValueClass::none;
    if (code >= 50) return TValueClass::binary;
    return TValueClass(code / 10 + 1);  // 1-9 string, 10-19 date, ... 40-49 numeric text
}

// Numbers, dates and times are shown and formatted in a small buffer: their texts are
// at most kMaxValueLength bytes, and so are the lengths of their fields.
inline constexpr int kValueBufferSize = 256;
inline constexpr int kMaxValueLength = kValueBufferSize - 1;

// A text value (codes 1-4) is as long as its field, at most kMaxTextValueLength bytes: the
// largest record any supported format holds. A variable-length text is up to that long.
inline constexpr int kMaxTextValueLength = 65535;

// The longest length a field of the code may have: texts up to kMaxTextValueLength, every
// other value up to kMaxValueLength. Negative lengths are 0.
constexpr int32_t capFieldLength(int16_t code, int32_t length) {
    if (length < 0) return 0;
    const int32_t most = code >= ftStrPadded && code <= ftStrVar ? kMaxTextValueLength : kMaxValueLength;
    return length > most ? most : length;
}

// True for the variable-length text codes whose destination lives in a field's
// own value buffer (4, 13, 25, 41). Inline: the text writers ask it for every
// field of every record.
inline bool isVariableTextType(int16_t code) {
    return code == ftStrVar || code == ftDateVar || code == ftTimeVar || code == ftNumVar;
}

// One row of the type attribute table.
struct TTypeAttributes {
    int16_t code;
    bool fixed;             // the code has a size of its own
    int16_t size;           // bytes, meaningful when fixed (0 = variable-length value)
    int16_t displayAdjust;  // signed adjustment of the display length
    int16_t displayCode;    // code the value is shown as
    bool displayFixed;      // display length and decimals are the row's own
    int16_t displayLength;
    int16_t displayDecimals;
};

// The row of a code, or nullptr when the code has none (0, 5, 11, 21, ...).
const TTypeAttributes* typeAttributes(int16_t code);

// The size of a fixed code, or -1 when the code is not fixed or has no row.
int16_t fixedSize(int16_t code);
