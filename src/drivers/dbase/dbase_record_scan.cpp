// Reading whole records a block at a time: only a record that holds a high byte costs more
// than the pass over its bytes.
#include "drivers/dbase/dbase_record_scan.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "drivers/dbase/dbase_header.h"
#include "types/code_page_guess.h"

// Jumps from one high byte to the next rather than record by record, rounding each hit down to its
// record's start, so a record reaches visit at most once and pure ASCII ones never do.
bool scanDBaseRecords(const char* fileName, int64_t dataStart, size_t recordLength,
                      const std::function<bool(const uint8_t*, size_t)>& visit) {
    if (recordLength == 0 || dataStart < 0) return false;
    std::FILE* file = std::fopen(fileName, "rb");
    if (!file) return false;
    // Whole records per block, so none straddles two reads: 300-byte records give 3495 to a block,
    // 1,048,500 bytes.
    const size_t records = std::max<size_t>(1, (size_t(1) << 20) / recordLength);
    const size_t blockSize = records * recordLength;
    std::unique_ptr<uint8_t[]> block(new uint8_t[blockSize]);
    bool ok = fseeko(file, off_t(dataStart), SEEK_SET) == 0;
    bool more = ok;
    while (more) {
        const size_t got = std::fread(block.get(), 1, blockSize, file);
        if (got < blockSize) {
            // A short read is either the end of the file or an error; only the error makes the
            // result false.
            ok = !std::ferror(file);
            more = false;
        }
        const size_t whole = got / recordLength * recordLength;
        const uint8_t* p = block.get();
        for (size_t at = 0; at < whole;) {
            at += TCodePageGuess::asciiLength(p + at, whole - at);
            if (at >= whole) break;
            // With 300-byte records, a high byte at 650 gives start 600.
            const size_t start = at / recordLength * recordLength;
            if (p[start] != kDBaseDeleted && !visit(p + start, recordLength)) {
                more = false;
                break;
            }
            at = start + recordLength;
        }
    }
    std::fclose(file);
    return ok;
}
