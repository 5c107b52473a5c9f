// Scroll bars: arrows, page area and a thumb for a value between a minimum and a
// maximum; a change is broadcast to the owner as cmScrollBarChanged.
#pragma once

#include "tui/view.h"

class TGroup;

class TScrollBar : public TView {
public:
    explicit TScrollBar(const TRect& bounds);
    void draw() override;
    void handleEvent(TEvent& event) override;
    const TPalette* getPalette() const override;
    void setParams(int value, int min, int max, int pgStep, int arStep);
    void setValue(int v) { setParams(v, minVal, maxVal, pgStep, arStep); }
    void setRange(int min, int max) { setParams(value, min, max, pgStep, arStep); }
    bool vertical() const { return size.x == 1; }
    // Row (or column) of the thumb.
    int thumbPos() const;

    int value = 0, minVal = 0, maxVal = 0, pgStep = 1, arStep = 1;
};

// A vertical scroll bar in the column just right of a list's bounds, as tall as the list,
// inserted into owner; for the list to take.
TScrollBar* insertScrollBarBeside(TGroup& owner, const TRect& listBounds);
