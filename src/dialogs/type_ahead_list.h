// A one-column list of names with type-ahead search: typed letters and spaces build a
// search text that focuses the first name (in list order) not less than it.
#pragma once

#include <string>
#include <vector>

#include "tui/list_viewer.h"

class TTypeAheadList : public TListBox {
public:
    static constexpr size_t kMaxSearch = 30;

    TTypeAheadList(const TRect& bounds, TScrollBar* vScrollBar);
    void handleEvent(TEvent& event) override;
    const std::string& searchText() const { return search_; }
    // For lists of names that are no type names (code pages): digits and "-" count too,
    // and the focus goes to the first name that begins with the text (it stays when none does).
    bool prefixSearch = false;

private:
    void focusSearch();
    std::string search_;
    // The scroll bar announces the move a search made; that one announcement keeps the text.
    bool keepOnScroll_ = false;
};
