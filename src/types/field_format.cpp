#include "types/field_format.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "types/number_text.h"

namespace {

// Bounded text builder over a caller's buffer: appends past the end are dropped,
// so no picture or format can write outside the buffer.
// The terminator is written when the builder goes out of scope.
struct TTextOut {
    char* dst;
    int cap;
    int len = 0;
    TTextOut(char* d, int c) : dst(d), cap(c) {}
    ~TTextOut() {
        if (cap > 0) dst[len] = '\0';
    }
    TTextOut(const TTextOut&) = delete;
    TTextOut& operator=(const TTextOut&) = delete;
    void put(char c) {
        if (len + 1 < cap) dst[len++] = c;
    }
    void put(const char* s, int n) {
        if (n > cap - 1 - len) n = cap - 1 - len;
        if (n <= 0) return;
        std::memcpy(dst + len, s, size_t(n));
        len += n;
    }
};

char upperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}
char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}
bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

void fillStars(TTextOut& out, int width) {
    for (int i = 0; i < width; ++i) out.put('*');
}

}  // namespace

bool hasFormatArithmetic(const char* format) {
    return format && std::strchr(format, '[') != nullptr;
}

double applyBracketedArithmetic(const char* format, double x) {
    if (!format) return x;
    const char* open = std::strchr(format, '[');
    if (!open) return x;

    char op = '=';
    const char* operand = open + 1;
    for (const char* p = open + 1; *p && *p != ']'; ++p) {
        if (*p == '+' || *p == '-' || *p == '*' || *p == '/' || *p == '=') {
            op = *p;
            operand = p + 1;
            break;
        }
    }
    // The operand keeps only digits, points and minus signs; the Format is at most
    // 31 characters, so the cleaned text always fits.
    char digits[64];
    int n = 0;
    for (const char* p = operand; *p && *p != ']' && n < int(sizeof digits) - 1; ++p) {
        if (isDigit(*p) || *p == '.' || *p == '-') digits[n++] = *p;
    }
    digits[n] = '\0';
    const double v = number_text::readDecimal(digits, digits + n);
    const bool reversed = std::strchr(open, ';') != nullptr;

    switch (op) {
        case '+':
            return x + v;
        case '-':
            return reversed ? v - x : x - v;
        case '*':
            return x * v;
        case '/': {
            // Division by zero leaves the number as it was rather than writing inf/nan.
            const double divisor = reversed ? x : v;
            if (divisor == 0.0) return x;
            return reversed ? v / x : x / v;
        }
        default:
            return v;  // '='
    }
}

namespace {

// formatNumericPicture with a Format: kept out of line, so that the plain case, every
// number of a transfer without a Format, does not pay for this one's large frame.
[[gnu::noinline]] int formatPicture(const char* format, double x, int width, char* dst, int cap) {
    TTextOut out(dst, cap);
    const bool negative = x < 0;
    int digitPositions = 0, places = 0;
    bool afterPoint = false, parens = false, separators = false, fill = false, implied = false;
    char prefix[64], suffix[64];
    int prefixLen = 0, suffixLen = 0;
    auto addLiteral = [&](char c, bool toSuffix) {
        if (toSuffix) {
            if (suffixLen < int(sizeof suffix)) suffix[suffixLen++] = c;
        } else if (prefixLen < int(sizeof prefix)) {
            prefix[prefixLen++] = c;
        }
    };

    // The picture is the Format without ";" and without its bracketed arithmetic.
    for (const char* p = format; *p; ++p) {
        const char c = *p;
        if (c == ';') continue;
        if (c == '[') {
            while (*p && *p != ']') ++p;
            if (!*p) break;
            continue;
        }
        switch (c) {
            case '0':
                ++digitPositions;
                if (afterPoint) ++places;
                break;
            case '.':
                ++digitPositions;
                afterPoint = true;
                break;
            case '!':
                afterPoint = true;
                implied = true;
                break;
            case '#':
                break;
            case ',':
                separators = true;
                break;
            case '@':
                fill = true;
                break;
            case '(':
                if (negative) addLiteral('(', false);
                parens = true;
                break;
            case ')':
                if (negative) addLiteral(')', true);
                parens = true;
                break;
            default:
                addLiteral(c, afterPoint);
                break;
        }
    }

    const int room = width - (prefixLen + suffixLen);
    if (width > 0 && room <= 0) {
        fillStars(out, width);
        return out.len;
    }
    if (fill) digitPositions = room;
    if (implied) ++digitPositions;

    // Work in a buffer large enough for any double printed with the widths a field allows,
    // plus the separators inserted later.
    char work[800];
    int len = 0;
    if (negative) {
        if (!parens) work[len++] = '-';
        x = -x;
        --digitPositions;
    }
    if (digitPositions < 0) digitPositions = 0;
    if (digitPositions > 300) digitPositions = 300;
    std::memcpy(work + len, prefix, size_t(prefixLen));
    len += prefixLen;
    len += number_text::printFixed(work + len, 420, x, digitPositions, places, true);
    work[len] = '\0';

    if (separators) {
        const char* point = std::strchr(work, '.');
        int i = (point ? int(point - work) : len) - 1;
        // Insert "," before every complete group of three digits, walking left.
        int run = 0;
        while (i >= 0 && isDigit(work[i])) {
            ++run;
            if (run == 3 && i > 0 && isDigit(work[i - 1]) && len + 1 < int(sizeof work)) {
                std::memmove(work + i + 1, work + i, size_t(len - i + 1));
                work[i] = ',';
                ++len;
                run = 0;
            }
            --i;
        }
    }
    if (implied) {
        if (char* point = std::strchr(work, '.')) {
            std::memmove(point, point + 1, std::strlen(point + 1) + 1);
            --len;
        }
    }
    if (len + suffixLen < int(sizeof work)) {
        std::memcpy(work + len, suffix, size_t(suffixLen));
        len += suffixLen;
        work[len] = '\0';
    }

    if (width > 0) {
        if (len > width) {
            fillStars(out, width);
            return out.len;
        }
        for (int i = len; i < width; ++i) out.put(' ');
    }
    out.put(work, len);
    return out.len;
}

}  // namespace

