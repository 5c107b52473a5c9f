// Push buttons: a title with a hot letter and a shadow; pressing one sends its
// command. The default button answers Enter unless another button has the focus.
#pragma once

#include <string>

#include "tui/view.h"

enum : uint8_t { bfNormal = 0x00, bfDefault = 0x01, bfLeftJust = 0x02, bfBroadcast = 0x04 };

class TButton : public TView {
public:
    TButton(const TRect& bounds, std::string title, uint16_t command, uint8_t flags);
    void draw() override;
    void handleEvent(TEvent& event) override;
    void setState(uint16_t aState, bool enable) override;
    const TPalette* getPalette() const override;
    virtual void press();
    bool isDefault() const { return amDefault; }

    std::string title;
    uint16_t command;
    uint8_t flags;

private:
    bool amDefault;
};
