// Static text (word-wrapped; a line that begins with character 3 is centred) and
// labels, which name a control and move the focus to it by their hot key.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tui/group.h"
#include "tui/view.h"

// The centring mark at the start of a line.
inline constexpr char kCentreMark = '\x03';

struct TTextLine {
    std::string text;
    int x = 0;  // column where the line starts
};

// Lays text out in a width: "\n" ends a line, long lines wrap at a blank, and a line
// that begins with the centring mark is centred.
std::vector<TTextLine> layoutStaticText(const std::string& text, int width);

class TStaticText : public TView {
public:
    TStaticText(const TRect& bounds, std::string text);
    void draw() override;
    const TPalette* getPalette() const override;
    std::string text;
};

class TLabel : public TStaticText {
public:
    TLabel(const TRect& bounds, std::string text, TView* link);
    void draw() override;
    void handleEvent(TEvent& event) override;
    const TPalette* getPalette() const override;
    TView* link;
};

// Inserts the control into owner and its label over labelBounds after it (so that the
// label's hot key finds it); answers the control.
template <class View>
View* insertLabelled(TGroup& owner, View* control, const TRect& labelBounds, std::string text) {
    owner.insert(control);
    owner.insert(new TLabel(labelBounds, std::move(text), control));
    return control;
}
