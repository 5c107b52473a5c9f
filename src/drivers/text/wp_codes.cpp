/*
 * Walks and matches WordPerfect 5 codes in a caller's byte window, and builds or reads the file
 * prefix around them. Intactness checking decides whether a code's closing bytes agree with its
 * opening ones; the forward step relies on it to pass whole codes, and text compaction relies on
 * the forward step. The functions keep no state: each gets the window, the count of bytes read and
 * a position. Except for compaction, which rewrites its piece in place, the window functions leave
 * the bytes unchanged.
 */
#include "drivers/text/wp_codes.h"

#include <algorithm>
#include <cstring>

#include "drivers/text/wp_charset.h"
#include "types/byte_order.h"

// Eight bytes of code and one single-byte code after it: the length word 4 counts what follows it,
// so 4 + 4 = 8, and a forward step from 0xDE lands on the 0x0A.
const uint8_t kWpFieldDelimiter51[9] = {0xDE, 0x31, 0x04, 0x00, 0x04, 0x00, 0x31, 0xDE, 0x0A};
const uint8_t kWpFieldNamesCode[9] = {0xDE, 0x62, 0x04, 0x00, 0x04, 0x00, 0x62, 0xDE, 0x00};
const uint8_t kWpTabFunction[9] = {0xC1, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC1};

namespace {

// Length of the fixed-length codes 0xC0-0xC7.
int32_t fixedCodeLength(uint8_t b) {
    // Lengths count both the opening and the closing byte.
    switch (b) {
        case 0xC0:
            return 4;
        case 0xC1:
            return 9;
        case 0xC2:
            return 11;
        case 0xC3:
        case 0xC4:
            return 3;
        case 0xC5:
            return 5;
        case 0xC6:
            return 6;
        case 0xC7:
            return 7;
        default:
            return 1;
    }
}

}  // namespace

namespace {

// For a code of 0xD0 and above: the position after a close before limit that measures
// the distance back to the code's start (length word, subfunction, first byte), 0 when
// there is none. What a damaged length word is resynchronised to.
int64_t closeByDistance(const uint8_t* w, int32_t p, int64_t limit) {
    const uint8_t b = w[p], sub = w[p + 1];
    // The smallest code is 8 bytes, so a close cannot sit before p + 7. For a close at q the whole
    // code is q - p + 1 bytes, and its length word is 4 less: q - p - 3.
    for (int64_t q = p + 7; q < limit; ++q) {
        const void* hit = std::memchr(w + q, b, size_t(limit - q));
        if (!hit) return 0;
        q = static_cast<const uint8_t*>(hit) - w;
        if (w[q - 1] == sub && int64_t(getU16(w + q - 3)) == q - p - 3) return q + 1;
    }
    return 0;
}

}  // namespace

// Answers false only on evidence of damage: a code cut off by the end of the bytes read counts as
// intact, since its close may still follow.
bool wpCodeIntact(const uint8_t* w, int32_t count, int32_t p) {
    if (p < 0 || p >= count) return true;
    const uint8_t b = w[p];
    if (b >= 0xD0) {
        if (int64_t(p) + 4 > count) return true;
        const int64_t length = 4 + int64_t(getU16(w + p + 2));
        // A code longer than the bytes read is damaged only when its real close is there.
        if (p + length > count) return closeByDistance(w, p, count) == 0;
        // ... length word, subfunction, first byte.
        return length >= 8 && w[p + length - 1] == b && w[p + length - 2] == w[p + 1] &&
               getU16(w + p + length - 4) == getU16(w + p + 2);
    }
    if (b >= 0xC0 && b <= 0xC7) {
        const int64_t length = fixedCodeLength(b);
        return p + length > count || w[p + length - 1] == b;
    }
    return true;
}

int32_t wpStepForward(const uint8_t* w, int32_t count, int32_t p) {
    if (p < 0 || p >= count) return kWpNone;
    uint8_t b = w[p];
    int64_t length;
    if (b >= 0xD0) {
        if (int64_t(p) + 9 > count) return kWpNone;
        length = 4 + int64_t(getU16(w + p + 2));
        if (!wpCodeIntact(w, count, p)) {
            // The search stops at the claimed end. If the word claims 100 (104 bytes) but a close
            // measuring 12 ends at p + 16, the step is 16. With no such close it is 1, so the walk
            // still advances and reads the following bytes afresh.
            const int64_t close = closeByDistance(w, p, std::min<int64_t>(count, p + length));
            length = close ? close - p : 1;
        }
    } else if (b >= 0xC0 && b <= 0xC7) {
        length = wpCodeIntact(w, count, p) ? fixedCodeLength(b) : 1;
    } else {
        length = 1;  // text, single-byte codes, and the undefined 0xC8-0xCF
    }
    int64_t next = p + length;
    // A code that ends exactly at count also gives kWpNone, because no byte follows it to stand
    // on.
    return next < count ? int32_t(next) : kWpNone;
}

// Here q is the last byte of a code, and so is the result. The length comes from the closing
// length word, without the damage check of the forward step: with q = 107 and a word of 4, the
// result is 99.
int32_t wpStepBackward(const uint8_t* w, int32_t count, int32_t q) {
    if (q < 0 || q >= count) return kWpNone;
    uint8_t b = w[q];
    int64_t before;
    if (b >= 0xD0) {
        if (q < 9) return kWpNone;
        before = int64_t(q) - (4 + int64_t(getU16(w + q - 3)));
    } else if (b >= 0xC0 && b <= 0xC7) {
        before = int64_t(q) - fixedCodeLength(b);
    } else {
        before = int64_t(q) - 1;
    }
    return before >= 0 ? int32_t(before) : kWpNone;
}

