// Only string fields are looked at: numbers, dates and binary values hold no text, and
// their bytes from 0x80 up would only mislead the test.
#include "core/code_page_scan.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/table.h"
#include "core/table_field.h"
#include "types/code_page_guess.h"
#include "types/field_types.h"

std::string guessTextCodePage(TTable& input) {
    if (!input.isOpen()) return "";
    TCodePageGuess guess;
    // The text fields are picked once: a field's type does not change between records.
    struct Text {
        const TTableField* field;
        bool pascal;    // a length byte, then the text
        bool zeroEnds;  // a fixed-width text ends at its first zero byte; a text record's piece is whole
    };
    std::vector<Text> texts;
    for (const TTableField* f : input.fields()) {
        guess.add(reinterpret_cast<const uint8_t*>(f->name()), std::strlen(f->name()));
        const int16_t code = f->typeCode();
        if (code >= ftStrPadded && code <= ftStrVar)
            texts.push_back({f, code == ftStrPascal, !f->converter()->sourceExact()});
    }
    if (texts.empty()) return guess.verdict();
    for (int16_t status = input.readFirst(); status == 0 && !guess.settled(); status = input.readNext()) {
        for (const Text& t : texts) {
            const uint8_t* p = t.field->data();
            const int32_t length = t.field->length();
            if (!p || length <= 0) continue;
            size_t n = size_t(length);
            if (t.pascal) {
                n = std::min<size_t>(p[0], n - 1);
                ++p;
            }
            // Most values are ASCII through, and tell nothing.
            const size_t ascii = TCodePageGuess::asciiLength(p, n);
            if (ascii == n) continue;
            if (t.zeroEnds)
                if (const void* z = std::memchr(p, 0, n)) n = size_t(static_cast<const uint8_t*>(z) - p);
            if (n > ascii) guess.add(p + ascii, n - ascii);
        }
    }
    return guess.verdict();
}
