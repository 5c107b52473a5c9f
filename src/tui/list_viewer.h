// List viewers: a scrolling column of items with a focused one; subclasses give the
// item text and may take keys and double clicks. TListBox lists strings.
#pragma once

#include <string>
#include <vector>

#include "tui/view.h"

class TScrollBar;

class TListViewer : public TView {
public:
    TListViewer(const TRect& bounds, int numCols, TScrollBar* hScrollBar, TScrollBar* vScrollBar);
    void draw() override;
    void handleEvent(TEvent& event) override;
    void setState(uint16_t aState, bool enable) override;
    const TPalette* getPalette() const override;

    virtual std::string getText(int item, int maxLen);
    virtual bool isSelected(int item) const { return item == focused; }
    virtual void focusItem(int item);
    // Broadcasts cmListItemSelected to the owner (Space, double click).
    virtual void selectItem(int item);
    void focusItemNum(int item);
    void setRange(int aRange);

    int numCols;
    // The item texts are UTF-8 (a character a column), not CP437 bytes.
    bool utf8Text = false;
    int range = 0;
    int focused = 0;
    int topItem = 0;
    TScrollBar* hScrollBar;
    TScrollBar* vScrollBar;
};

class TListBox : public TListViewer {
public:
    TListBox(const TRect& bounds, int numCols, TScrollBar* vScrollBar);
    std::string getText(int item, int maxLen) override;
    void newList(std::vector<std::string> items);
    const std::vector<std::string>& list() const { return items_; }

private:
    std::vector<std::string> items_;
};
