// The conversion paths of the value converter, one per pair of source and destination
// class, defined one file per source class, and the table the converter picks them from.
#pragma once

#include "types/converter_state.h"

using TConversionPath = void (*)(TConverterState&);

// Indexed by source class, then destination class (TValueClass order); a pair without
// a conversion clears the destination.
extern const TConversionPath kConversionPaths[kValueClassCount][kValueClassCount];

namespace conversion_paths {

void clearDestination(TConverterState& s);
// The n bytes at p, a plain number, into the Numeric Text destination as a decimal (no
// binary double on the way); false (nothing done) for a text that is no plain number.
bool putDecimalText(TConverterState& s, const char* p, int n);
// The n bytes at p, a plain number, into a packed decimal or currency destination without
// a Format, digit for digit (counted when it saturates or loses digits); false (nothing
// done) for another destination or a text that is no plain number.
bool putDecimalBinary(TConverterState& s, const char* p, int n);
// After the decimal text of n bytes at p went into a double destination as x: counted as
// rounded when the run counts that and x does not read back as the text's decimal.
void noteRoundedDecimal(TConverterState& s, const char* p, int n, double x);

// A template argument Binary picks the binary number (true) or numeric text (false)
// destination, or for number sources the source; each file instantiates its own.
void stringToString(TConverterState& s);
void stringToDate(TConverterState& s);
void stringToTime(TConverterState& s);
void stringToLogic(TConverterState& s);
template <bool Binary>
void stringToNumber(TConverterState& s);

void dateToString(TConverterState& s);
void dateToDate(TConverterState& s);
template <bool Binary>
void dateToNumber(TConverterState& s);

void timeToString(TConverterState& s);
void timeToTime(TConverterState& s);
template <bool Binary>
void timeToNumber(TConverterState& s);

void logicToString(TConverterState& s);
void logicToLogic(TConverterState& s);
template <bool Binary>
void logicToNumber(TConverterState& s);

template <bool Binary>
void numberToString(TConverterState& s);
template <bool Binary>
void numberToDate(TConverterState& s);
template <bool Binary>
void numberToTime(TConverterState& s);
template <bool Binary>
void numberToLogic(TConverterState& s);
template <bool Binary>
void numericTextToNumber(TConverterState& s);
void binaryToNumericText(TConverterState& s);
void binaryToBinary(TConverterState& s);

}  // namespace conversion_paths
