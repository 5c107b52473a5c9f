// Layout text: a small hand-written scanner, since items are few and the messages must
// point at the place where the text went wrong.
#include "core/layout_text.h"

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstring>

#include "core/type_lists.h"
#include "types/field_types.h"

namespace {

// The limit is tested before an item is parsed, so a text of exactly 1024 items passes, and
// trailing blanks, newlines or comments after them do no harm.
constexpr int kMaxItems = 1024;

// A position moving forward over the text, shared by the parsing functions. It holds a reference,
// so the text must outlive it. A newline is not a blank because it ends an item, while '\r' is
// one, so lines ending in "\r\n" read like the others.
struct TScanner {
    const std::string& text;
    size_t at = 0;
    int item = 1;
    size_t itemStart = 0;

    bool blank(char c) const { return c == ' ' || c == '\t' || c == '\r'; }
    void skipBlanks() {
        while (at < text.size() && blank(text[at])) ++at;
    }
    bool atItemEnd() {
        skipBlanks();
        return at >= text.size() || text[at] == ',' || text[at] == '\n';
    }
    // "item 2 (column 9): expected ..., found ..."
    std::string fail(const std::string& expected) const {
        std::string found;
        if (at >= text.size())
            found = "the end of the text";
        else if (text[at] == ',' || text[at] == '\n')
            found = text[at] == ',' ? "a comma" : "the end of the line";
        else {
            size_t end = at;
            while (end < text.size() && !blank(text[end]) && text[end] != ',' && text[end] != '\n') ++end;
            found = "'" + text.substr(at, end - at) + "'";
        }
        return "item " + std::to_string(item) + " (column " + std::to_string(at + 1) + "): expected " + expected +
               ", found " + found;
    }
    std::string word() {
        size_t start = at;
        while (at < text.size() && !blank(text[at]) && text[at] != ',' && text[at] != '\n') ++at;
        return text.substr(start, at - start);
    }
};

// The comparison stops at the size of the mnemonic's array, so the size test refuses a longer word
// that merely begins like a mnemonic. The list ends at an entry with an empty name.
const TTypeListEntry* findMnemonic(const TTypeListEntry* list, const std::string& m) {
    for (const TTypeListEntry* e = list; e->name[0]; ++e)
        if (strncasecmp(e->mnemonic, m.c_str(), sizeof e->mnemonic) == 0 && m.size() <= 3) return e;
    return nullptr;
}

std::string mnemonicsOf(const TTypeListEntry* list) {
    std::string s;
    for (const TTypeListEntry* e = list; e->name[0]; ++e) {
        if (!s.empty()) s += " ";
        // strnlen bounds the copy, so a mnemonic that fills its array with no ending zero is still
        // read correctly.
        s += std::string(e->mnemonic, strnlen(e->mnemonic, sizeof e->mnemonic));
    }
    return s;
}

// Digits at the scanner: true with the value (up to limit), else false and nothing taken.
bool number(TScanner& s, int limit, int& value) {
    size_t start = s.at;
    long v = 0;
    while (s.at < s.text.size() && std::isdigit(static_cast<unsigned char>(s.text[s.at]))) {
        v = v * 10 + (s.text[s.at] - '0');
        // Testing after each digit stops a long run of digits before it can overflow. With a limit
        // of 12, "13" gives 1, then 13, and the position returns to the first digit.
        if (v > limit) {
            s.at = start;
            return false;
        }
        ++s.at;
    }
    if (s.at == start) return false;
    value = int(v);
    return true;
}

std::string typeName(const TTypeListEntry& e) {
    return std::string(e.name, size_t(typeNameLength(e)));
}

// Expects the position on a character that is no blank, comma or newline, which parseLayoutText
// ensures. On success it stops at a comma, a newline or the end and leaves that for the caller; on
// failure the item may be half filled and is to be dropped.
bool parseItem(TScanner& s, const TTypeListEntry* list, TLayoutItem& item, std::string& error) {
    // The name.
    if (s.text[s.at] == '"') {
        ++s.at;
        for (;;) {
            if (s.at >= s.text.size() || s.text[s.at] == '\n') {
                error = s.fail("a closing quote after the name");
                return false;
            }
            if (s.text[s.at] == '"') {
                // A doubled quote stands for one quote in the name: "a""b" gives a"b.
                if (s.at + 1 < s.text.size() && s.text[s.at + 1] == '"') {
                    item.name += '"';
                    s.at += 2;
                    continue;
                }
                ++s.at;
                break;
            }
            item.name += s.text[s.at++];
        }
        if (item.name.empty()) {
            // Steps back onto the closing quote so that the message points there and not at what
            // follows.
            --s.at;
            error = s.fail("a field name inside the quotes");
            return false;
        }
        if (s.at < s.text.size() && !s.blank(s.text[s.at]) && s.text[s.at] != ',' && s.text[s.at] != '\n') {
            error = s.fail("a blank after the quoted name");
            return false;
        }
    } else {
        item.name = s.word();
    }
    // The type.
    if (s.atItemEnd()) {
        error = s.fail("a type after the name " + item.name + " (one of " + mnemonicsOf(list) + ")");
        return false;
    }
    // Kept because word() moves past the type, and an unknown type must be reported where it
    // starts.
    const size_t typeAt = s.at;
    const std::string m = s.word();
    const TTypeListEntry* e = findMnemonic(list, m);
    if (!e) {
        s.at = typeAt;
        error = s.fail("a type (one of " + mnemonicsOf(list) + ")");
        return false;
    }
    item.code = e->code;
    // Length and decimals.
    const bool takesLength = e->lengthEditable != 0, takesDecimals = e->decimalsEditable != 0;
    s.skipBlanks();
    const size_t sizeAt = s.at;
    int length = 0, decimals = 0;
    const std::string what = m + " (" + typeName(*e) + ")";
    if (takesLength) {
        // A text as long as the longest text; any other value 255.
        const int most = capFieldLength(e->code, kMaxTextValueLength);
        if (!number(s, most, length) || length < 1) {
            // number() restores the position itself when it fails, but a length of 0 is read
            // successfully and has to be stepped back over here.
            s.at = sizeAt;
            error = s.fail("a length of 1 to " + std::to_string(most) + " after " + what);
            return false;
        }
    }
    // No blanks are skipped between length and point, so "10.2" is read as length and decimals
    // while "10 .2" ends in the error below.
    if (s.at < s.text.size() && s.text[s.at] == '.' && (takesDecimals || takesLength)) {
        if (!takesDecimals) {
            error = s.fail("no decimals: " + what + " has none");
            return false;
        }
        ++s.at;
        // Decimals cannot exceed the length, nor 30: a length of 5 allows up to 5, a length of 40
        // up to 30.
        const int limit = takesLength ? (length < 30 ? length : 30) : 30;
        if (!number(s, limit, decimals)) {
            error = s.fail("decimals of 0 to " + std::to_string(limit) + " after the point");
            return false;
        }
    }
    s.skipBlanks();
    if (e->dateBaseEditable && s.at < s.text.size() && s.text[s.at] == '@') {
        ++s.at;
        int m = 0, d = 0, y = 0;
        // The order matters: each bounds test comes before the character is read, and the position
        // passes a slash only after the number before it was accepted. A two-digit year is refused
        // by the test for 100.
        const bool read = number(s, 12, m) && s.at < s.text.size() && s.text[s.at++] == '/' && number(s, 31, d) &&
                          s.at < s.text.size() && s.text[s.at++] == '/' && number(s, 9999, y);
        if (!read || m < 1 || d < 1 || y < 100) {
            error = s.fail("a date base MM/DD/YYYY after @");
            return false;
        }
        item.baseMonth = m, item.baseDay = d, item.baseYear = y;
    }
    // Whatever the type did not take, such as a length after a type without one, is still here and
    // is refused.
    if (!s.atItemEnd()) {
        error = s.fail(takesLength     ? "a comma after the length"
                       : takesDecimals ? "a comma, or .D for decimals"
                                       : "a comma: " + what + " has no length");
        return false;
    }
    item.length = length;
    item.decimals = int16_t(decimals);
    return true;
}

}  // namespace

