// The output field's Format read three ways: format arithmetic on a number, numeric
// picture (number to text) and string format (text to text). Nothing here allocates.
#pragma once

// True when the Format holds a bracketed arithmetic operation ("[").
bool hasFormatArithmetic(const char* format);

// Applies the bracketed operation of the Format ("[+v]", "[-v]", "[*v]", "[/v]", "[=v]";
// a ";" after the "[" reverses "-" and "/"). Without "[" x comes back unchanged.
// Division by zero leaves x unchanged.
double applyBracketedArithmetic(const char* format, double x);
// Inline for the usual case, no Format at all, met by every number of a transfer.
inline double applyFormatArithmetic(const char* format, double x) {
    return format && format[0] ? applyBracketedArithmetic(format, x) : x;
}

// Decimals of a number printed without a Format, as "%f" prints them.
constexpr int kPlainNumberDecimals = 6;

// Formats x under the numeric picture of the Format with width (0 = no width) into dst,
// at most cap - 1 characters and a terminator; answers the text length. An empty or
// null Format prints "%<width>f".
int formatNumericPicture(const char* format, double x, int width, char* dst, int cap);

// Applies the string format (A U L P X, "[...]" literals, "!" end) to the first count
// characters of src, writing at most cap - 1 characters and a terminator into dst;
// answers the text length. The caller copies the text itself when the Format is empty.
int applyStringFormat(const char* format, const char* src, int count, char* dst, int cap);
