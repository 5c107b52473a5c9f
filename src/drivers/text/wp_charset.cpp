/*
 * Translates between WordPerfect set and character numbers and Unicode. One direction finds the
 * set by its number, takes the entry by index and passes its code point, or both points of a
 * marked pair, to the shared UTF-8 writer. The other is a binary search in a separate table keyed
 * by code point. A miss is reported, so the caller picks the replacement.
 */
#include "drivers/text/wp_charset.h"

#include <algorithm>
#include <cstddef>

namespace {

struct TWpSet {
    uint8_t number;
    const uint32_t* chars;
    size_t count;
};

struct TWpCode {
    uint32_t point;
    uint8_t set;
    uint8_t ch;
};

// Marks a set entry that names two code points (a letter and its combining mark, mostly).
constexpr uint32_t kWpPair = 0x80000000u;

#include "drivers/text/wp_charset_tables.inc"

}  // namespace

int wpExtendedToUtf8(uint8_t set, uint8_t ch, uint8_t* out) {
    if (set == 0) {
        if (ch < 0x20 || ch >= 0x7F) return 0;
        out[0] = ch;
        return 1;
    }
    for (const TWpSet& s : kWpSets) {
        if (s.number != set) continue;
        // A character past the set's end and a zero entry inside it both count as no character.
        const uint32_t c = ch < s.count ? s.chars[ch] : 0;
        if (c == 0) return 0;
        if (!(c & kWpPair)) return wpPutUtf8(c, out);
        // Both fit the code's 4 bytes: the tables hold no longer pair.
        const uint32_t* pair = kWpPairs[c & ~kWpPair];
        const int n = wpPutUtf8(pair[0], out);
        return n + wpPutUtf8(pair[1], out + n);
    }
    return 0;
}

bool wpUnicodeToExtended(uint32_t c, uint8_t& set, uint8_t& ch) {
    const TWpCode* end = kWpCodes + sizeof kWpCodes / sizeof kWpCodes[0];
    // Needs kWpCodes in ascending order of point; a row out of order could be missed silently.
    const TWpCode* at = std::lower_bound(kWpCodes, end, c, [](const TWpCode& e, uint32_t x) { return e.point < x; });
    if (at == end || at->point != c) return false;
    set = at->set;
    ch = at->ch;
    return true;
}

int wpPutUtf8(uint32_t c, uint8_t* out) {
    if (c < 0x80) {
        out[0] = uint8_t(c);
        return 1;
    }
    if (c < 0x800) {
        // 0xE9 becomes 0xC3 0xA9: 0xE9 >> 6 is 3, and the low six bits are 0x29.
        out[0] = uint8_t(0xC0 | (c >> 6));
        out[1] = uint8_t(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = uint8_t(0xE0 | (c >> 12));
        out[1] = uint8_t(0x80 | ((c >> 6) & 0x3F));
        out[2] = uint8_t(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = uint8_t(0xF0 | (c >> 18));
    out[1] = uint8_t(0x80 | ((c >> 12) & 0x3F));
    out[2] = uint8_t(0x80 | ((c >> 6) & 0x3F));
    out[3] = uint8_t(0x80 | (c & 0x3F));
    return 4;
}
