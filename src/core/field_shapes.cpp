// scanFieldShapes: a number is an optional sign, digits and at most one point, without a
// leading zero before another digit (codes such as "00123" stay text) and at most 15
// digits (a double holds them exactly); a date is three groups of digits split by "/"
// or "-" that read as a real month and day, in month-day-year or year-month-day order.
#include "core/field_shapes.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>

#include "core/file_format.h"
#include "core/table.h"
#include "types/exact_decimal.h"
#include "types/field_types.h"

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A double holds the decimal when the shortest text of the double nearest to it is that
// decimal again. Asked only of values with more digits than every double holds.
bool readsBackFromDouble(const char* t, int n) {
    char text[kMaxValueLength + 1];
    const int k = std::min(n, kMaxValueLength);
    std::memcpy(text, t, size_t(k));
    text[k] = 0;
    const double x = std::strtod(text[0] == '+' ? text + 1 : text, nullptr);
    char back[64];
    const auto r = std::to_chars(back, back + sizeof back, x);
    TExactDecimal a, b;
    if (r.ec != std::errc{} || readExactDecimal(t, n, a) != TDecimalRead::number ||
        readExactDecimal(back, int(r.ptr - back), b) != TDecimalRead::number)
        return false;
    return a.negative == b.negative && a.count == b.count && a.exponent == b.exponent &&
           std::memcmp(a.digits, b.digits, size_t(a.count)) == 0;
}

// The digits of a whole number of at most 5 digits, without their sign.
int64_t magnitude(const char* t, int n) {
    int64_t v = 0;
    for (int i = 0; i < n; ++i)
        if (isDigit(t[i])) v = v * 10 + (t[i] - '0');
    return v;
}

bool isNumber(const char* t, int n, int& width, int& decimals, int& significant) {
    int i = 0, digits = 0, point = -1;
    significant = 0;
    if (i < n && (t[i] == '-' || t[i] == '+')) ++i;
    const int first = i;
    for (; i < n; ++i) {
        if (isDigit(t[i])) {
            ++digits;
            if (significant > 0 || t[i] != '0') ++significant;
        } else if (t[i] == '.' && point < 0) {
            point = i;
        } else {
            return false;
        }
    }
    if (digits == 0) return false;
    if (n - first >= 2 && t[first] == '0' && isDigit(t[first + 1])) return false;
    decimals = point < 0 ? 0 : n - point - 1;
    // Written with a sign, the integer digits (at least one) and the point and decimals.
    const int integer = (point < 0 ? n : point) - first;
    width = 1 + std::max(integer, 1) + (decimals > 0 ? decimals + 1 : 0);
    return true;
}

bool isDate(const char* t, int n) {
    int groups[3] = {}, lengths[3] = {}, g = 0;
    char separator = 0;
    for (int i = 0; i < n; ++i) {
        if (isDigit(t[i])) {
            if (lengths[g] >= 4) return false;
            groups[g] = groups[g] * 10 + (t[i] - '0');
            ++lengths[g];
        } else if ((t[i] == '/' || t[i] == '-') && g < 2 && lengths[g] > 0 && (!separator || separator == t[i])) {
            separator = t[i];
            ++g;
        } else {
            return false;
        }
    }
    if (g != 2 || lengths[2] == 0) return false;
    int month, day;
    if (lengths[0] == 4) {
        month = groups[1], day = groups[2];
        if (lengths[1] > 2 || lengths[2] > 2) return false;
    } else {
        if (lengths[0] > 2 || lengths[1] > 2 || (lengths[2] != 2 && lengths[2] != 4)) return false;
        month = groups[0], day = groups[1];
    }
    return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

}  // namespace

int16_t TFieldShape::code() const {
    switch (shape) {
        case TValueShape::number:
            return ftNumText;
        case TValueShape::date:
            return ftDateVar;
        default:
            return ftStrPadded;
    }
}

int32_t TFieldShape::length() const {
    return longest > 0 ? longest : 1;
}

int16_t TFieldShape::codeFor(const TFileFormat& output) const {
    if (shape != TValueShape::number) return code();
    if (output.numberWidth > 0 && longest > output.numberWidth) return ftStrPadded;
    if (output.binaryNumbers) {
        if (whole && shortRange) return ftInt16;
        if (whole && longRange && output.longIntegers) return ftInt32;
        if (digits > 15 && !doubleExact) return ftStrPadded;
    }
    return ftNumText;
}

int32_t TFieldShape::lengthFor(const TFileFormat& output) const {
    if (shape == TValueShape::number && codeFor(output) == ftStrPadded) return bytes > 0 ? bytes : 1;
    return length();
}

TFieldShape shapeOfValue(const char* text, int length, bool dates) {
    TFieldShape s;
    int n = length;
    while (n > 0 && text[n - 1] == ' ') --n;
    int start = 0;
    while (start < n && text[start] == ' ') ++start;
    const char* t = text + start;
    const int k = n - start;
    if (k == 0) return s;
    int width = 0, decimals = 0, significant = 0;
    s.bytes = std::min(n, int(kMaxTextValueLength));
    if (isNumber(t, k, width, decimals, significant)) {
        s.shape = TValueShape::number;
        s.longest = width;
        s.decimals = int16_t(decimals);
        s.digits = int16_t(std::min(significant, int(INT16_MAX)));
        s.whole = decimals == 0;
        s.shortRange = s.whole && significant <= 5 && magnitude(t, k) <= 32767;
        s.longRange = s.whole && significant <= 10 && magnitude(t, k) <= 2147483647;
        s.doubleExact = significant <= 15 || readsBackFromDouble(t, k);
    } else {
        s.shape = dates && isDate(t, k) ? TValueShape::date : TValueShape::text;
        s.longest = std::min(n, int(kMaxTextValueLength));
    }
    return s;
}

