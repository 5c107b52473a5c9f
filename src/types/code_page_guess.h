// TCodePageGuess: names the code page of text that declares none from its bytes: UTF-8
// when every value is valid UTF-8, else the DOS (CP437, CP850) or Windows (CP1252) page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class TCodePageGuess {
public:
    // One value's bytes (a value is checked as UTF-8 on its own: a character never spans two).
    void add(const uint8_t* text, size_t n);
    // How many of the n bytes at text lead before the first from 0x80 up (a word at a time):
    // a value of ASCII only changes no verdict, so a reader may pass it over.
    static size_t asciiLength(const uint8_t* text, size_t n);
    // True once a byte from 0x80 up has been seen.
    bool sawHighBytes() const { return high_ > 0; }
    // Once the text is no UTF-8 and enough of its bytes have been counted, more bytes will
    // not change the verdict: a reader may stop there.
    bool settled() const { return !utf8_ && high_ >= kSettledBytes; }
    // "" for ASCII only (no guess needed), "UTF-8", "CP437", "CP850" or "CP1252".
    std::string verdict() const;

private:
    static constexpr int64_t kSettledBytes = 1 << 16;
    int64_t high_ = 0;
    bool utf8_ = true;
    int64_t dosLetters_ = 0;      // letters of the DOS pages (0x80-0xA5)
    int64_t windowsLetters_ = 0;  // letters of CP1252 (0xC0-0xFF)
    int64_t notWindows_ = 0;      // bytes CP1252 leaves undefined
    int64_t cp850Only_ = 0;       // letters CP850 has where CP437 draws boxes or Greek
};
