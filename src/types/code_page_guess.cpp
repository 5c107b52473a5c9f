// The byte-class test: accented letters lie at 0x80-0xA5 in the DOS pages and at
// 0xC0-0xFF in CP1252, so whichever range holds more of the text's bytes names the page.
#include "types/code_page_guess.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The length of the UTF-8 character at p (n bytes left), 0 when none starts there.
size_t utf8Length(const uint8_t* p, size_t n) {
    const uint8_t b = p[0];
    size_t k = b < 0x80 ? 1 : b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
    if (k == 0 || k > n) return 0;
    for (size_t i = 1; i < k; ++i)
        if ((p[i] & 0xC0) != 0x80) return 0;
    // Overlong forms, surrogates and points past U+10FFFF are no characters.
    if (k == 3 && ((b == 0xE0 && p[1] < 0xA0) || (b == 0xED && p[1] >= 0xA0))) return 0;
    if (k == 4 && ((b == 0xF0 && p[1] < 0x90) || (b == 0xF4 && p[1] >= 0x90))) return 0;
    return k;
}

bool isCp850Letter(uint8_t b) {
    return b == 0x9B || b == 0x9D || b == 0x9E || (b >= 0xB5 && b <= 0xB7) || b == 0xC6 || b == 0xC7 ||
           (b >= 0xD0 && b <= 0xD8) || b == 0xDE || b == 0xE0 || (b >= 0xE2 && b <= 0xE5) || (b >= 0xE7 && b <= 0xED);
}

}  // namespace

// Bytes of ASCII, the bulk of almost every text, are passed over 64 or 8 at a time (a
// table's whole record area goes through here).
size_t TCodePageGuess::asciiLength(const uint8_t* p, size_t n) {
    constexpr uint64_t kHigh = 0x8080808080808080ull;
    size_t i = 0;
#if defined(__SSE2__)
    for (; i + 64 <= n; i += 64) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 16));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 32));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 48));
        if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d)))) break;
    }
#endif
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        if (w & kHigh) break;
    }
    while (i < n && p[i] < 0x80) ++i;
    return i;
}

void TCodePageGuess::add(const uint8_t* text, size_t n) {
    for (size_t i = asciiLength(text, n); i < n;) {
        if (text[i] < 0x80) {
            i += asciiLength(text + i, n - i);
            continue;
        }
        // While the text is UTF-8 a character's bytes are passed over together.
        size_t k = utf8_ ? utf8Length(text + i, n - i) : 1;
        if (k == 0) {
            utf8_ = false;
            k = 1;
        }
        for (const uint8_t* p = text + i; p < text + i + k; ++p) {
            const uint8_t b = *p;
            ++high_;
            if (b <= 0xA5) ++dosLetters_;
            if (b >= 0xC0) ++windowsLetters_;
            if (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D) ++notWindows_;
            if (isCp850Letter(b)) ++cp850Only_;
        }
        i += k;
    }
}

std::string TCodePageGuess::verdict() const {
    if (high_ == 0) return "";
    if (utf8_) return "UTF-8";
    if (notWindows_ > 0 || dosLetters_ > windowsLetters_) return cp850Only_ > 0 ? "CP850" : "CP437";
    return "CP1252";
}
