// The code page names and declarations. Every byte map comes from glibc's iconv, except
// Mazovia's, which iconv lacks: that one is CP437 with the Polish letters in its place.
#include "types/code_page.h"

#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

namespace {

struct TLanguageDriver {
    uint8_t ldid;
    const char* codePage;
};

// The usual language-driver bytes. The first entry of a code page is the one written.
constexpr TLanguageDriver kLanguageDrivers[] = {
    {0x01, "CP437"},   {0x02, "CP850"},  {0x03, "CP1252"},       {0x04, "MACINTOSH"},
    {0x08, "CP865"},   {0x09, "CP437"},  {0x0A, "CP850"},        {0x0B, "CP437"},
    {0x0D, "CP437"},   {0x0E, "CP850"},  {0x0F, "CP437"},        {0x10, "CP850"},
    {0x11, "CP437"},   {0x12, "CP850"},  {0x13, "CP932"},        {0x14, "CP850"},
    {0x15, "CP437"},   {0x16, "CP850"},  {0x17, "CP865"},        {0x18, "CP437"},
    {0x19, "CP437"},   {0x1A, "CP850"},  {0x1B, "CP437"},        {0x1C, "CP863"},
    {0x1D, "CP850"},   {0x1F, "CP852"},  {0x22, "CP852"},        {0x23, "CP852"},
    {0x24, "CP860"},   {0x25, "CP850"},  {0x26, "CP866"},        {0x37, "CP850"},
    {0x40, "CP852"},   {0x4D, "GBK"},    {0x4E, "CP949"},        {0x4F, "CP950"},
    {0x50, "CP874"},   {0x57, "CP1252"}, {0x58, "CP1252"},       {0x59, "CP1252"},
    {0x64, "CP852"},   {0x65, "CP866"},  {0x66, "CP865"},        {0x67, "CP861"},
    {0x69, "MAZOVIA"}, {0x6A, "CP737"},  {0x6B, "CP857"},        {0x78, "CP950"},
    {0x79, "CP949"},   {0x7A, "GBK"},    {0x7B, "CP932"},        {0x7C, "CP874"},
    {0x7D, "CP1255"},  {0x7E, "CP1256"}, {0x96, "MAC-CYRILLIC"}, {0x97, "MAC-CENTRALEUROPE"},
    {0xC8, "CP1250"},  {0xC9, "CP1251"}, {0xCA, "CP1254"},       {0xCB, "CP1253"},
    {0xCC, "CP1257"},
};

// Mazovia: CP437 but for these bytes.
constexpr struct {
    uint8_t byte;
    uint32_t point;
} kMazovia[] = {
    {0x86, 0x0105}, {0x8D, 0x0107}, {0x8F, 0x0104}, {0x90, 0x0118}, {0x91, 0x0119}, {0x92, 0x0142},
    {0x95, 0x0106}, {0x98, 0x015A}, {0x9C, 0x0141}, {0x9E, 0x015B}, {0xA0, 0x0179}, {0xA1, 0x017B},
    {0xA2, 0x00F3}, {0xA3, 0x00D3}, {0xA4, 0x0144}, {0xA5, 0x0143}, {0xA6, 0x017A}, {0xA7, 0x017C},
};

std::string upper(const std::string& s) {
    std::string u = s;
    for (char& c : u) c = char(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

bool allDigits(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// Converts in (n bytes) with cd into out; answers the bytes written, -1 on any failure.
int convertAll(iconv_t cd, const char* in, size_t n, char* out, size_t capacity) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* ip = const_cast<char*>(in);
    char* op = out;
    size_t il = n, ol = capacity;
    if (iconv(cd, &ip, &il, &op, &ol) == size_t(-1)) return -1;
    if (iconv(cd, nullptr, nullptr, &op, &ol) == size_t(-1)) return -1;
    return int(op - out);
}

uint32_t readU32LE(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

}  // namespace

const char* codePageOfLanguageDriver(uint8_t ldid) {
    for (const TLanguageDriver& d : kLanguageDrivers)
        if (d.ldid == ldid) return d.codePage;
    return "";
}

uint8_t languageDriverOfCodePage(const std::string& name) {
    for (const TLanguageDriver& d : kLanguageDrivers)
        if (name == d.codePage) return d.ldid;
    return 0;
}

std::string codePageOfLanguageDriverName(const char* name) {
    std::string n = upper(std::string(name, strnlen(name, 32)));
    while (!n.empty() && (n.back() == ' ' || n.back() == '\0')) n.pop_back();
    // "DB" then the DOS code page's digits, or "DBWIN" for the Windows ANSI page.
    if (n.rfind("DBWIN", 0) == 0) return "CP1252";
    if (n.rfind("DB", 0) == 0 && n.size() >= 5 && allDigits(n.substr(2, 3)))
        return codePageOfNumber(std::stoi(n.substr(2, 3)));
    if (n.rfind("ANSI", 0) == 0) return "CP1252";
    return "";
}

std::string codePageOfNumber(int number) {
    if (number <= 0) return "";
    if (number == 936) return "GBK";
    if (number == 65001) return "UTF-8";
    return "CP" + std::to_string(number);
}

int numberOfCodePage(const std::string& name) {
    if (name == "GBK") return 936;
    if (name == "UTF-8") return 65001;
    if (name.size() > 2 && name.size() <= 7 && name.compare(0, 2, "CP") == 0 && allDigits(name.substr(2)))
        return std::stoi(name.substr(2));
    return 0;
}

bool canonicalCodePage(const std::string& text, std::string& name, std::string& reason) {
    std::string u = upper(text);
    if (u == "RAW" || u.empty()) {
        name.clear();
        return true;
    }
    if (u == "UTF8")
        u = "UTF-8";
    else if (u == "CP936" || u == "936")
        u = "GBK";
    else if (u.rfind("WINDOWS-", 0) == 0 && allDigits(u.substr(8)))
        u = "CP" + u.substr(8);
    else if (u.rfind("IBM", 0) == 0 && allDigits(u.substr(3)))
        u = "CP" + u.substr(3);
    else if (allDigits(u))
        u = "CP" + u;
    if (u == "MAZOVIA") {
        name = u;
        return true;
    }
    iconv_t in = iconv_open("UTF-8", u.c_str());
    iconv_t out = iconv_open(u.c_str(), "UTF-8");
    const bool known = in != iconv_t(-1) && out != iconv_t(-1);
    bool ascii = known;
    if (known) {
        // Only supersets of ASCII: the delimiters, digits and blanks every driver writes
        // stay the bytes they are.
        char printable[96], back[400];
        for (int i = 0; i < 95; ++i) printable[i] = char(0x20 + i);
        printable[95] = '\n';
        const int k = convertAll(in, printable, sizeof printable, back, sizeof back);
        ascii = k == int(sizeof printable) && std::memcmp(printable, back, sizeof printable) == 0;
    }
    if (in != iconv_t(-1)) iconv_close(in);
    if (out != iconv_t(-1)) iconv_close(out);
    if (!known) {
        reason = "unknown code page '" + text + "'";
        return false;
    }
    if (!ascii) {
        reason = "code page '" + text + "' does not keep ASCII characters as they are";
        return false;
    }
    name = u;
    return true;
}

const std::vector<std::string>& knownCodePages() {
    static const std::vector<std::string> pages = [] {
        static const char* const candidates[] = {
            "UTF-8",
            "CP437",
            "CP737",
            "CP850",
            "CP852",
            "CP855",
            "CP857",
            "CP860",
            "CP861",
            "CP862",
            "CP863",
            "CP864",
            "CP865",
            "CP866",
            "CP869",
            "MAZOVIA",
            "CP874",
            "CP1250",
            "CP1251",
            "CP1252",
            "CP1253",
            "CP1254",
            "CP1255",
            "CP1256",
            "CP1257",
            "CP1258",
            "ISO-8859-1",
            "ISO-8859-2",
            "ISO-8859-5",
            "ISO-8859-7",
            "ISO-8859-9",
            "ISO-8859-15",
            "KOI8-R",
            "KOI8-U",
            "MACINTOSH",
            "MAC-CYRILLIC",
            "MAC-CENTRALEUROPE",
            "CP932",
            "CP936",
            "CP949",
            "CP950",
        };
        std::vector<std::string> v;
        for (const char* c : candidates) {
            std::string name, reason;
            if (canonicalCodePage(c, name, reason) && !name.empty() && std::find(v.begin(), v.end(), name) == v.end())
                v.push_back(name);
        }
        return v;
    }();
    return pages;
}

bool isMultiByteCodePage(const std::string& name) {
    if (name.empty() || name == "MAZOVIA") return false;
    iconv_t cd = iconv_open("UTF-32LE", name.c_str());
    if (cd == iconv_t(-1)) return false;
    bool multi = false;
    char out[16];
    for (int b = 0x80; b < 0x100 && !multi; ++b) {
        const char in = char(b);
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char* ip = const_cast<char*>(&in);
        char* op = out;
        size_t il = 1, ol = sizeof out;
        // A lead byte alone is an incomplete character.
        if (iconv(cd, &ip, &il, &op, &ol) == size_t(-1) && errno == EINVAL) multi = true;
    }
    iconv_close(cd);
    return multi;
}

int wholeCharacterPrefix(const std::string& name, const char* text, int n, int room) {
    const int limit = n < room ? n : (room < 0 ? 0 : room);
    if (name == "UTF-8") {
        int k = 0;
        while (k < limit) {
            const uint8_t b = uint8_t(text[k]);
            int step = b >= 0xF0 && b < 0xF5 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 && b < 0xE0 ? 2 : 1;
            if (step > 1 && k + step > n) break;  // cut by the end of the text
            for (int i = 1; i < step; ++i)
                if ((uint8_t(text[k + i]) & 0xC0) != 0x80) step = 1;  // no character: a byte alone
            if (k + step > limit) break;
            k += step;
        }
        return k;
    }
    // Other multi-byte code pages: lead and trail bytes look alike, so the characters are
    // walked from the start, one at a time through iconv.
    iconv_t cd = name.empty() || name == "MAZOVIA" ? iconv_t(-1) : iconv_open("UTF-32LE", name.c_str());
    if (cd == iconv_t(-1)) return limit;  // single-byte, or raw: every byte is a character
    int k = 0;
    while (k < limit) {
        char* ip = const_cast<char*>(text + k);
        size_t il = size_t(n - k);
        char out[4];
        char* op = out;
        size_t ol = sizeof out;
        // Room for one character: iconv stops after it.
        const bool failed = iconv(cd, &ip, &il, &op, &ol) == size_t(-1);
        const int error = errno;
        int step = int(ip - (text + k));
        if (step == 0) {
            if (failed && error == EINVAL) break;  // cut by the end of the text
            step = 1;                              // a byte that makes no character
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
        if (k + step > limit) break;
        k += step;
    }
    iconv_close(cd);
    return k;
}

bool singleByteCodePoints(const std::string& name, uint32_t points[256]) {
    if (name.empty() || isMultiByteCodePage(name)) return false;
    const bool mazovia = name == "MAZOVIA";
    iconv_t cd = iconv_open("UTF-32LE", mazovia ? "CP437" : name.c_str());
    if (cd == iconv_t(-1)) return false;
    for (int b = 0; b < 256; ++b) {
        const char in = char(b);
        char out[16];
        const int k = convertAll(cd, &in, 1, out, sizeof out);
        points[b] = k == 4 ? readU32LE(out) : 0xFFFFFFFFu;
    }
    iconv_close(cd);
    if (mazovia)
        for (const auto& m : kMazovia) points[m.byte] = m.point;
    return true;
}

std::string codePageOfCpgText(const std::string& text) {
    // The first line, without a byte order mark and the blanks around it.
    size_t begin = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    size_t end = text.find_first_of("\r\n", begin);
    if (end == std::string::npos) end = text.size();
    std::string t = upper(text.substr(begin, end - begin));
    while (!t.empty() && (std::isspace(static_cast<unsigned char>(t.back())) || t.back() == '\0')) t.pop_back();
    size_t lead = 0;
    while (lead < t.size() && std::isspace(static_cast<unsigned char>(t[lead]))) ++lead;
    t.erase(0, lead);
    if (t.empty()) return "";
    // A name is printable text: control bytes or zeros inside are no name (iconv would take
    // the part before a zero, or an empty name as the locale's own page).
    for (const char c : t)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) return "";
    // "LDID/87" names it by a language-driver byte, as the header would.
    if (t.rfind("LDID/", 0) == 0) {
        const std::string n = t.substr(5);
        return allDigits(n) && n.size() <= 3 && std::stoi(n) < 256 ? codePageOfLanguageDriver(uint8_t(std::stoi(n)))
                                                                   : "";
    }
    // "ANSI 1251" and "OEM 866" name the page by its number.
    for (const char* prefix : {"ANSI ", "OEM "})
        if (t.rfind(prefix, 0) == 0) t = t.substr(std::strlen(prefix));
    // "88591" and "8859-1" are ISO 8859 parts; "ISO88591" lacks its hyphens.
    if (t.rfind("ISO", 0) == 0 && t.size() > 3 && t[3] != '-' && t[3] != '_') t = "ISO-" + t.substr(3);
    if (t.rfind("ISO_", 0) == 0) t[3] = '-';
    if (t.rfind("ISO-", 0) == 0) t = t.substr(4);
    if (t.rfind("8859", 0) == 0 && t.size() > 4) {
        std::string part = t.substr(t[4] == '-' || t[4] == '_' ? 5 : 4);
        if (!allDigits(part) || part.size() > 2) return "";  // the parts are 1 to 16
        t = "ISO-8859-" + std::to_string(std::stoi(part));
    }
    if (t == "65001") t = "UTF-8";
    std::string name, reason;
    if (!canonicalCodePage(t, name, reason)) return "";
    return name;
}
