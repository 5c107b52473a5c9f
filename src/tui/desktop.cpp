// Desktop and background.
#include "tui/desktop.h"

TBackground::TBackground(const TRect& bounds, uint8_t aPattern) : TView(bounds), pattern(aPattern) {}

void TBackground::draw() {
    TDrawBuffer b;
    b.moveChar(0, pattern, mapColor(1), size.x);
    writeLine(0, 0, size.x, size.y, b);
}

const TPalette* TBackground::getPalette() const {
    static const TPalette p{1};
    return &p;
}

TDeskTop::TDeskTop(const TRect& bounds) : TGroup(bounds) {
    background = new TBackground(getExtent(), 0xB0);
    insert(background);
}

void TDeskTop::changeBounds(const TRect& bounds) {
    TGroup::changeBounds(bounds);
    if (background) background->changeBounds(getExtent());
}

void TDeskTop::handleEvent(TEvent& event) {
    TGroup::handleEvent(event);
    if (event.what == evCommand && (event.message.command == cmNext || event.message.command == cmPrev)) {
        selectNext(event.message.command == cmPrev);
        clearEvent(event);
    }
}
