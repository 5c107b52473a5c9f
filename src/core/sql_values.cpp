// Identifier quoting, table names from file names, and exact number texts.
#include "core/sql_values.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <cstring>

std::string quotedIdentifier(const std::string& name) {
    std::string s = "\"";
    for (char c : name) {
        if (c == '"') s += '"';
        s += c;
    }
    return s + "\"";
}

std::string tableNameFromFile(const std::string& fileName) {
    std::string base = fileName;
    while (base.size() > 1 && (base.back() == '/' || base.back() == '\\')) base.pop_back();
    size_t slash = base.find_last_of("/\\");
    if (slash != std::string::npos) base = base.substr(slash + 1);
    size_t dot = base.rfind('.');
    if (dot != std::string::npos && dot > 0) base = base.substr(0, dot);
    std::string name;
    for (unsigned char c : base) name += std::isalnum(c) || c == '_' ? char(c) : '_';
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) name = "t" + name;
    return name;
}

namespace {

// A decimal number's value as sign, significant digits and the power of ten of the last
// digit: "-012.50" and "-1.25e1" both give (true, "125", -1). False for no number.
struct TDecimal {
    bool negative = false;
    std::string digits;
    int64_t exponent = 0;
};

bool parseDecimal(const char* p, const char* end, TDecimal& d) {
    while (p < end && *p == ' ') ++p;
    while (end > p && end[-1] == ' ') --end;
    if (p < end && (*p == '-' || *p == '+')) d.negative = *p++ == '-';
    bool any = false, point = false;
    int64_t fraction = 0;
    for (; p < end; ++p) {
        if (*p >= '0' && *p <= '9') {
            any = true;
            if (point) ++fraction;
            if (!d.digits.empty() || *p != '0')
                d.digits += *p;
            else if (point)
                continue;
        } else if (*p == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!any) return false;
    int64_t power = 0;
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        bool minus = false;
        if (p < end && (*p == '-' || *p == '+')) minus = *p++ == '-';
        if (p == end) return false;
        for (; p < end && *p >= '0' && *p <= '9'; ++p)
            if (power < 100000) power = power * 10 + (*p - '0');
        if (minus) power = -power;
    }
    if (p != end) return false;
    // Digits kept count from the first non-zero one; the fraction's place says the power.
    d.exponent = power - fraction;
    while (!d.digits.empty() && d.digits.back() == '0') {
        d.digits.pop_back();
        ++d.exponent;
    }
    if (d.digits.empty()) d.negative = false, d.exponent = 0;
    return true;
}

bool sameDecimal(const TDecimal& a, const TDecimal& b) {
    return a.negative == b.negative && a.digits == b.digits && a.exponent == b.exponent;
}

}  // namespace

TNumberText classifyNumberText(const char* text, int32_t length) {
    TNumberText r;
    if (!text || length <= 0) return r;
    const char* end = text + length;
    TDecimal d;
    if (!parseDecimal(text, end, d)) return r;
    // A whole number without a point or exponent that fits 64 bits stays an integer.
    bool plain = std::memchr(text, '.', size_t(length)) == nullptr &&
                 std::memchr(text, 'e', size_t(length)) == nullptr && std::memchr(text, 'E', size_t(length)) == nullptr;
    if (plain) {
        const char* p = text;
        while (p < end && *p == ' ') ++p;
        if (p < end && *p == '+') ++p;
        const char* q = end;
        while (q > p && q[-1] == ' ') --q;
        auto [ptr, ec] = std::from_chars(p, q, r.integer);
        if (ec == std::errc{} && ptr == q) {
            r.kind = TNumberText::whole;
            return r;
        }
    }
    // A double holds it when the shortest text of the nearest double is the same number.
    // strtod wants a terminated text: a number's text fits a small buffer (no allocation).
    char copy[80];
    if (length >= int32_t(sizeof copy)) {
        r.kind = TNumberText::text;
        return r;
    }
    std::memcpy(copy, text, size_t(length));
    copy[length] = 0;
    const double x = std::strtod(copy, nullptr);
    char shortest[40];
    auto [ptr, ec] = std::to_chars(shortest, shortest + sizeof shortest, x);
    TDecimal back;
    if (ec == std::errc{} && parseDecimal(shortest, ptr, back) && sameDecimal(d, back)) {
        r.kind = TNumberText::real;
        r.value = x;
        return r;
    }
    r.kind = TNumberText::text;
    return r;
}

bool isValidUtf8(const uint8_t* p, int32_t length) {
    const uint8_t* end = p + (length > 0 ? length : 0);
    while (p < end) {
        const uint8_t c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int n;
        uint32_t code;
        if (c >= 0xC2 && c <= 0xDF)
            n = 1, code = c & 0x1F;
        else if (c >= 0xE0 && c <= 0xEF)
            n = 2, code = c & 0x0F;
        else if (c >= 0xF0 && c <= 0xF4)
            n = 3, code = c & 0x07;
        else
            return false;
        if (end - p <= n) return false;
        for (int k = 1; k <= n; ++k) {
            if ((p[k] & 0xC0) != 0x80) return false;
            code = (code << 6) | (p[k] & 0x3F);
        }
        if ((n == 2 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ||
            (n == 3 && (code < 0x10000 || code > 0x10FFFF)))
            return false;
        p += n + 1;
    }
    return true;
}