int formatNumericPicture(const char* format, double x, int width, char* dst, int cap) {
    if (width < 0) width = 0;
    if (format && *format) return formatPicture(format, x, width, dst, cap);
    // printFixed cuts at cap - 1 exactly as the builder would, so a buffer no larger
    // than the staging one (and no smaller than printFixed needs) takes the text directly.
    if (cap >= 8 && cap <= 400) return number_text::printFixed(dst, cap, x, width, kPlainNumberDecimals);
    TTextOut out(dst, cap);
    char buf[400];
    const int n = number_text::printFixed(buf, sizeof buf, x, width, kPlainNumberDecimals);
    out.put(buf, n);
    return out.len;
}

int applyStringFormat(const char* format, const char* src, int count, char* dst, int cap) {
    TTextOut out(dst, cap);
    if (!format) format = "";
    char mode = 'A';
    bool wordStart = true;  // proper case: the next letter starts a word
    int pos = 0;

    auto emit = [&](char m) {
        const char c = src[pos++];
        switch (m) {
            case 'U':
                out.put(upperAscii(c));
                break;
            case 'L':
                out.put(lowerAscii(c));
                break;
            case 'P':
                out.put(wordStart ? upperAscii(c) : lowerAscii(c));
                break;
            default:
                out.put(c);
                break;
        }
        wordStart = !isLetter(c);
    };
    auto enter = [&](char m) {
        if (m == 'P' && mode != 'P') wordStart = true;
        mode = m;
    };

    const char* f = format;
    while (pos < count) {
        if (!*f) {
            // Format used up: the rest of the source goes in the last mode met.
            int rest = count - pos;
            if (rest > out.cap - 1 - out.len) rest = out.cap - 1 - out.len;
            char* o = out.dst + out.len;
            const char* in = src + pos;
            switch (mode) {
                case 'U':
                    for (int i = 0; i < rest; ++i) o[i] = upperAscii(in[i]);
                    break;
                case 'L':
                    for (int i = 0; i < rest; ++i) o[i] = lowerAscii(in[i]);
                    break;
                case 'P':
                    for (int i = 0; i < rest; ++i) {
                        const char c = in[i];
                        o[i] = wordStart ? upperAscii(c) : lowerAscii(c);
                        wordStart = !isLetter(c);
                    }
                    break;
                default:
                    if (rest > 0) std::memcpy(o, in, size_t(rest));
                    break;
            }
            if (rest > 0) out.len += rest;
            break;
        }
        const char c = *f++;
        switch (upperAscii(c)) {
            case 'A':
            case 'U':
            case 'L':
            case 'P':
                enter(upperAscii(c));
                emit(mode);
                break;
            case 'X':
                wordStart = !isLetter(src[pos]);
                ++pos;
                break;
            case '[':
                for (; *f && *f != ']'; ++f) {
                    if (*f == '!') return out.len;
                    out.put(*f);
                }
                if (*f == ']') ++f;
                break;
            default:
                out.put(c);
                break;
        }
    }
    return out.len;
}
