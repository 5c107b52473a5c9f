// Clusters of items and the check boxes among them: each item " [X] text" holds one
// bit of the value; Space or a click toggles the item that has the cursor.
#pragma once

#include <string>
#include <vector>

#include "tui/view.h"

class TCluster : public TView {
public:
    TCluster(const TRect& bounds, std::vector<std::string> items);
    void handleEvent(TEvent& event) override;
    const TPalette* getPalette() const override;
    // Two bytes, little-endian.
    size_t dataSize() const override { return 2; }
    void getData(void* rec) override;
    void setData(const void* rec) override;
    virtual bool mark(int item) const = 0;
    virtual void press(int item) = 0;

    uint16_t value = 0;
    int sel = 0;
    std::vector<std::string> items;

protected:
    void drawBox(const char* icon, uint8_t marker);
};

class TCheckBoxes : public TCluster {
public:
    using TCluster::TCluster;
    void draw() override;
    bool mark(int item) const override { return value & (1u << item); }
    void press(int item) override;
};
