// WordPerfect 5.x function codes as the merge and tab drivers see them: stepping over a code
// forwards and backwards inside the bytes read, the delimiter codes, and the file prefix.
#pragma once

#include <cstddef>
#include <cstdint>

// A step or search that gives no position.
constexpr int32_t kWpNone = -1;

constexpr int kWpHeaderSize = 16;
constexpr int kWpPrefixSize = 66;  // header + five 10-byte prefix blocks; the document starts here

// Bytes 0x20-0x7F are text; every other byte starts a function code.
inline bool wpIsText(uint8_t b) {
    return b >= 0x20 && b < 0x80;
}

// Position after the code that starts at p, or kWpNone when that position is not a byte
// read (count bytes at w), or, for a code of 0xD0 and above, when its first 9 bytes are not
// all read. Bytes 0xC8-0xCF have no length of their own and step over one byte so that a
// walk always advances. Text bytes step over one byte under the same rule.
int32_t wpStepForward(const uint8_t* w, int32_t count, int32_t p);

// Whether the code at p closes as it opens: a fixed-length code (0xC0-0xC7) ends with its
// first byte, one of 0xD0 and above with its length word, subfunction and first byte again. True for
// text, single bytes and a code not all read; false is damage (wpStepForward then steps
// over one byte, so a wrong length word hides no record behind it).
bool wpCodeIntact(const uint8_t* w, int32_t count, int32_t p);

// From the last byte q of a code, the position of the byte before the code, or kWpNone when
// that lies before the window start (or, for 0xD0 and above, q is within the first 9 bytes).
int32_t wpStepBackward(const uint8_t* w, int32_t count, int32_t q);

// The codes the drivers recognise. All tests answer false when the code's bytes are not all read.
bool wpIsEndOfField51At(const uint8_t* w, int32_t count, int32_t p);   // DE 31 04 00 04 00 31 DE 0A
bool wpIsEndOfRecord51At(const uint8_t* w, int32_t count, int32_t p);  // DE 34 06 .. .. .. 06 .. 34 DE
bool wpIsEndOfRecord51EndingAt(const uint8_t* w, int32_t count, int32_t q);
bool wpIsTabFunctionAt(const uint8_t* w, int32_t count, int32_t p);  // C1, bits 6-7 of byte 1 clear, .., C1

extern const uint8_t kWpFieldDelimiter51[9];
extern const uint8_t kWpFieldNamesCode[9];
extern const uint8_t kWpTabFunction[9];
constexpr uint8_t kWpHardReturn = 0x0A;
constexpr uint8_t kWpHardPage = 0x0C;
constexpr uint8_t kWp50FieldEnd = 0x12;
constexpr uint8_t kWp50RecordEnd = 0x05;

// The end-of-record code with its word w, followed by the hard page: 11 bytes.
void wpEndOfRecord51(uint16_t w, uint8_t out[11]);

// The 66-byte prefix create writes; byte 11 is 1 for a 5.1 merge file, 0 otherwise.
void wpFilePrefix(bool merge51, uint8_t out[kWpPrefixSize]);

struct TWpFileHeader {
    int16_t valid = 0;  // bytes 0-3 are 0xFF "WPC"
    uint32_t documentOffset = 0;
    int16_t protection = 0;
};
void wpDecodeHeader(const uint8_t* bytes, size_t bytesRead, TWpFileHeader& header);

// Removes every code from the piece [start, start + length) of the window: text bytes move
// down over the codes, an extended character becomes its UTF-8 bytes ("?" when no set names
// it; unknown, when given, is set to how many did), the bytes freed at the end are zeroed. A
// code that runs past the piece or past the bytes read ends the piece. Answers the number of
// text bytes kept.
int32_t wpCompactPiece(uint8_t* w, int32_t count, int32_t start, int32_t length, int32_t* unknown = nullptr);

// Walks forward from `from` over n bytes; a code for which isDelimiter(p) holds is the result;
// other codes are stepped over. kWpNone when the walk ends without a hit.
template <class Pred>
int32_t wpScanForward(const uint8_t* w, int32_t count, int32_t from, int32_t n, Pred isDelimiter) {
    if (from < 0 || n <= 0) return kWpNone;
    int32_t limit = from + n < count ? from + n : count;
    int32_t p = from;
    while (p < limit) {
        if (wpIsText(w[p])) {
            ++p;
            continue;
        }
        if (isDelimiter(p)) return p;
        p = wpStepForward(w, count, p);
        if (p == kWpNone) return kWpNone;
    }
    return kWpNone;
}

// Walks backward from `from` over n bytes. At a code for which endsAt(q) holds the result is
// the code's start when startOfCode, else q itself; other codes are stepped over backwards.
template <class Pred>
int32_t wpScanBackward(const uint8_t* w, int32_t count, int32_t from, int32_t n, bool startOfCode, Pred endsAt) {
    if (from >= count) from = count - 1;
    if (from < 0 || n <= 0) return kWpNone;
    int32_t limit = from - n + 1 > 0 ? from - n + 1 : 0;
    int32_t q = from;
    while (q >= limit) {
        if (wpIsText(w[q])) {
            --q;
            continue;
        }
        if (endsAt(q)) {
            if (!startOfCode) return q;
            int32_t before = wpStepBackward(w, count, q);
            return before == kWpNone ? kWpNone : before + 1;
        }
        q = wpStepBackward(w, count, q);
        if (q == kWpNone) return kWpNone;
    }
    return kWpNone;
}

// Reads the names of a field-names record whose code starts at `start`: each name ends with
// "~", a second "~" in a row ends the list; codes between are stepped over. At most 32 bytes
// of a name are kept. onName(name) is called per name; answers the number of names. The walk
// stays inside the bytes read and ends there when the record does not.
template <class OnName>
int wpReadFieldNames(const uint8_t* w, int32_t count, int32_t start, OnName onName) {
    int32_t p = wpStepForward(w, count, start);
    char name[33] = {};
    int nameLength = 0, names = 0, tildes = 0;
    while (p != kWpNone && p < count && tildes < 2) {
        uint8_t b = w[p];
        if (!wpIsText(b)) {
            tildes = 0;
            p = wpStepForward(w, count, p);
            continue;
        }
        if (b == '~') {
            ++tildes;
            if (tildes == 1) {
                name[nameLength] = 0;
                onName(static_cast<const char*>(name));
                ++names;
                nameLength = 0;
            }
        } else {
            tildes = 0;
            if (nameLength < 32) name[nameLength++] = char(b);
        }
        ++p;
    }
    return names;
}

// Counts the field delimiters of the record that starts at `start`, up to its record delimiter
// or the end of the bytes read.
template <class FieldPred, class RecordPred>
int wpCountFields(const uint8_t* w, int32_t count, int32_t start, FieldPred isFieldDelimiter,
                  RecordPred isRecordDelimiter) {
    int fields = 0;
    int32_t p = start;
    while (p >= 0 && p < count) {
        if (wpIsText(w[p])) {
            ++p;
            continue;
        }
        if (isFieldDelimiter(p)) {
            ++fields;
        } else if (isRecordDelimiter(p)) {
            break;
        }
        p = wpStepForward(w, count, p);
    }
    return fields;
}
