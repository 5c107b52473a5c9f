// The sample view of the layout editor: each field's value in the first record, then
// the sample bytes no field covers, 50 to a line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tui/list_viewer.h"

class TConversion;

class TSampleView : public TListViewer {
public:
    static constexpr int kLineWidth = 50;

    TSampleView(const TRect& bounds, TScrollBar* vScrollBar, TConversion* conversion);
    // Loads the sample again from the input table and counts the lines anew.
    void refresh();
    std::string getText(int item, int maxLen) override;
    // A double click tells the owner (List Item Selected), nothing else.
    void handleEvent(TEvent& event) override;

    int lineCount() const { return lines_; }
    int sampleLength() const { return sampleLength_; }
    // The sample bytes, zero bytes shown as blanks.
    const uint8_t* sample() const { return sample_.data(); }

private:
    TConversion* conversion_;
    int lines_ = 0;
    int sampleLength_ = 0;
    int32_t headerLength_ = 0;
    std::vector<uint8_t> sample_;  // the whole sample (up to a record buffer), kept for the view
};
