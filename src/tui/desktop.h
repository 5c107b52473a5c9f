// The desktop between menu bar and status line: a patterned background behind the
// windows and dialogs that run on it.
#pragma once

#include "tui/group.h"

class TBackground : public TView {
public:
    TBackground(const TRect& bounds, uint8_t pattern);
    void draw() override;
    const TPalette* getPalette() const override;
    uint8_t pattern;
};

class TDeskTop : public TGroup {
public:
    explicit TDeskTop(const TRect& bounds);
    void changeBounds(const TRect& bounds) override;
    void handleEvent(TEvent& event) override;
    TBackground* background = nullptr;
};
