// One-line text input with a maximum length: insert or overwrite, cursor keys,
// and all of the text selected on entry so that typing replaces it.
#pragma once

#include <string>

#include "tui/view.h"

class TInputLine : public TView {
public:
    TInputLine(const TRect& bounds, int maxLen);
    void draw() override;
    void handleEvent(TEvent& event) override;
    void setState(uint16_t aState, bool enable) override;
    const TPalette* getPalette() const override;
    // A NUL-terminated buffer of maxLen + 1 bytes.
    size_t dataSize() const override { return static_cast<size_t>(maxLen) + 1; }
    void getData(void* rec) override;
    void setData(const void* rec) override;

    const std::string& text() const { return data_; }
    void setText(const std::string& s);
    void selectAll(bool enable);

    int maxLen;
    int curPos = 0, firstPos = 0, selStart = 0, selEnd = 0;

private:
    void deleteSelect();
    void adjust();
    std::string data_;
};