// Items are separated by commas or newlines, and a comma after the last one is accepted. The
// caller's items are replaced only when the whole text was read; on failure they stay as they were
// and error is set.
bool parseLayoutText(const std::string& text, const TTypeListEntry* list, std::vector<TLayoutItem>& items,
                     std::string& error) {
    TScanner s{text};
    std::vector<TLayoutItem> read;
    bool lineStart = true, afterComma = false;
    for (;;) {
        s.skipBlanks();
        if (s.at >= text.size()) break;
        const char c = text[s.at];
        if (c == '\n') {
            ++s.at;
            lineStart = true;
            continue;
        }
        s.item = int(read.size()) + 1;
        if (c == ',') {
            // A comma where an item should start: a leading or a doubled comma.
            error = s.fail("a field name");
            return false;
        }
        // Elsewhere a # begins a name. The skip stops before the newline, so the next pass marks
        // the new line's start.
        if (c == '#' && lineStart && !afterComma) {
            while (s.at < text.size() && text[s.at] != '\n') ++s.at;
            continue;
        }
        if (int(read.size()) >= kMaxItems) {
            error = s.fail("at most " + std::to_string(kMaxItems) + " fields");
            return false;
        }
        TLayoutItem item;
        if (!parseItem(s, list, item, error)) return false;
        read.push_back(std::move(item));
        lineStart = false;
        afterComma = s.at < text.size() && text[s.at] == ',';
        if (afterComma) ++s.at;
    }
    if (read.empty()) {
        error = s.fail("a field (NAME TYPE LENGTH, for example NAME S 20)");
        return false;
    }
    items = std::move(read);
    return true;
}

