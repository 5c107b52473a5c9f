// Delimiter text coding, as typed in the Delimiters and Defaults dialogs and on the
// command line.
#include "core/delimiter_text.h"

#include <cctype>
#include <cstdio>

bool decodeDelimiterText(const char* text, uint8_t* bytes, int16_t& count) {
    bool valid = true;
    int n = 0;
    auto put = [&](uint8_t b) {
        if (n < 32)
            bytes[n++] = b;
        else
            valid = false;  // more than a delimiter holds: refused, never cut
    };
    for (const char* p = text; p && *p;) {
        if (*p != '\\') {
            put(uint8_t(*p++));
            continue;
        }
        if (p[1] == '\\') {
            put('\\');
            p += 2;
        } else if (std::isdigit(uint8_t(p[1])) && std::isdigit(uint8_t(p[2])) && std::isdigit(uint8_t(p[3]))) {
            put(uint8_t(((p[1] - '0') * 100 + (p[2] - '0') * 10 + (p[3] - '0')) % 256));
            p += 4;
        } else {
            valid = false;  // the backslash alone is passed over
            ++p;
        }
    }
    count = int16_t(n);
    return valid;
}

std::string encodeDelimiterText(const uint8_t* bytes, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        uint8_t b = bytes[i];
        if (b == '\\') {
            if (out.size() > 30) break;
            out += "\\\\";
        } else if (b >= 0x20 && b < 0x7F) {
            if (out.size() >= 32) break;
            out += char(b);
        } else {
            if (out.size() > 28) break;
            char esc[5];
            std::snprintf(esc, sizeof esc, "\\%03u", unsigned(b));
            out += esc;
        }
    }
    return out;
}
