// The screen as a buffer of cells (a CP437 character and a colour attribute) that the
// views draw into, and the one narrow interface behind which a terminal or a test sits.
#pragma once

#include <cstdint>
#include <vector>

#include "tui/events.h"
#include "tui/geometry.h"

struct TScreenCell {
    uint8_t ch = ' ';
    uint8_t attr = 0x07;  // foreground in the low four bits, background in the high four
    // A character CP437 lacks (decoded text), shown instead of ch where the terminal shows
    // Unicode; ch is then "?", shown where it cannot. 0 for none.
    char32_t wide = 0;
    friend bool operator==(const TScreenCell&, const TScreenCell&) = default;
};

class TScreenBuffer {
public:
    TScreenBuffer(int width = 80, int height = 25) { resize(width, height); }
    void resize(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    TScreenCell& at(int x, int y) { return cells_[static_cast<size_t>(y) * width_ + x]; }
    const TScreenCell& at(int x, int y) const { return cells_[static_cast<size_t>(y) * width_ + x]; }
    void fill(TScreenCell cell);

private:
    int width_ = 0, height_ = 0;
    std::vector<TScreenCell> cells_;
};

// Display modes, each with its own application palette.
enum TDisplayMode { dmColor = 0, dmBlackWhite = 1, dmMonochrome = 2 };

class TScreenBackend {
public:
    virtual ~TScreenBackend() = default;
    // Cells the terminal shows (may be smaller than the buffer; the rest is clipped).
    virtual TPoint size() const = 0;
    virtual TDisplayMode displayMode() const { return dmColor; }
    // Show the buffer; a backend sends only the cells that changed since the last flush.
    virtual void flush(const TScreenBuffer& buffer, TPoint cursor, bool cursorVisible) = 0;
    // Wait up to timeoutMs for an event; false when none came. A resize arrives as
    // the command cmScreenChanged.
    virtual bool getEvent(TEvent& event, int timeoutMs) = 0;
    // Forget what the terminal shows, so the next flush sends every cell.
    virtual void invalidate() {}
    // Give the terminal back to the console (shell escape) and take it again.
    virtual void suspend() {}
    virtual void resume() {}
};
