// What the values of a text input's fields look like, found by reading the input once:
// the longest value and whether a field holds only numbers or only dates, so that a
// fixed-width output can be laid out to cut nothing.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

class TTable;
struct TFileFormat;

enum class TValueShape : uint8_t { empty, number, date, text };

struct TFieldShape {
    TValueShape shape = TValueShape::empty;
    int32_t longest = 0;   // bytes of the longest value (text), or the widest number's width
    int16_t decimals = 0;  // number: the most digits after the point
    // Numbers: the most significant digits of one value; whether all are whole, whole
    // within a short integer's range (a Paradox short's -32768 is its blank), and read
    // back the same from a binary double.
    int16_t digits = 0;
    bool whole = true;
    bool shortRange = true;
    bool longRange = true;  // within a long integer's, whose -2 147 483 648 is its blank
    bool doubleExact = true;
    int32_t bytes = 0;  // the longest value's bytes, whatever its shape
    bool operator==(const TFieldShape&) const = default;
    // The code, length and decimals to ask the output for.
    int16_t code() const;
    int32_t length() const;
    // For an output of the file type: a number column stays numeric only where the
    // output's numeric field holds every value exactly (a .DBF's N up to 20 characters,
    // a Paradox short or long for whole numbers in their range, its Number for what a
    // double holds).
    int16_t codeFor(const TFileFormat& output) const;
    int32_t lengthFor(const TFileFormat& output) const;
};

// Reads every record of the (open) input and answers one shape per field; the input is
// left at its end (a transfer opens it again). Values longer than a piece holds count
// as that long.
std::vector<TFieldShape> scanFieldShapes(TTable& input);
// The same shapes from the input's bytes where its driver can prove them the same
// (plain delimited text); false when it cannot, and the records are to be read.
bool scanFieldShapesDirect(TTable& input, std::vector<TFieldShape>& shapes);

// The shapes of a run of records, gathered record by record; runs of one input (parts of
// it read apart) join in any order to the shapes of all of them.
class TShapeScan {
public:
    explicit TShapeScan(int fieldCount) : shapes_(size_t(fieldCount)), integers_(size_t(fieldCount), 0) {}
    // The current record of the input.
    void add(const TTable& input);
    // One value of a field, as reading would give it: its bytes, zero bytes included.
    void addValue(int field, const char* text, int length);
    // The same by the general rules alone, without the shortcuts for common values (for
    // tests: both must agree).
    void addByRules(int field, const char* text, int length);

    // Values a caller has already classified from their bytes, each joined exactly as
    // addValue joins such a value (length: all its bytes); joins are maxima and "all",
    // so one call may stand for many values of a class, with their largest facts. A whole number of at most 15
    // digits, its first digit not a zero unless it is the only one, after a sign or none:
    // its integer digits, significant digits and whether a short or long integer holds it.
    void addWhole(int field, int length, int integerDigits, int digits, bool shortRange, bool longRange) {
        TFieldShape& s = shapes_[size_t(field)];
        joinClass(s, TValueShape::number);
        s.bytes = std::max(s.bytes, length);
        s.digits = std::max(s.digits, int16_t(digits));
        s.shortRange = s.shortRange && shortRange;
        s.longRange = s.longRange && longRange;
        s.longest = std::max(s.longest, length);
        int& integers = integers_[size_t(field)];
        integers = std::max(integers, 1 + integerDigits);
    }
    // A sign or none, integer digits not starting with a zero, a point and at least one
    // decimal; at most 15 digits in all (a double holds them).
    void addDecimal(int field, int length, int integerDigits, int decimals, int digits) {
        TFieldShape& s = shapes_[size_t(field)];
        joinClass(s, TValueShape::number);
        s.bytes = std::max(s.bytes, length);
        s.decimals = std::max(s.decimals, int16_t(decimals));
        s.digits = std::max(s.digits, int16_t(digits));
        s.whole = s.shortRange = s.longRange = false;
        s.longest = std::max(s.longest, length);
        int& integers = integers_[size_t(field)];
        integers = std::max(integers, 1 + integerDigits);
    }
    // A date, or a text whose first and last bytes are not blanks (dates: whether it is a
    // date by the rules).
    void addDateOrText(int field, int length, bool date) {
        TFieldShape& s = shapes_[size_t(field)];
        joinClass(s, date ? TValueShape::date : TValueShape::text);
        s.bytes = std::max(s.bytes, length);
        s.longest = std::max(s.longest, length);
    }
    // The shape a field has come to so far.
    TValueShape shapeSoFar(int field) const { return shapes_[size_t(field)].shape; }
    int fieldCount() const { return int(shapes_.size()); }
    void join(const TShapeScan& other);
    std::vector<TFieldShape> shapes() const;

private:
    static void joinClass(TFieldShape& s, TValueShape v) {
        if (s.shape == TValueShape::empty)
            s.shape = v;
        else if (s.shape != v)
            s.shape = TValueShape::text;
    }
    std::vector<TFieldShape> shapes_;
    std::vector<int> integers_;  // numbers: the most integer digits and sign
};
// The shape of one value (for tests). Without dates, a date is text.
TFieldShape shapeOfValue(const char* text, int length, bool dates = true);
