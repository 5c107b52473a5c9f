// Dialogs: gray windows run modally, where Esc means Cancel, Enter presses the
// default button, and Ok, Cancel, Yes and No end the dialog with their command.
#pragma once

#include "tui/window.h"

class TDialog : public TWindow {
public:
    TDialog(const TRect& bounds, std::string title);
    void handleEvent(TEvent& event) override;
    const TPalette* getPalette() const override;
    bool valid(uint16_t command) override;
};
