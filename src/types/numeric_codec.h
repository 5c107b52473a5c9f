// Byte layouts of the binary number codes 50-64: reading a field into a double and
// writing a double back, by explicit little-endian byte handling only.
#pragma once

#include <cstdint>

#include "types/byte_order.h"

struct TExactDecimal;

// Reads the field at src (code 50-64; length and decimals matter for 64) as a double.
// Never changes the source bytes. Other codes read as 0.
double readNumber(int16_t code, const uint8_t* src, int length, int decimals);

// Reads the field as a signed 32-bit integer: codes 50-56 by their bits (56 keeps its
// bit pattern), floating codes read as a double and truncated toward zero, saturating
// at the int32 range (NaN gives 0).
int32_t readInteger(int16_t code, const uint8_t* src, int length, int decimals);

// Writes x into exactly the field's bytes at dst. Integer codes take the value truncated
// toward zero to int32 (saturating outside its range, NaN gives 0), then its low 1-4 bytes.
// (So code 56 cannot receive values of 2^31 and above.) Single saturates finite values
// beyond its range to its largest finite magnitude; MBF and Pascal real do the same for
// values and infinities beyond theirs, write values too small for them as zero (Pascal
// keeping the sign bit) and write NaN as zero. Currency (63) and packed decimal (64)
// round the value scaled to their last decimal place, halves away from zero; currency
// saturates at +-99 999 999 999 999.99, packed digits that do not fit are lost (infinity
// fills every digit with 9), NaN writes zero, and a value that rounds to zero is +0.
void writeNumber(int16_t code, double x, uint8_t* dst, int length, int decimals);
// Whether writeNumber stores x without saturating, wrapping or losing digits (rounding to
// the code's precision aside): false for integers outside the code's range, amounts past
// the currency's digits, packed values with more digits than the field and NaN.
bool numberFits(int16_t code, double x, int length, int decimals);

// A decimal into a currency field (code 63) without a double: rounded half away from zero
// to hundredths, saturating at +-99 999 999 999 999.99 as writeNumber does; false when it
// saturated.
bool writeCurrencyDecimal(const TExactDecimal& d, uint8_t* dst);
// A decimal into a packed field of length bytes without a double: rounded half away from
// zero to the field's decimals, the highest digits that do not fit lost, a value that
// rounds to zero +0, as writeNumber stores the double of the same value; false when
// digits were lost.
bool writePackedDecimal(const TExactDecimal& d, uint8_t* dst, int length, int decimals);

// Stores the low 1, 2, 3 or 4 bytes of v for an integer code (50-56); other codes write nothing.
void writeInteger(int16_t code, int32_t v, uint8_t* dst);

// Truncation toward zero to int32 without undefined behaviour: saturates, NaN gives 0.
int32_t truncateToInt32(double x);

// The 80-bit extended layout (code 62), by bit manipulation.
double extendedToDouble(const uint8_t* src);
// The value of a Pascal real (6 bytes at src) with the fewest significant decimal digits
// that writeNumber turns back into the same 6 bytes.
double shortestReal6(const uint8_t* src);
void doubleToExtended(double x, uint8_t* dst);
