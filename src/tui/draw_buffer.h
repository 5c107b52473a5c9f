// A line of cells a view composes before writing it to the screen; text may mark its
// highlighted part between "~" characters, drawn in the second colour.
#pragma once

#include <cstdint>
#include <string>

#include "tui/screen.h"

// Width of a text with its "~" marks left out.
int cstrLen(const std::string& text);
// The character between the first pair of "~" (upper case), 0 when there is none.
char hotKey(const std::string& text);

class TDrawBuffer {
public:
    static constexpr int kMaxWidth = 256;
    // count copies of c from column x; attr 0 leaves the attributes as they are.
    void moveChar(int x, uint8_t c, uint8_t attr, int count);
    // Text from column x; returns the columns written.
    int moveStr(int x, const std::string& text, uint8_t attr, int maxWidth = kMaxWidth);
    // UTF-8 text from column x, a character a column: those CP437 has as their cells, others
    // as wide cells, bytes that make no character as their CP437 glyphs. Returns the columns.
    int moveUtf8(int x, const std::string& text, uint8_t attr, int maxWidth = kMaxWidth);
    // Text with "~" toggling between the low byte (normal) and high byte (highlight) of attrs.
    int moveCStr(int x, const std::string& text, uint16_t attrs, int maxWidth = kMaxWidth);
    void putChar(int x, uint8_t c);
    void putAttribute(int x, uint8_t attr);
    const TScreenCell* cells() const { return cells_; }
    TScreenCell& operator[](int x) { return cells_[x]; }

private:
    TScreenCell cells_[kMaxWidth];
};
