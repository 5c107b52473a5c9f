// Windows and their frames: a bordered group with a title, an optional close icon and
// a palette of its own (blue, cyan or gray), moved between with Tab and Shift-Tab.
#pragma once

#include <string>

#include "tui/group.h"

// Window flags.
enum : uint8_t { wfMove = 0x01, wfGrow = 0x02, wfClose = 0x04, wfZoom = 0x08 };
// Window palettes.
enum { wpBlueWindow = 0, wpCyanWindow = 1, wpGrayWindow = 2 };

class TWindow;

class TFrame : public TView {
public:
    explicit TFrame(const TRect& bounds);
    void draw() override;
    void handleEvent(TEvent& event) override;
    const TPalette* getPalette() const override;
};

class TWindow : public TGroup {
public:
    TWindow(const TRect& bounds, std::string title, int number = 0);
    void handleEvent(TEvent& event) override;
    const TPalette* getPalette() const override;
    // Closes the window when it may: ends it when modal, else destroys it.
    virtual void close();
    void changeBounds(const TRect& bounds) override;

    std::string title;
    int number;
    uint8_t flags = wfMove | wfClose;
    int palette = wpBlueWindow;
    TFrame* frame = nullptr;
};
