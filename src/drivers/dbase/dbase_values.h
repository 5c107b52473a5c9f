// The field values of a .DBF that are not shown as their record bytes: FoxPro currency,
// date-time, variable-length fields and nulls, and dBase 7's big-endian numbers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "drivers/dbase/dbase_layout.h"

// Writes the shown form of field f of one record (flag byte at record[0]) into out, which
// holds f.length bytes. nullFlags is the record's _NullFlags (nullFlagsSize bytes) or null.
// true when the field holds no value: its null bit is set, or a dBase 7 number is all zero
// bytes (the blank such a field is written with). The shown form is then blanks, or zero
// bytes for a binary code.
bool decodeDBaseValue(const TDBaseFieldPlan& f, const uint8_t* record, const uint8_t* nullFlags, uint32_t nullFlagsSize,
                      uint8_t* out);

// Whether the record's _NullFlags (null: none) mark field f null.
bool dbaseNullBitSet(const TDBaseFieldPlan& f, const uint8_t* nullFlags, uint32_t nullFlagsSize);

// Whether a field of this plan is shown from a copy rather than from the record itself.
bool dbaseValueIsCopied(const TDBaseFieldPlan& f, bool tableHasNullFlags);

// "YYYY-MM-DD HH:MM:SS.mmm" of a Julian day number and the milliseconds into it; false
// (and 23 blanks) for day 0 or a date outside the years 1 to 9999.
bool formatJulianDateTime(int64_t julianDay, int64_t milliseconds, char out[23]);

// Bytes as hex digits, two per byte.
void hexBytes(const uint8_t* bytes, size_t n, uint8_t* out);