bool wpIsEndOfField51At(const uint8_t* w, int32_t count, int32_t p) {
    if (p < 0 || int64_t(p) + 9 > count) return false;
    return std::memcmp(w + p, kWpFieldDelimiter51, 9) == 0;
}

// The word at p + 4 varies from record to record, so it is not compared. The 0x0C that
// wpEndOfRecord51 writes after the code is not tested either.
bool wpIsEndOfRecord51At(const uint8_t* w, int32_t count, int32_t p) {
    if (p < 0 || int64_t(p) + 10 > count) return false;
    return w[p] == 0xDE && w[p + 1] == 0x34 && w[p + 2] == 0x06 && w[p + 6] == 0x06 && w[p + 8] == 0x34 &&
           w[p + 9] == 0xDE;
}

// The same test mirrored, with q on the closing 0xDE, for searches that run backwards.
bool wpIsEndOfRecord51EndingAt(const uint8_t* w, int32_t count, int32_t q) {
    if (q < 9 || q >= count) return false;
    return w[q] == 0xDE && w[q - 1] == 0x34 && w[q - 3] == 0x06 && w[q - 7] == 0x06 && w[q - 8] == 0x34 &&
           w[q - 9] == 0xDE;
}

bool wpIsTabFunctionAt(const uint8_t* w, int32_t count, int32_t p) {
    if (p < 0 || int64_t(p) + 9 > count) return false;
    // The subfunction's top two bits must be clear: 0x02 passes, 0x40 does not.
    return w[p] == 0xC1 && w[p + 8] == 0xC1 && (w[p + 1] & 0xC0) == 0;
}

void wpEndOfRecord51(uint16_t word, uint8_t out[11]) {
    static const uint8_t code[11] = {0xDE, 0x34, 0x06, 0x00, 0, 0, 0x06, 0x00, 0x34, 0xDE, 0x0C};
    std::memcpy(out, code, sizeof code);
    putU16(out + 4, word);
}

void wpFilePrefix(bool merge51, uint8_t out[kWpPrefixSize]) {
    std::memset(out, 0, kWpPrefixSize);
    out[0] = 0xFF;
    out[1] = 'W';
    out[2] = 'P';
    out[3] = 'C';
    // The document starts right after the prefix; wpDecodeHeader reads this back as
    // documentOffset.
    putU32(out + 4, kWpPrefixSize);
    out[8] = 0x01;
    out[9] = 0x0A;
    out[10] = 0x00;
    out[11] = merge51 ? 1 : 0;
    static const uint8_t block[10] = {0x00, 0x00, 0x05, 0x00, 0x32, 0x00, 0x00, 0x00, 0x00, 0x00};
    for (int i = 0; i < 5; ++i) std::memcpy(out + kWpHeaderSize + 10 * i, block, sizeof block);
    out[kWpHeaderSize] = 0xFB;
    out[kWpHeaderSize + 1] = 0xFF;
}

// Fields beyond the bytes read keep their defaults. The offset and protection are filled in even
// when the signature is wrong, so check valid before using them.
void wpDecodeHeader(const uint8_t* b, size_t bytesRead, TWpFileHeader& h) {
    h = TWpFileHeader{};
    if (bytesRead >= 4) h.valid = b[0] == 0xFF && b[1] == 'W' && b[2] == 'P' && b[3] == 'C';
    if (bytesRead >= 8) h.documentOffset = getU32(b + 4);
    if (bytesRead >= 14) h.protection = int16_t(getU16(b + 12));
}

// Squeezes a piece down to its text in place and answers the new length. A text byte, an intact
// 9-byte code and another text byte become 2 bytes of text and 9 zeros. The codes are overwritten,
// so any search for delimiters within the piece must come first.
int32_t wpCompactPiece(uint8_t* w, int32_t count, int32_t start, int32_t length, int32_t* unknown) {
    if (unknown) *unknown = 0;
    if (start < 0 || length <= 0 || start >= count) return 0;
    // Added in 64 bits so that a large length cannot overflow before it is clipped to count.
    int32_t end = int64_t(start) + length < count ? start + length : count;
    int32_t dst = start, p = start;
    while (p < end) {
        if (wpIsText(w[p])) {
            w[dst++] = w[p++];
            continue;
        }
        int32_t next = wpStepForward(w, count, p);
        // A code cut by the piece's end or by the end of the bytes read ends the piece.
        if (next == kWpNone || next > end) break;
        // An extended character becomes its UTF-8 bytes: at most the 4 of the code, so the
        // text still moves down and never over bytes not yet read.
        if (w[p] == kWpExtendedChar && next - p == 4 && w[p + 3] == kWpExtendedChar) {
            uint8_t utf8[4];
            int n = wpExtendedToUtf8(w[p + 2], w[p + 1], utf8);
            if (n == 0) {
                utf8[0] = '?';
                n = 1;
                if (unknown) ++*unknown;
            }
            std::memcpy(w + dst, utf8, size_t(n));
            dst += n;
        }
        p = next;
    }
    // Clears the leftovers, including whatever followed a cut code that ended the loop early.
    std::memset(w + dst, 0, size_t(end - dst));
    return dst - start;
}
