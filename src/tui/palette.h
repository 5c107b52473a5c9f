// Palettes: a view's colour index is looked up in its own palette, the result in its
// owner's, and so on up to the application palette of 63 colour attributes.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "tui/screen.h"

class TPalette {
public:
    TPalette() = default;
    TPalette(std::initializer_list<uint8_t> entries) : data_(entries.begin(), entries.end()) {}
    TPalette(const uint8_t* entries, size_t n) : data_(entries, entries + n) {}
    size_t size() const { return data_.size(); }
    // Entries are numbered from 1.
    uint8_t operator[](size_t index) const { return static_cast<uint8_t>(data_[index - 1]); }
    void set(size_t index, uint8_t value) { data_[index - 1] = static_cast<char>(value); }
    const std::string& bytes() const { return data_; }
    friend bool operator==(const TPalette&, const TPalette&) = default;

private:
    std::string data_;
};

// Number of entries of the application palette.
inline constexpr int kAppPaletteSize = 63;
// Attribute of a colour index that falls outside a palette: blinking white on red,
// impossible to miss.
inline constexpr uint8_t kErrorAttr = 0xCF;

// The standard application palette of a display mode.
const TPalette& standardAppPalette(TDisplayMode mode);
