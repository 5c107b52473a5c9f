// History lists: the strings entered into input lines, kept per history identifier,
// and the small arrow button beside an input line that offers them.
#pragma once

#include <string>

#include "tui/dialog.h"
#include "tui/list_viewer.h"

class TInputLine;

// Most recent first; an existing equal entry moves to the front. Empty strings are not kept.
void historyAdd(uint16_t id, const std::string& text);
int historyCount(uint16_t id);
std::string historyStr(uint16_t id, int index);
void clearHistory();

class THistory : public TView {
public:
    THistory(const TRect& bounds, TInputLine* link, uint16_t historyId);
    void draw() override;
    void handleEvent(TEvent& event) override;
    const TPalette* getPalette() const override;
    // Shows the list under the input line; a choice replaces the line's text.
    void openList();

    TInputLine* link;
    uint16_t historyId;
};

// The drop-down list of one history identifier.
class THistoryWindow : public TWindow {
public:
    THistoryWindow(const TRect& bounds, uint16_t historyId);
    void handleEvent(TEvent& event) override;
    const TPalette* getPalette() const override;
    std::string selection() const;
    TListBox* list = nullptr;
};
