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
    std::vector<const TTableField*> texts;
    for (const TTableField* f : input.fields()) {
        guess.add(reinterpret_cast<const uint8_t*>(f->name()), std::strlen(f->name()));
        const int16_t code = f->typeCode();
        if (code >= ftStrPadded && code <= ftStrVar) texts.push_back(f);
    }
    if (texts.empty()) return guess.verdict();
    for (int16_t status = input.readFirst(); status == 0 && !guess.settled(); status = input.readNext()) {
        for (const TTableField* f : texts) {
            if (!f->data() || f->length() <= 0) continue;
            const uint8_t* p = f->data();
            size_t n = size_t(f->length());
            if (f->typeCode() == ftStrPascal) {  // a length byte, then the text
                n = std::min<size_t>(p[0], n - 1);
                ++p;
            }
            // A fixed-width text ends at its first zero byte; a text record's piece is whole.
            if (!f->converter()->sourceExact())
                if (const void* z = std::memchr(p, 0, n)) n = size_t(static_cast<const uint8_t*>(z) - p);
            guess.add(p, n);
        }
    }
    return guess.verdict();
}
