// TFieldRecord: a field's record in a definition file's table block (52 bytes for an input
// field, 152 for an output field); the one place that says where each value lies in it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/table_side.h"

struct TFieldRecord {
    static constexpr size_t kInputSize = 52;
    static constexpr size_t kOutputSize = 152;
    static constexpr size_t kNameSize = 26;
    static constexpr size_t kFormatSize = 32;
    static constexpr size_t kFilterSize = 64;
    static constexpr size_t size(TSide side) { return side == TSide::input ? kInputSize : kOutputSize; }

    // The texts are kept by the caller when encoding (each cut to its area less its
    // terminator) and point into the record's bytes when decoding.
    const char* name = "";
    int16_t typeCode = 0;
    // Two bytes in the record. A text field's length is read unsigned (up to 65,535); any
    // other field's signed, as it always was.
    int32_t length = 0;
    int16_t decimals = 0;
    int16_t inUse = 1;         // output fields only
    int16_t sourceIndex = -1;  // output fields only
    const char* format = "";   // output fields only
    const char* filter = "";   // output fields only
    int month = 1;
    int day = 1;
    int year = 1900;
    // After decode: whether the name, and an output field's format and filter, end
    // inside their areas. Texts that do not are corrupt and must not be read.
    bool nameTerminated = true;
    bool textsTerminated = true;

    // Writes all size(side) bytes of the record to rec.
    void encode(TSide side, uint8_t* rec) const;
    // Reads the size(side) bytes at rec, which must outlive the texts.
    static TFieldRecord decode(TSide side, const uint8_t* rec);
};
