// Converts arbitrary field bytes from any code to any other, with a Format and a Filter,
// and shows both sides; every field is an exactly sized heap block, so reading or writing
// outside a field is caught.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "types/field_types.h"
#include "types/value_converter.h"

namespace {

const int16_t kCodes[] = {0,  1,  2,  3,  4,  5,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 22, 23, 24, 25, 30,
                          31, 32, 33, 40, 41, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 70};
constexpr size_t kCodeCount = sizeof kCodes / sizeof kCodes[0];

const char* const kFormats[] = {
    "",          "U",      "P[!]",   "(AAA) AAA-AAAA", "[*100]0.00",  "[/0;]",       "$,0.00",
    "@.00",      "000!00", "(0.00)", "MMM D, YYYY",    "DDD MMMM YY", "hh:mm:ss pm", "[-1;]@,0.0000000000",
    "H:MM:SS.DD"};
const char* const kFilters[] = {"", "A-M", "10,20-30", "-5", "1/1/92-12/31/92", "10:00-12:00", "Y", ",,-,"};

bool isVarText(int16_t c) {
    return c == 4 || c == 13 || c == 25 || c == 41;
}

// The bytes a field of the code occupies: its fixed size, the value buffer for the
// variable texts, else the length given.
size_t fieldSize(int16_t code, int length) {
    if (isVarText(code)) return 255;
    const int16_t fixed = fixedSize(code);
    if (fixed > 0) return size_t(fixed);
    return size_t(length);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 8) return 0;
    const int16_t srcCode = kCodes[data[0] % kCodeCount];
    const int16_t dstCode = kCodes[data[1] % kCodeCount];
    const int srcLen = data[2];
    const int dstLen = data[3];
    const int srcDec = data[4] % 24;
    const int dstDec = data[5] % 24;
    const char* format = kFormats[data[6] % (sizeof kFormats / sizeof kFormats[0])];
    const char* filter = kFilters[data[7] % (sizeof kFilters / sizeof kFilters[0])];
    const bool rebase = data[0] & 0x80;
    const uint8_t textMode = uint8_t(data[4] >> 5);  // the kText* bits of a text output
    const int baseMonth = 1 + data[1] % 12, baseDay = 1 + data[2] % 28, baseYear = 1900 + data[3];
    data += 8;
    size -= 8;

    const size_t srcSize = fieldSize(srcCode, srcLen);
    const size_t dstSize = fieldSize(dstCode, dstLen);
    uint8_t* src = new uint8_t[srcSize ? srcSize : 1];
    uint8_t* dst = new uint8_t[dstSize ? dstSize : 1];
    std::memset(src, 0, srcSize ? srcSize : 1);
    std::memcpy(src, data, size < srcSize ? size : srcSize);
    std::memset(dst, 0xEE, dstSize ? dstSize : 1);

    {
        TValueConverter v;
        v.setSide(0, src, srcCode, int16_t(isVarText(srcCode) ? (srcLen & 1 ? 0 : srcLen) : srcLen), int16_t(srcDec));
        v.setType(0, srcCode);  // fixed codes take their own size
        v.setSide(1, dst, dstCode, int16_t(isVarText(dstCode) ? 0 : dstLen), int16_t(dstDec));
        v.setType(1, dstCode);
        v.setFormat(format);
        v.setFilter(filter);
        v.setTextMode(textMode);
        if (rebase) v.setDateBase(1, baseMonth, baseDay, baseYear);
        // Fields of fixed codes must carry their size; a length beyond the block is not a
        // layout any table makes.
        if (size_t(v.length(0)) <= srcSize && size_t(v.length(1)) <= dstSize) {
            v.convert();
            (void)v.displayText(0);
            (void)v.displayText(1);
            // The same value as a null of its source.
            v.setSourceBlank(true);
            v.convert();
            (void)v.displayText(0);
            (void)v.displayText(1);
            v.setSourceBlank(false);
            if (isVarText(srcCode) && srcLen > 0) {
                // A text record's piece: its bytes, zero bytes inside included.
                const int piece = srcLen < int(srcSize) ? srcLen : int(srcSize);
                v.setSourcePiece(src, piece, int16_t(srcDec), true);
                v.convert();
                (void)v.displayText(0);
                (void)v.displayText(1);
                if (v.destinationTextLength() < 0 || v.destinationTextLength() > v.destinationRoom() + 1)
                    __builtin_trap();
            }
            v.blankFill();
        }
    }
    delete[] src;
    delete[] dst;
    return 0;
}
