// The clock at the right end of the menu bar line, refreshed from idle time; it
// redraws only when the text changes.
#pragma once

#include <string>

#include "tui/view.h"

class TTimeView : public TView {
public:
    explicit TTimeView(const TRect& bounds);
    void draw() override;
    // Reads the time of day; true when the text changed (and the view was redrawn).
    bool update();
    bool update(int hours, int minutes, int seconds);
    // Always 10 characters: hours below 13 as they are with "am", 13 to 23 less 12
    // with "pm", a leading blank for a one-digit hour.
    static std::string formatTime(int hours, int minutes, int seconds);
    const std::string& text() const { return lastTime_; }

private:
    std::string lastTime_ = "        ";
    std::string curTime_ = "        ";
};
