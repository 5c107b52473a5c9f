// Turns the bytes a terminal sends (keys, escape sequences, UTF-8, SGR and X10 mouse
// reports) into events. Pure and incremental, so it is tested without a terminal.
#pragma once

#include <deque>
#include <string>

#include "tui/events.h"

class TKeyDecoder {
public:
    void feed(const char* data, size_t n);
    void feed(const std::string& s) { feed(s.data(), s.size()); }
    // Next complete event, if any.
    bool next(TEvent& event);
    // Bytes that may still become a longer sequence (a lone Esc, a cut-off sequence).
    bool hasPartial() const { return !buf_.empty(); }
    // No more bytes came: what is pending is taken as it stands (a lone Esc is Esc).
    bool flushPartial(TEvent& event);

private:
    // 1: an event decoded, 0: need more bytes, -1: bytes skipped (no event).
    int decode(TEvent& event, bool final);
    std::string buf_;
};