namespace {

// Two shapes' agreement; the number facts gather over every number value, whatever
// shape the field ends with (they are the identity where there were none).
void joinShape(TFieldShape& s, const TFieldShape& v) {
    if (s.shape == TValueShape::empty)
        s.shape = v.shape;
    else if (v.shape != TValueShape::empty && s.shape != v.shape)
        s.shape = TValueShape::text;
    s.bytes = std::max(s.bytes, v.bytes);
    s.decimals = std::max(s.decimals, v.decimals);
    s.digits = std::max(s.digits, v.digits);
    s.whole = s.whole && v.whole;
    s.shortRange = s.shortRange && v.shortRange;
    s.longRange = s.longRange && v.longRange;
    s.doubleExact = s.doubleExact && v.doubleExact;
}

}  // namespace

void TShapeScan::add(const TTable& input) {
    const int count = std::min(input.fieldCount(), int(shapes_.size()));
    for (int i = 0; i < count; ++i) {
        const TTableField* f = input.field(i);
        const uint8_t* p = f->data();
        // A text record's piece is its length, zero bytes inside included.
        const int n = !p ? 0 : f->converter()->sourceExact() ? f->length() : boundedLength(p, f->length());
        addValue(i, reinterpret_cast<const char*>(p), n);
    }
}

void TShapeScan::addValue(int field, const char* text, int n) {
    TFieldShape& s = shapes_[size_t(field)];
    if (s.shape == TValueShape::text) {
        // Once text, a value that cannot start a number only adds its lengths: what
        // joining its shape would do, without working the shape out.
        int start = 0;
        while (start < n && text[start] == ' ') ++start;
        if (start == n) return;
        const char c = text[start];
        if (!isDigit(c) && c != '-' && c != '+' && c != '.') {
            int end = n;
            while (text[end - 1] == ' ') --end;
            s.bytes = std::max(s.bytes, std::min(end, int(kMaxTextValueLength)));
            s.longest = std::max(s.longest, std::min(n, int(kMaxTextValueLength)));
            return;
        }
    }
    if (n >= 1 && n <= 15 && isDigit(text[0]) && (n == 1 || text[0] != '0')) {
        // A bare whole number, the commonest value: its shape joined without the general
        // tests. At most 15 digits, which a double holds.
        int64_t value = 0;
        int i = 0;
        for (; i < n && isDigit(text[i]); ++i) value = value * 10 + (text[i] - '0');
        if (i == n) {
            if (s.shape == TValueShape::empty)
                s.shape = TValueShape::number;
            else if (s.shape != TValueShape::number)
                s.shape = TValueShape::text;
            s.bytes = std::max(s.bytes, n);
            s.digits = std::max(s.digits, int16_t(text[0] == '0' ? 0 : n));
            s.shortRange = s.shortRange && n <= 5 && value <= 32767;
            s.longRange = s.longRange && n <= 10 && value <= 2147483647;
            s.longest = std::max(s.longest, n);
            integers_[size_t(field)] = std::max(integers_[size_t(field)], 1 + n);
            return;
        }
    }
    addByRules(field, text, n);
}

void TShapeScan::addByRules(int field, const char* text, int n) {
    TFieldShape& s = shapes_[size_t(field)];
    // A field of text stays text whatever its values: they need no date test.
    const TFieldShape v = shapeOfValue(text, n, s.shape != TValueShape::text);
    if (v.shape == TValueShape::empty) return;
    joinShape(s, v);
    s.longest = std::max(s.longest, std::min(n, int(kMaxTextValueLength)));
    if (v.shape == TValueShape::number)
        integers_[size_t(field)] =
            std::max(integers_[size_t(field)], v.longest - (v.decimals > 0 ? v.decimals + 1 : 0));
}

void TShapeScan::join(const TShapeScan& other) {
    for (size_t i = 0; i < shapes_.size() && i < other.shapes_.size(); ++i) {
        TFieldShape& s = shapes_[i];
        const TFieldShape& o = other.shapes_[i];
        // A number's longest is its width only once the scan is done: both hold text lengths here.
        const int32_t longest = std::max(s.longest, o.longest);
        joinShape(s, o);
        s.longest = longest;
        integers_[i] = std::max(integers_[i], other.integers_[i]);
    }
}

std::vector<TFieldShape> TShapeScan::shapes() const {
    std::vector<TFieldShape> shapes = shapes_;
    // A number field is wide enough for the most integer digits and the most decimals,
    // which may come from different values.
    for (size_t i = 0; i < shapes.size(); ++i) {
        TFieldShape& s = shapes[i];
        if (s.shape != TValueShape::number) continue;
        const int width = integers_[i] + (s.decimals > 0 ? s.decimals + 1 : 0);
        if (width > kMaxValueLength)
            s.shape = TValueShape::text;
        else
            s.longest = width;
    }
    return shapes;
}

std::vector<TFieldShape> scanFieldShapes(TTable& input) {
    TShapeScan scan(input.fieldCount());
    for (int16_t status = input.readFirst(); status == 0; status = input.readNext()) scan.add(input);
    return scan.shapes();
}

bool scanFieldShapesDirect(TTable& input, std::vector<TFieldShape>& shapes) {
    TShapeScan scan(input.fieldCount());
    if (!input.scanShapes(scan)) return false;
    shapes = scan.shapes();
    return true;
}
