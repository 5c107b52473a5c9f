// Reading whole records a block at a time: only a record whose spans hold a high byte costs
// more than a pass over those spans.
#include "drivers/fixed/fixed_record_scan.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Whether n bytes at p hold one from 0x80 up: a text field is short, so a few words (the
// last one overlapping) beat a general scan.
bool hasHighByte(const uint8_t* p, size_t n) {
    constexpr uint64_t kHigh = 0x8080808080808080ull;
    if (n < 8) {
        uint8_t any = 0;
        for (size_t i = 0; i < n; ++i) any |= p[i];
        return any & 0x80;
    }
    uint64_t any = 0, w;
    for (size_t i = 0; i + 8 <= n; i += 8) {
        std::memcpy(&w, p + i, 8);
        any |= w;
    }
    std::memcpy(&w, p + n - 8, 8);
    return ((any | w) & kHigh) != 0;
}

}  // namespace

bool scanFixedRecords(const char* fileName, int64_t start, int64_t count, size_t recordLength,
                      const std::vector<TTable::TByteSpan>& spans,
                      const std::function<bool(const uint8_t*, size_t)>& visit) {
    if (recordLength == 0 || start < 0) return false;
    // Touching or overlapping spans are looked at as one.
    std::vector<TTable::TByteSpan> merged;
    for (const TTable::TByteSpan& s : spans) {
        if (s.length == 0) continue;
        if (s.offset > recordLength || s.length > recordLength - s.offset) return false;
        merged.push_back(s);
    }
    std::sort(merged.begin(), merged.end(), [](const auto& a, const auto& b) { return a.offset < b.offset; });
    size_t kept = 0;
    for (const TTable::TByteSpan& s : merged) {
        if (kept > 0 && s.offset <= merged[kept - 1].offset + merged[kept - 1].length) {
            TTable::TByteSpan& last = merged[kept - 1];
            last.length = std::max(last.length, s.offset + s.length - last.offset);
        } else {
            merged[kept++] = s;
        }
    }
    merged.resize(kept);
    if (merged.empty()) return true;

    std::FILE* file = std::fopen(fileName, "rb");
    if (!file) return false;
    const size_t records = std::max<size_t>(1, (size_t(1) << 20) / recordLength);
    const size_t blockSize = records * recordLength;
    std::unique_ptr<uint8_t[]> block(new uint8_t[blockSize]);
    bool ok = fseeko(file, off_t(start), SEEK_SET) == 0;
    bool more = ok && count != 0;
    uint64_t left = count < 0 ? UINT64_MAX : uint64_t(count);
    while (more) {
        size_t want = blockSize;
        if (left < records) want = size_t(left) * recordLength;
        const size_t got = std::fread(block.get(), 1, want, file);
        if (got < want) {
            ok = !std::ferror(file);
            more = false;
        }
        const size_t whole = got / recordLength;
        left -= whole;
        if (left == 0) more = false;
        const uint8_t* p = block.get();
        for (size_t r = 0; r < whole; ++r, p += recordLength) {
            bool high = false;
            for (const TTable::TByteSpan& s : merged)
                if (hasHighByte(p + s.offset, s.length)) {
                    high = true;
                    break;
                }
            if (high && !visit(p, recordLength)) {
                more = false;
                break;
            }
        }
    }
    std::fclose(file);
    return ok;
}
