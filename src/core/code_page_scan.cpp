// Only string fields are looked at: numbers, dates and binary values hold no text, and
// their bytes from 0x80 up would only mislead the test.
#include "core/code_page_scan.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/file_format.h"
#include "core/table.h"
#include "core/table_field.h"
#include "types/code_page_guess.h"
#include "types/field_types.h"

namespace {

// Comma and tab text: every byte that belongs to no value is ASCII (delimiters, quotes, line
// ends), and no UTF-8 character holds an ASCII byte, so each run of bytes from 0x80 up lies
// within one value and the file's runs give the verdict its values give, without parsing
// the records. False when the file cannot be read so (the records are walked then).
bool guessFromFileBytes(const TTable& input, TCodePageGuess& guess) {
    const TFileFormat* format = input.format();
    if (!format || !format->textRecords || format->takesDelimiters || format->characterSets) return false;
    std::FILE* file = std::fopen(input.fileName(), "rb");
    if (!file) return false;
    std::vector<uint8_t> block(size_t(1) << 20);
    std::vector<uint8_t> run;  // a run of high bytes that goes on into the next block
    bool ok = true;
    while (!guess.settled()) {
        const size_t got = std::fread(block.data(), 1, block.size(), file);
        if (got == 0) {
            ok = !std::ferror(file);
            break;
        }
        const uint8_t* p = block.data();
        size_t n = got;
        while (n > 0) {
            if (run.empty()) {
                const size_t ascii = TCodePageGuess::asciiLength(p, n);
                p += ascii;
                n -= ascii;
                if (n == 0) break;
            }
            size_t high = 0;
            while (high < n && p[high] >= 0x80) ++high;
            run.insert(run.end(), p, p + high);
            p += high;
            n -= high;
            if (n > 0) {  // the run ended within this block
                guess.add(run.data(), run.size());
                run.clear();
            }
        }
    }
    if (ok && !run.empty()) guess.add(run.data(), run.size());
    std::fclose(file);
    return ok;
}

// The text fields as the guess reads them, picked once: a field's type does not change
// between records.
struct TTextField {
    const TTableField* field;
    bool pascal;    // a length byte, then the text
    bool zeroEnds;  // a fixed-width text ends at its first zero byte; a text record's piece is whole
};

// One value of n bytes at p. Most values are ASCII through, and tell nothing.
void addValue(TCodePageGuess& guess, const TTextField& t, const uint8_t* p, size_t n) {
    if (t.pascal) {
        n = std::min<size_t>(p[0], n - 1);
        ++p;
    }
    const size_t ascii = TCodePageGuess::asciiLength(p, n);
    if (ascii == n) return;
    if (t.zeroEnds)
        if (const void* z = std::memchr(p, 0, n)) n = size_t(static_cast<const uint8_t*>(z) - p);
    if (n > ascii) guess.add(p + ascii, n - ascii);
}

// The records straight from the file, where the table can hand them on and every text
// field lies in its record: a record of ASCII only adds nothing to the guess, so passing
// it over unread gives the verdict reading every record gives. False when the records
// must be read.
bool guessFromRecordBytes(TTable& input, const std::vector<TTextField>& texts, TCodePageGuess& guess) {
    struct TPlace {
        const TTextField* text;
        size_t offset, length;
    };
    std::vector<TPlace> places;
    const uint8_t* buffer = input.recordBuffer();
    for (const TTextField& t : texts) {
        const uint8_t* p = t.field->data();
        const int32_t length = t.field->length();
        if (!p || length <= 0) continue;
        if (p < buffer || p >= buffer + TTable::kRecordBufferSize) return false;  // shown from elsewhere
        places.push_back({&t, size_t(p - buffer), size_t(length)});
    }
    if (places.empty()) return true;  // the names alone give the verdict
    std::vector<TTable::TByteSpan> spans;
    for (const TPlace& place : places) spans.push_back({place.offset, place.length});
    bool outside = false;
    const bool read = input.visitHighByteSpans(spans, [&](const uint8_t* record, size_t size) {
        if (guess.settled()) return false;  // where reading the records would stop too
        for (const TPlace& place : places) {
            if (place.offset + place.length > size) {
                outside = true;
                return false;
            }
            addValue(guess, *place.text, record + place.offset, place.length);
        }
        return true;
    });
    return read && !outside;
}

// The field names go into the guess; the text fields are picked.
std::vector<TTextField> textFieldsOf(const TTable& input, TCodePageGuess& guess) {
    std::vector<TTextField> texts;
    for (const TTableField* f : input.fields()) {
        guess.add(reinterpret_cast<const uint8_t*>(f->name()), std::strlen(f->name()));
        const int16_t code = f->typeCode();
        if (code >= ftStrPadded && code <= ftStrVar)
            texts.push_back({f, code == ftStrPascal, !f->converter()->sourceExact()});
    }
    return texts;
}

}  // namespace

std::string guessTextCodePage(TTable& input) {
    if (!input.isOpen()) return "";
    {
        TCodePageGuess bytes;
        if (guessFromFileBytes(input, bytes)) return bytes.verdict();
    }
    TCodePageGuess guess;
    const std::vector<TTextField> texts = textFieldsOf(input, guess);
    if (texts.empty()) return guess.verdict();
    if (guessFromRecordBytes(input, texts, guess)) return guess.verdict();
    return guessTextCodePageFromRecords(input);
}

std::string guessTextCodePageFromRecords(TTable& input) {
    if (!input.isOpen()) return "";
    TCodePageGuess guess;
    const std::vector<TTextField> texts = textFieldsOf(input, guess);
    if (texts.empty()) return guess.verdict();
    for (int16_t status = input.readFirst(); status == 0 && !guess.settled(); status = input.readNext())
        for (const TTextField& t : texts) {
            const uint8_t* p = t.field->data();
            const int32_t length = t.field->length();
            if (p && length > 0) addValue(guess, t, p, size_t(length));
        }
    return guess.verdict();
}
