// TValueLoss: how many values of one field were cut or changed because the target could
// not hold them, counted as they are written (no allocation) and reported after a run.
#pragma once

#include <cstdint>

enum class TValueLossKind : uint8_t {
    cut,         // a text longer than its field's room, cut to the room
    tooWide,     // a number wider than its field, written as "#"
    outOfRange,  // a number outside its binary type's range, saturated or wrapped
    unmappable,  // a character the target's code page lacks, replaced
    nulInText,   // a zero byte inside a text, which the target cannot hold
    damaged,     // a value the input holds damaged (a memo past its file's end, a broken blob), left empty
    rounded,     // a decimal with more digits than its binary field holds, stored as the nearest it holds
};
inline constexpr int kValueLossKindCount = 7;

struct TValueLoss {
    int32_t count[kValueLossKindCount] = {};
    int32_t room = 0;     // cut: the room the values were cut to (the smallest seen)
    int32_t longest = 0;  // cut: the longest value before the cut

    void note(TValueLossKind kind) { ++count[int(kind)]; }
    // A text of full bytes cut to kept; again is true for a value counted already (cut
    // when read, then again when written).
    void noteCut(int full, int kept, bool again = false) {
        if (!again) ++count[int(TValueLossKind::cut)];
        if (room == 0 || kept < room) room = kept;
        if (full > longest) longest = full;
    }
    int32_t of(TValueLossKind kind) const { return count[int(kind)]; }
    bool any() const {
        for (int32_t c : count)
            if (c) return true;
        return false;
    }
    void reset() { *this = TValueLoss(); }
    void add(const TValueLoss& other) {
        for (int i = 0; i < kValueLossKindCount; ++i) count[i] += other.count[i];
        if (other.room && (room == 0 || other.room < room)) room = other.room;
        if (other.longest > longest) longest = other.longest;
    }
};
