// TTextTranscoder: recodes text values from one code page into another at a fixed cost
// per byte, its maps built once per conversion; a character the target lacks becomes "?".
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class TTextTranscoder {
public:
    TTextTranscoder();
    ~TTextTranscoder();
    TTextTranscoder(const TTextTranscoder&) = delete;
    TTextTranscoder& operator=(const TTextTranscoder&) = delete;

    // Prepares from → to (names as canonicalCodePage gives them). A raw side, or two equal
    // single-byte code pages, leave it inactive: values pass as they are. False with the
    // reason when iconv cannot convert between them.
    bool prepare(const std::string& from, const std::string& to, std::string& reason);
    bool active() const { return mode_ != Mode::none; }
    // Every byte below 0x80 becomes itself: a text of such bytes alone needs no recoding.
    bool keepsAscii() const { return keepsAscii_; }

    // Recodes n bytes at in into out (capacity bytes). Answers the bytes written; fit is
    // the longest prefix of them, at most room bytes, that ends on a whole character, and
    // replaced grows by the characters the target lacks (or the source bytes that make
    // none), each written as "?". Allocates nothing.
    int run(const uint8_t* in, int n, char* out, int capacity, int room, int& fit, int32_t& replaced);

private:
    enum class Mode : uint8_t { none, byteMap, byteSequences, decoded };
    int runDecoded(const uint8_t* in, int n, char* out, int capacity, int room, int& fit, int32_t& replaced);

    Mode mode_ = Mode::none;
    bool keepsAscii_ = true;
    // byteMap and byteSequences: what each source byte becomes (length 0: the target
    // lacks it). A sequence is at most 4 bytes.
    uint8_t sequence_[256][4] = {};
    uint8_t sequenceLength_[256] = {};
    // decoded: iconv from the source into UTF-32, then each character into the target,
    // through a single-byte target's reverse map or through iconv.
    void* decode_ = nullptr;               // iconv_t
    void* encode_ = nullptr;               // iconv_t, for a multi-byte target
    std::unique_ptr<uint16_t[]> reverse_;  // single-byte target: byte of each BMP character, 0xFFFF none
};
