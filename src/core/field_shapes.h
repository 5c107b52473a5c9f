// What the values of a text input's fields look like, found by reading the input once:
// the longest value and whether a field holds only numbers or only dates, so that a
// fixed-width output can be laid out to cut nothing.
#pragma once

#include <cstdint>
#include <vector>

class TTable;

enum class TValueShape : uint8_t { empty, number, date, text };

struct TFieldShape {
    TValueShape shape = TValueShape::empty;
    int32_t longest = 0;   // bytes of the longest value (text), or the widest number's width
    int16_t decimals = 0;  // number: the most digits after the point
    // The code, length and decimals to ask the output for.
    int16_t code() const;
    int32_t length() const;
};

// Reads every record of the (open) input and answers one shape per field; the input is
// left at its end (a transfer opens it again). Values longer than a piece holds count
// as that long.
std::vector<TFieldShape> scanFieldShapes(TTable& input);
// The shape of one value (for tests).
TFieldShape shapeOfValue(const char* text, int length);
