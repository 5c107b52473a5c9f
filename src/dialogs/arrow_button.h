// A three-column button drawn like a history arrow, beside an input line, that sends
// its command on a click, on its arrow key, or on Enter while it has the focus.
#pragma once

#include <string>

#include "tui/view.h"

class TArrowButton : public TView {
public:
    // An always-active button answers its arrow key even while another control has the focus.
    TArrowButton(const TRect& bounds, uint8_t glyph, uint16_t command, bool alwaysActive);
    void draw() override;
    void handleEvent(TEvent& event) override;
    const TPalette* getPalette() const override;
    // The arrow key that goes with a glyph: 24 Up, 26 Right, 27 Left, any other Down.
    static uint16_t hotKeyFor(uint8_t glyph);

    uint16_t command;
    bool alwaysActive;
    std::string text;
    uint16_t hotKey;

private:
    bool wasSelected_ = false;
};