// Writes all items on one line. A code not in the list is written as its bare number, without
// length, decimals or date base.
std::string layoutText(const std::vector<TLayoutItem>& items, const TTypeListEntry* list) {
    std::string out;
    for (const TLayoutItem& item : items) {
        if (!out.empty()) out += ", ";
        // Written bare, such names would be split or misread by the scanner; an empty one would
        // let the type slide into the name's place.
        const bool quote = item.name.empty() || item.name.find_first_of(" \t\r\n,\"#") != std::string::npos;
        if (quote) {
            out += '"';
            for (char c : item.name) {
                out += c;
                if (c == '"') out += '"';
            }
            out += '"';
        } else {
            out += item.name;
        }
        out += ' ';
        const TTypeListEntry* e = findInTypeList(list, item.code);
        if (!e) {
            out += std::to_string(item.code);
            continue;
        }
        out += std::string(e->mnemonic, strnlen(e->mnemonic, sizeof e->mnemonic));
        if (e->lengthEditable) out += " " + std::to_string(item.length);
        // Length 10 with 2 decimals gives "10.2", and a type without length gives ".2". Zero
        // decimals are left out, as the parser starts from 0.
        if (e->decimalsEditable && item.decimals > 0)
            out += (e->lengthEditable ? "." : " .") + std::to_string(item.decimals);
        if (e->dateBaseEditable && (item.baseMonth != 1 || item.baseDay != 1 || item.baseYear != 1900)) {
            // Three ints of up to 11 characters each, with the signs between them and the ending
            // zero, need 38 bytes.
            char base[40];
            std::snprintf(base, sizeof base, " @%02d/%02d/%04d", item.baseMonth, item.baseDay, item.baseYear);
            out += base;
        }
    }
    return out;
}
