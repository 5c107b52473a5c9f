// scanPlainTextShapes: large blocks read straight from the file and split at delimiters
// and line ends sixteen bytes at a time.
#include "drivers/text/plain_text_scan.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cstring>
#include <memory>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/field_shapes.h"
#include "types/field_types.h"

namespace {
constexpr uint8_t kQuote = '"';
constexpr uint8_t kCR = 0x0D, kLF = 0x0A;
constexpr uint8_t kDosEndOfFile = 0x1A;

// Sixteen bytes compared at once (a GCC and Clang vector type).
using TChunk = uint8_t __attribute__((vector_size(16)));

// One bit per byte of a comparison's result (all ones where it held), bit i for byte i.
inline unsigned byteMask(TChunk marks) {
#if defined(__SSE2__)
    return unsigned(_mm_movemask_epi8(reinterpret_cast<__m128i>(marks)));
#else
    unsigned mask = 0;
    for (int i = 0; i < 16; ++i) mask |= unsigned(marks[i] >> 7) << i;
    return mask;
#endif
}
}  // namespace

bool scanPlainTextShapes(const TPlainTextLayout& layout, TShapeScan& scan) {
    const int fields = layout.fields;
    const uint8_t d = layout.fieldDelimiter;
    int64_t offset = layout.firstRecord;
    const int fd = ::open(layout.fileName, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {  // a pipe's bytes are read once, by the records
        ::close(fd);
        return false;
    }
    // Large blocks read straight from the file; a record cut by a block's end moves to
    // the front of the next. Records are kept far shorter than the window, so reading
    // never meets a record too long here.
    constexpr size_t kBlock = size_t(4) << 20;
    constexpr size_t kLongest = 64 * 1024;
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[kBlock + kLongest + 16]);
    uint8_t* b = buffer.get();
    const TChunk delimiters = TChunk{} + d, lfs = TChunk{} + kLF, crs = TChunk{} + kCR, zeros = TChunk{};
    size_t have = 0;  // bytes of an unfinished record at the front
    bool ok = true;
    for (bool end = false; ok && !end;) {
        size_t got = 0;
        while (got < kBlock) {
            const ssize_t r = ::pread(fd, b + have + got, kBlock - got, offset);
            if (r < 0) {
                ok = false;
                break;
            }
            if (r == 0) break;
            got += size_t(r);
            offset += r;
        }
        if (!ok) break;
        end = got < kBlock;
        const size_t n = have + got;
        std::memset(b + n, 0xFF, 16);  // what a last chunk reads past the data
        // The records ended by an LF; at the end of the file the rest too.
        size_t limit = n;
        if (!end) {
            const void* last = memrchr(b, kLF, n);
            limit = last ? size_t(static_cast<const uint8_t*>(last) - b) + 1 : 0;
        }
        size_t recordStart = 0, fieldStart = 0;
        int index = 0;
        auto endPiece = [&](size_t from, size_t to) {
            const size_t length = to - from;
            if (index < fields) {
                if (length > size_t(kMaxTextValueLength) || (length > 0 && b[from] == kQuote)) ok = false;
                scan.addValue(index, reinterpret_cast<const char*>(b + from), int(length));
            }
            ++index;
        };
        for (size_t p = 0; ok && p < limit; p += 16) {
            TChunk chunk;
            std::memcpy(&chunk, b + p, 16);
            unsigned hits = byteMask((chunk == delimiters) | (chunk == lfs) | (chunk == crs) | (chunk == zeros));
            if (p + 16 > limit) hits &= (1u << (limit - p)) - 1;
            for (; hits && ok; hits &= hits - 1) {
                const size_t q = p + size_t(std::countr_zero(hits));
                const uint8_t c = b[q];
                if (c == d) {
                    endPiece(fieldStart, q);
                    fieldStart = q + 1;
                } else if (c == kLF) {
                    endPiece(fieldStart, q > recordStart && b[q - 1] == kCR ? q - 1 : q);
                    ok = ok && index == fields && q - recordStart < kLongest;
                    index = 0;
                    recordStart = fieldStart = q + 1;
                } else if (c == kCR) {
                    // Only the CR that reading drops before an LF.
                    ok = layout.dropCarriageReturn && q + 1 < limit && b[q + 1] == kLF;
                } else {
                    ok = false;  // a zero byte
                }
            }
        }
        if (!ok) break;
        if (end) {
            // Bytes after the last LF are a last record, unless they are one DOS end-of-file byte.
            if (recordStart < n && !(n - recordStart == 1 && b[recordStart] == kDosEndOfFile)) {
                endPiece(fieldStart, n);
                ok = ok && index == fields && n - recordStart < kLongest;
            }
            break;
        }
        have = n - limit;
        if (have >= kLongest) ok = false;
        std::memmove(b, b + limit, have);
    }
    ::close(fd);
    return ok;
}
