// scanPlainTextShapes: large blocks read straight from the file, split at delimiters and
// line ends 64 bytes at a time, each value classified where its piece ends (its bytes
// tested 16 at a time), the rare ones by the general rules.
#include "drivers/text/plain_text_scan.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cstring>
#include <memory>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/field_shapes.h"
#include "types/field_types.h"

namespace {
constexpr uint8_t kQuote = '"';
constexpr uint8_t kCR = 0x0D, kLF = 0x0A;
constexpr uint8_t kDosEndOfFile = 0x1A;
// Records are kept far shorter than the reader's window, so reading never meets a record
// too long where this scan answers.
constexpr size_t kLongestRecord = 64 * 1024;
constexpr size_t kPadding = 64;  // what a last mask and a last value's test read past the data

// Sixteen bytes tested at once, one bit per byte (bit i for byte i): SSE2 on x86-64 (all
// of its processors have it), a plain loop elsewhere.
#if defined(__SSE2__)
inline __m128i load16(const uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline __m128i equal16(__m128i v, uint8_t c) {
    return _mm_cmpeq_epi8(v, _mm_set1_epi8(char(c)));
}
// The bytes equal to a or b.
inline unsigned either16(const uint8_t* p, uint8_t a, uint8_t b) {
    const __m128i v = load16(p);
    return unsigned(_mm_movemask_epi8(_mm_or_si128(equal16(v, a), equal16(v, b))));
}
// The bytes that are not digits.
inline unsigned nonDigits(const uint8_t* p) {
    const __m128i offset = _mm_sub_epi8(load16(p), _mm_set1_epi8('0'));
    const __m128i digits = _mm_cmpeq_epi8(_mm_min_epu8(offset, _mm_set1_epi8(9)), offset);
    return ~unsigned(_mm_movemask_epi8(digits)) & 0xFFFFu;
}
#else
inline unsigned either16(const uint8_t* p, uint8_t a, uint8_t b) {
    unsigned mask = 0;
    for (int i = 0; i < 16; ++i) mask |= unsigned(p[i] == a || p[i] == b) << i;
    return mask;
}
inline unsigned nonDigits(const uint8_t* p) {
    unsigned mask = 0;
    for (int i = 0; i < 16; ++i) mask |= unsigned(p[i] < '0' || p[i] > '9') << i;
    return mask;
}
#endif
// The same for 64 bytes.
inline uint64_t either64(const uint8_t* p, uint8_t a, uint8_t b) {
    return uint64_t(either16(p, a, b)) | uint64_t(either16(p + 16, a, b)) << 16 |
           uint64_t(either16(p + 32, a, b)) << 32 | uint64_t(either16(p + 48, a, b)) << 48;
}

// How a value's first byte starts it: a text by its first byte alone, or one that needs
// its other bytes looked at.
enum : uint8_t { kStartsText, kStartsDigit, kStartsOther };
struct TStarts {
    uint8_t kind[256];
    constexpr TStarts() : kind() {
        for (int c = 0; c < 256; ++c) kind[c] = kStartsText;
        for (int c = '0'; c <= '9'; ++c) kind[c] = kStartsDigit;
        for (const char c : {' ', '-', '+', '.'}) kind[uint8_t(c)] = kStartsOther;
    }
};
constexpr TStarts kStarts;

// Three groups of digits split by two like "/" or "-" (at `first` and `second`) that
// read as a real month and day, month-day-year or year-month-day.
bool isDateAt(const uint8_t* t, int n, int first, int second) {
    if (t[first] != t[second] || (t[first] != '/' && t[first] != '-')) return false;
    const int a = first, b = second - first - 1, c = n - second - 1;
    if (b < 1 || c < 1 || a > 4 || b > 2) return false;
    auto group = [&](int from, int count) {
        return count == 1 ? t[from] - '0' : (t[from] - '0') * 10 + t[from + 1] - '0';
    };
    int month, day;
    if (a == 4) {
        if (c > 2) return false;
        month = group(first + 1, b), day = group(second + 1, c);
    } else {
        if (a > 2 || (c != 2 && c != 4)) return false;
        month = group(0, a), day = group(first + 1, b);
    }
    return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

// Whether digits (count of them) are at most a bound of as many digits.
inline bool atMost(const uint8_t* digits, int count, const char* bound) {
    return std::memcmp(digits, bound, size_t(count)) <= 0;
}

// What the common values of one field came to, kept apart from the scan while it runs
// (a few bytes per field, no lookups through the scan's vectors) and joined into it at
// the end: every fact is a maximum or an "all", so the order does not matter.
struct TQuickFacts {
    enum : uint8_t { kWhole = 1, kDecimal = 2, kDate = 4, kText = 8 };
    uint8_t seen = 0;
    bool shortRange = true, longRange = true;
    int16_t integerDigits = 0, digits = 0, decimals = 0;
    int32_t longest = 0;

    void joinInto(TShapeScan& scan, int field) const {
        if (seen & kText) scan.addDateOrText(field, longest, false);
        if (seen & kDate) scan.addDateOrText(field, longest, true);
        if (seen & kWhole) scan.addWhole(field, longest, integerDigits, digits, shortRange, longRange);
        if (seen & kDecimal) scan.addDecimal(field, longest, integerDigits, decimals, digits);
    }
};

// One value of a field. The common classes are told from the value's first byte and the
// places of its non-digits and kept in the field's quick facts; everything else, and
// every value with a blank at either end, goes to the scan by the general rules. At
// least 16 bytes past the value are readable.
[[gnu::noinline]] void addOtherValue(TShapeScan& scan, TQuickFacts& f, int field, const uint8_t* t, int n);

// Texts, the commonest values, are kept in the loop that splits (their test is a few
// instructions); the rest are classified apart, so that the loop keeps its registers.
[[gnu::always_inline]] inline void addPlainValue(TShapeScan& scan, TQuickFacts& f, int field, const uint8_t* t, int n) {
    if (n == 0) return;
    if (t[0] > '9' && t[n - 1] != ' ') {  // letters and every byte past the digits start a text
        f.seen |= TQuickFacts::kText;
        f.longest = std::max(f.longest, n);
        return;
    }
    addOtherValue(scan, f, field, t, n);
}

void addOtherValue(TShapeScan& scan, TQuickFacts& f, int field, const uint8_t* t, int n) {
    const bool blankEnd = t[n - 1] == ' ';
    const uint8_t kind = kStarts.kind[t[0]];
    if (kind == kStartsText) {
        if (!blankEnd) {
            f.seen |= TQuickFacts::kText;
            f.longest = std::max(f.longest, n);
            return;
        }
    } else if (t[0] != ' ' && !blankEnd && n <= 16) {
        // A digit, sign or point first.
        const int sign = t[0] == '-' || t[0] == '+' ? 1 : 0;
        const unsigned rest = nonDigits(t) & ((1u << n) - 1) & ~unsigned(sign);
        const uint8_t lead = t[sign];
        const int count = n - sign;
        if (rest == 0 && count >= 1 && count <= 15 && (lead != '0' || count == 1)) {
            f.seen |= TQuickFacts::kWhole;
            f.longest = std::max(f.longest, n);
            f.integerDigits = std::max(f.integerDigits, int16_t(count));
            if (lead != '0') f.digits = std::max(f.digits, int16_t(count));
            if (count >= 5) {
                const uint8_t* digits = t + sign;
                f.shortRange = f.shortRange && count == 5 && atMost(digits, 5, "32767");
                f.longRange = f.longRange && (count < 10 || (count == 10 && atMost(digits, 10, "2147483647")));
            }
            return;
        }
        const unsigned others = rest & (rest - 1);
        if (rest != 0 && others == 0 && lead >= '1' && lead <= '9') {
            const int point = std::countr_zero(rest);
            if (t[point] == '.' && point + 1 < n) {
                f.seen |= TQuickFacts::kDecimal;
                f.longest = std::max(f.longest, n);
                f.integerDigits = std::max(f.integerDigits, int16_t(point - sign));
                f.decimals = std::max(f.decimals, int16_t(n - point - 1));
                f.digits = std::max(f.digits, int16_t(count - 1));
                return;
            }
        }
        if (sign == 0 && (rest & 1) == 0 && others != 0 && (others & (others - 1)) == 0 && n <= 10 &&
            isDateAt(t, n, std::countr_zero(rest), std::countr_zero(others))) {
            f.seen |= TQuickFacts::kDate;
            f.longest = std::max(f.longest, n);
            return;
        }
    }
    scan.addValue(field, reinterpret_cast<const char*>(t), n);
}

// The pieces of a block's records, their values into the scan: the ends of pieces are
// found first for a run of the block (a tight loop over masks of 64 bytes), then walked
// in order, each value classified where its piece ends.
class TBlockSplit {
public:
    TBlockSplit(const TPlainTextLayout& layout, TShapeScan& scan, TQuickFacts* facts, uint8_t* unquoted)
        : scan_(scan),
          facts_(facts),
          unquoted_(unquoted),
          fields_(layout.fields),
          delimiter_(layout.fieldDelimiter),
          dropCarriageReturn_(layout.dropCarriageReturn) {}

    // The records in [0, limit) of b, whose bytes run to n (the rest is an unfinished
    // record) and 64 more; at the end of the file, limit is n and the last record may
    // have no line end. False when a record is not plain.
    bool split(const uint8_t* b, size_t limit, size_t n, bool end);

private:
    static constexpr size_t kRun = 16 * 1024;  // bytes whose piece ends are listed at a time
    // The ends of pieces (field delimiters and LFs) in [from, to) into ends_; false on a
    // zero byte or a CR that is not the one reading drops before an LF.
    bool findEnds(const uint8_t* b, size_t from, size_t to, size_t limit, uint32_t*& out) const;
    // A piece starting at `at` that opens with a quote: true with the place of its closing
    // quote (and whether doubled quotes lie between) when the piece ends right after it and
    // the quotes hold no line end or zero byte.
    bool closeQuote(const uint8_t* b, size_t at, size_t limit, size_t n, size_t& close, bool& doubled) const;
    // A quoted piece's value with its doubled quotes made single.
    void addUnquoted(const uint8_t* b, size_t from, size_t to, int index);

    TShapeScan& scan_;
    TQuickFacts* facts_;
    uint8_t* unquoted_;
    const int fields_;
    const uint8_t delimiter_;
    const bool dropCarriageReturn_;
    uint32_t ends_[kRun];
};

bool TBlockSplit::findEnds(const uint8_t* b, size_t from, size_t to, size_t limit, uint32_t*& out) const {
    uint32_t* o = out;
    for (size_t p = from; p < to; p += 64) {
        uint64_t pieces = either64(b + p, delimiter_, kLF);
        uint64_t rare = either64(b + p, kCR, 0);
        if (to - p < 64) {
            const uint64_t inside = (uint64_t(1) << (to - p)) - 1;
            pieces &= inside;
            rare &= inside;
        }
        for (; rare; rare &= rare - 1) {
            // Only the CR that reading drops before an LF.
            const size_t q = p + size_t(std::countr_zero(rare));
            if (b[q] != kCR || !dropCarriageReturn_ || q + 1 >= limit || b[q + 1] != kLF) return false;
        }
        for (; pieces; pieces &= pieces - 1) *o++ = uint32_t(p + size_t(std::countr_zero(pieces)));
    }
    out = o;
    return true;
}

bool TBlockSplit::closeQuote(const uint8_t* b, size_t at, size_t limit, size_t n, size_t& close, bool& doubled) const {
    doubled = false;
    for (size_t p = at + 1; p < limit;) {
        const unsigned hits = either16(b + p, kQuote, kLF) | either16(b + p, kCR, 0);
        if (!hits) {
            p += 16;
            continue;
        }
        const size_t q = p + size_t(std::countr_zero(hits));
        if (q >= limit || b[q] != kQuote) return false;  // a line end or zero byte in the quotes
        if (q + 1 < limit && b[q + 1] == kQuote) {
            doubled = true;
            p = q + 2;
            continue;
        }
        close = q;
        if (q + 1 == n) return true;  // the file's last byte
        const uint8_t after = b[q + 1];
        return after == delimiter_ || after == kLF || after == kCR;
    }
    return false;
}

void TBlockSplit::addUnquoted(const uint8_t* b, size_t from, size_t to, int index) {
    int size = 0;
    for (size_t p = from + 1; p + 1 < to; ++p) {
        unquoted_[size++] = b[p];
        if (b[p] == kQuote) ++p;
    }
    scan_.addValue(index, reinterpret_cast<const char*>(unquoted_), size);
}

[[gnu::noinline]] bool TBlockSplit::split(const uint8_t* b, size_t limit, size_t n, bool end) {
    const uint8_t d = delimiter_;
    TQuickFacts* const facts = facts_;
    TQuickFacts* const lastFacts = facts_ + fields_ - 1;
    TQuickFacts* f = facts;  // the field of the piece now open
    size_t recordStart = 0, fieldStart = 0;
    // A quoted piece open: 1, or 2 with doubled quotes inside; its value lies inside the
    // quotes, and the piece ends listed before `resume` (just past the closing quote) are
    // inside it.
    int quoted = 0;
    size_t resume = 0;
    // Only values go to these (no hot variable is taken by reference: they stay in registers).
    auto startQuoted = [this, b, limit, n](size_t at, int& quoted, size_t& resume) {
        quoted = 0;
        if (at >= limit) return true;
        size_t close = 0;
        bool doubled = false;
        if (!closeQuote(b, at, limit, n, close, doubled)) return false;
        quoted = doubled ? 2 : 1;
        resume = close + 1;
        return true;
    };
    // The quoted piece [from, to) of the field.
    auto addQuoted = [this, b, facts](TQuickFacts* f, size_t from, size_t to, int quoted) {
        const int field = int(f - facts);
        if (quoted == 1)
            addPlainValue(scan_, *f, field, b + from + 1, int(to - from) - 2);
        else
            addUnquoted(b, from, to, field);
    };
    if (b[0] == kQuote && !startQuoted(0, quoted, resume)) return false;
    for (size_t from = 0; from < limit; from += kRun) {
        uint32_t* listed = ends_;
        if (!findEnds(b, from, std::min(limit, from + kRun), limit, listed)) return false;
        const uint32_t* e = ends_;
        if (quoted)
            while (e < listed && *e < resume) ++e;
        while (e < listed) {
            const size_t q = *e++;
            if (b[q] == d) {
                if (f > lastFacts) return false;
                if (!quoted)
                    addPlainValue(scan_, *f, int(f - facts), b + fieldStart, int(q - fieldStart));
                else
                    addQuoted(f, fieldStart, q, quoted);
                ++f;
            } else {
                const size_t to = q > fieldStart && b[q - 1] == kCR ? q - 1 : q;
                if (f != lastFacts || q - recordStart >= kLongestRecord) return false;
                if (!quoted)
                    addPlainValue(scan_, *f, int(f - facts), b + fieldStart, int(to - fieldStart));
                else
                    addQuoted(f, fieldStart, to, quoted);
                f = facts;
                recordStart = q + 1;
            }
            fieldStart = q + 1;
            quoted = 0;
            if (b[fieldStart] == kQuote) [[unlikely]] {
                if (!startQuoted(fieldStart, quoted, resume)) return false;
                while (e < listed && *e < resume) ++e;
            }
        }
    }
    if (end && recordStart < n && !(n - recordStart == 1 && b[recordStart] == kDosEndOfFile)) {
        // Bytes after the last LF are a last record, unless they are one DOS end-of-file byte.
        if (f != lastFacts || n - recordStart >= kLongestRecord) return false;
        if (!quoted)
            addPlainValue(scan_, *f, int(f - facts), b + fieldStart, int(n - fieldStart));
        else
            addQuoted(f, fieldStart, n, quoted);
    }
    return true;
}

}  // namespace

bool scanPlainTextShapes(const TPlainTextLayout& layout, TShapeScan& scan) {
    int64_t offset = layout.firstRecord;
    const int fd = ::open(layout.fileName, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {  // a pipe's bytes are read once, by the records
        ::close(fd);
        return false;
    }
    // Large blocks read straight from the file; a record cut by a block's end moves to
    // the front of the next.
    constexpr size_t kBlock = size_t(4) << 20;
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[kBlock + kLongestRecord + kPadding]);
    std::unique_ptr<uint8_t[]> unquoted(new uint8_t[kLongestRecord]);  // values with doubled quotes
    std::vector<TQuickFacts> facts(size_t(layout.fields));
    auto splitter = std::make_unique<TBlockSplit>(layout, scan, facts.data(), unquoted.get());
    uint8_t* b = buffer.get();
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
        std::memset(b + n, 0xFF, kPadding);
        // The records ended by an LF; at the end of the file the rest too.
        size_t limit = n;
        if (!end) {
            const void* last = memrchr(b, kLF, n);
            limit = last ? size_t(static_cast<const uint8_t*>(last) - b) + 1 : 0;
        }
        ok = splitter->split(b, limit, n, end);
        have = n - limit;
        if (have >= kLongestRecord) ok = false;
        if (ok && !end) std::memmove(b, b + limit, have);
    }
    ::close(fd);
    if (ok)
        for (int i = 0; i < layout.fields; ++i) facts[size_t(i)].joinInto(scan, i);
    return ok;
}
