// TCommaTable: comma-separated text with quoted pieces.
#include "drivers/text/comma_table.h"

#include <algorithm>
#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/field_shapes.h"
#include "drivers/text/plain_text_scan.h"
#include "types/field_types.h"
#include "types/formatted_text.h"
#include "types/grouped_number.h"

namespace {
constexpr uint8_t kQuote = '"';
constexpr uint8_t kCR = 0x0D, kLF = 0x0A;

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
// What a record built in place asks of the file's buffer at a time; a field that needs
// more asks for its own room.
constexpr size_t kRecordChunk = 16 * 1024;

// Copies length bytes of a value buffer sixteen at a time; up to 15 bytes after
// out + length are overwritten, and up to 15 after text + length read (the buffer has them).
inline void copyChunks(uint8_t* out, const uint8_t* text, int length) {
    for (int at = 0; at < length; at += 16) std::memcpy(out + at, text + at, 16);
}

// The first place in [from, to) of the window w holding either lane's byte, or `to`.
// Whole chunks are read while they lie inside the window; the bytes after `to` a chunk
// takes in are not looked at.
inline int findEither(const uint8_t* w, int from, int to, TChunk a, TChunk b) {
    int p = from;
    for (; p < to && p + 16 <= TTextTable::kWindowSize; p += 16) {
        TChunk chunk;
        std::memcpy(&chunk, w + p, 16);
        const unsigned hits = byteMask((chunk == a) | (chunk == b));
        if (hits) {
            const int q = p + std::countr_zero(hits);
            return q < to ? q : to;
        }
    }
    for (; p < to; ++p)
        if (w[p] == a[0] || w[p] == b[0]) return p;
    return to;
}
}  // namespace

TCommaTable::TCommaTable(const char* fileName, TSide side) : TTextTable(fileName, side) {
    setFormat(kCommaFormat);
    static const uint8_t comma = ',';
    storeFieldDelimiter(&comma, 1);
    if (side == TSide::input) {
        detectRecordDelimiter();
    } else {
        static const uint8_t crlf[2] = {kCR, kLF};
        storeRecordDelimiter(crlf, 2);
    }
}

TCommaTable::TCommaTable(const char* fileName, TSide side, Delimiters) : TTextTable(fileName, side) {}

void TCommaTable::detectRecordDelimiter() {
    TDataFile probe;
    if (probe.open(fileName_.c_str(), TDataFile::Mode::read) != 0) return;  // open reports it later
    // A record's worth at a time: a first record longer than that is passed over until
    // the line end that follows it, which decides (a record longer than the window is
    // then said to be too long rather than to use no delimiter).
    constexpr size_t kProbe = kRecordBufferSize;
    size_t n = probe.read(recordBuffer_, kProbe);
    while (n == kProbe && !std::memchr(recordBuffer_, kCR, n) && !std::memchr(recordBuffer_, kLF, n)) {
        size_t more = probe.read(recordBuffer_, kProbe);
        if (more == 0) break;
        n = more;
    }
    const void* cr = std::memchr(recordBuffer_, kCR, n);
    if (cr) {
        size_t i = size_t(static_cast<const uint8_t*>(cr) - recordBuffer_);
        // A CR at the very end of the sample: its successor decides, read from the file.
        uint8_t next = 0;
        bool haveNext = i + 1 < n ? (next = recordBuffer_[i + 1], true) : probe.read(&next, 1) == 1;
        static const uint8_t crlf[2] = {kCR, kLF};
        storeRecordDelimiter(crlf, haveNext && next == kLF ? 2 : 1);
    } else if (std::memchr(recordBuffer_, kLF, n)) {
        storeRecordDelimiter(&kLF, 1);
    } else {
        notice("The specified file does not use a standard record delimiter.\n");
        recordDelimiterLength_ = 0;
    }
    probe.close();
    std::memset(recordBuffer_, 0, kProbe);
}

int16_t TCommaTable::addField(const char* name, int16_t typeCode, int32_t length, int16_t decimals,
                              TConverterPtr converter) {
    const int16_t result = TTextTable::addField(name, typeCode, length, decimals, converter);
    // Room to note every field's piece and the one after them, made here rather than
    // while reading.
    if (side_ == TSide::input && fieldCount() + 1 > pieceRoom_) {
        const int room = std::max(2 * pieceRoom_, std::max(fieldCount() + 1, 16));
        pieces_.reset(new TPiece[size_t(room)]);
        pieceRoom_ = room;
        piecesFrom_ = -1;
    }
    return result;
}

void TCommaTable::setFieldDelimiter(const uint8_t*, int16_t) {}
void TCommaTable::setRecordDelimiter(const uint8_t*, int16_t) {}

int TCommaTable::findRecordDelimiterFrom(int from) {
    piecesFrom_ = -1;
    const uint8_t r0 = recordDelimiter_[0], f0 = fieldDelimiter_[0];
    if (recordDelimiterLength_ == 1 && fieldDelimiterLength_ == 1 && f0 != r0 && f0 != kQuote && r0 != kQuote &&
        f0 != kCR && f0 != kLF)
        return splitRecordFrom(from);
    const int n = sampleLength_;
    const uint8_t* w = recordBuffer_;
    const bool haveRecord = recordDelimiterLength_ > 0, haveField = fieldDelimiterLength_ > 0;
    if (!haveRecord && !haveField) return -1;
    const uint8_t first = haveRecord ? r0 : f0, second = haveField ? f0 : r0;
    const TChunk lanes[2] = {TChunk{} + first, TChunk{} + second};
    bool pieceStart = true;
    openQuoteAt_ = -1;
    for (int p = from; p < n;) {
        if (pieceStart && w[p] == kQuote) {
            // Step over the quoted text to just after its closing quote.
            const int opened = p++;
            for (;;) {
                const void* q = std::memchr(w + p, kQuote, size_t(n - p));
                if (!q) {  // the closing quote lies beyond the bytes read, or nowhere
                    if (windowAtEnd_) openQuoteAt_ = windowPos_ + opened;
                    return -1;
                }
                p = int(static_cast<const uint8_t*>(q) - w) + 1;
                if (p < n && w[p] == kQuote) {
                    ++p;
                    continue;
                }
                // A quote that ends the bytes read may be the first of a doubled pair.
                if (p >= n && !windowAtEnd_) return -1;
                break;
            }
            pieceStart = false;
            continue;
        }
        pieceStart = false;
        // Only the first bytes of the delimiters can end the piece or the record.
        p = findEither(w, p, n, lanes[0], lanes[1]);
        if (p >= n) break;
        const uint8_t b = w[p];
        if (haveRecord && b == r0 && isRecordDelimiterAt(p)) return p;
        if (haveField && b == f0 && (fieldDelimiterLength_ == 1 || isFieldDelimiterAt(p))) {
            p += fieldDelimiterLength_;
            pieceStart = true;
            continue;
        }
        ++p;
    }
    return -1;
}

int TCommaTable::splitRecordFrom(int from) {
    const int n = sampleLength_;
    const uint8_t* w = recordBuffer_;
    const uint8_t r0 = recordDelimiter_[0], f0 = fieldDelimiter_[0];
    const int room = pieceRoom_;
    TPiece* pieces = pieces_.get();
    const TChunk records = TChunk{} + r0, fields = TChunk{} + f0, quotes = TChunk{} + kQuote;
    int count = 0;
    int pieceStart = from;
    openQuoteAt_ = -1;
    // Sixteen bytes at a time, every delimiter and quote among them taken in turn; a quote
    // counts only where a piece begins, and its text is stepped over to the closing quote.
    for (int base = from; base < n;) {
        unsigned hits;
        if (base + 16 <= kWindowSize) {
            TChunk chunk;
            std::memcpy(&chunk, w + base, 16);
            hits = byteMask((chunk == records) | (chunk == fields) | (chunk == quotes));
            if (n - base < 16) hits &= (1u << (n - base)) - 1;
        } else {
            hits = 0;
            for (int k = 0; k < 16 && base + k < n; ++k) {
                const uint8_t c = w[base + k];
                if (c == r0 || c == f0 || c == kQuote) hits |= 1u << k;
            }
        }
        int next = base + 16;
        for (; hits; hits &= hits - 1) {
            const int q = base + std::countr_zero(hits);
            const uint8_t c = w[q];
            if (c == kQuote) {
                if (q != pieceStart) continue;  // inside an unquoted piece, a quote is text
                int p = q + 1;
                bool doubled = false;
                for (;;) {
                    p = findEither(w, p, n, quotes, quotes);
                    if (p >= n) {  // the closing quote lies beyond the bytes read, or nowhere
                        if (windowAtEnd_) openQuoteAt_ = windowPos_ + q;
                        return -1;
                    }
                    ++p;
                    if (p < n && w[p] == kQuote) {
                        doubled = true;
                        ++p;
                        continue;
                    }
                    // A quote that ends the bytes read may be the first of a doubled pair.
                    if (p >= n && !windowAtEnd_) return -1;
                    break;
                }
                // Only a quoted piece notes its quotes: the others' are never read.
                if (count < room) {
                    pieces[count].close = p - 1;
                    pieces[count].doubled = doubled;
                }
                next = p;  // the search goes on after the closing quote
                break;
            }
            if (count < room) pieces[count].end = q;
            ++count;
            if (c == r0) {
                pieceCount_ = count;
                piecesFrom_ = windowPos_ + from;
                return q;
            }
            pieceStart = q + 1;
        }
        base = next;
    }
    return -1;
}

int TCommaTable::nextField(int& fieldStart, int index) {
    stepOverFieldDelimiter(index);
    fieldStart = scanPos_;
    int p = scanPos_;
    if (p < recordEnd_ && recordBuffer_[p] == kQuote) {
        for (++p; p < recordEnd_;) {
            if (recordBuffer_[p] != kQuote) {
                ++p;
            } else if (p + 1 < recordEnd_ && recordBuffer_[p + 1] == kQuote) {
                p += 2;
            } else {
                ++p;
                break;
            }
        }
    }
    if (fieldDelimiterLength_ == 1) {
        // A one-byte delimiter is found by that byte alone.
        const TChunk lane = TChunk{} + fieldDelimiter_[0];
        scanPos_ = findEither(recordBuffer_, p < recordEnd_ ? p : recordEnd_, recordEnd_, lane, lane);
    } else {
        scanPos_ = findFieldDelimiterFrom(p);
    }
    return scanPos_ - fieldStart;
}

[[gnu::always_inline]] inline void TCommaTable::takePiece(int i, int start, int length, int close, bool doubled,
                                                          int& used) {
    uint8_t* data = recordBuffer_ + start;
    int size = length;
    if (length > 0 && data[0] == kQuote) {
        if (!doubled && (close < 0 || close == length - 1)) {
            ++data;
            size = close < 0 ? length - 1 : close - 1;
        } else {
            data = unquotePiece(data, length, used, size);
        }
    }
    TTableField* f = fields_[size_t(i)];
    if (size > kMaxTextValueLength) [[unlikely]]  // the field it feeds reports it
        f->converter()->noteCut(size, kMaxTextValueLength);
    f->setTextPiece(data, std::min(size, kMaxTextValueLength), namesRow_);
}

uint8_t* TCommaTable::unquotePiece(const uint8_t* piece, int length, int& used, int& size) {
    // Into the value area: "" becomes ", bytes after the closing quote follow as they
    // are. The pieces are disjoint parts of one record, so their copies together fit.
    uint8_t* data = values_.get() + used;
    size = 0;
    bool quoted = true;
    for (int p = 1; p < length && used + size < kWindowSize; ++p) {
        uint8_t b = piece[p];
        if (quoted && b == kQuote) {
            if (p + 1 < length && piece[p + 1] == kQuote)
                ++p;
            else {
                quoted = false;
                continue;
            }
        }
        data[size++] = b;
    }
    used += size;
    return data;
}

bool TCommaTable::parseNotedPieces() {
    const int fields = fieldCount();
    const int count = pieceCount_;
    if (piecesFrom_ < 0 || piecesFrom_ != windowPos_ + recordStart_ || firstFieldStart() != recordStart_ ||
        fields < 1 || std::min(count, fields) > std::min(count, pieceRoom_))
        return false;
    const TPiece* pieces = pieces_.get();
    const int end = recordEnd_;  // before a CR that parsing drops, when it does
    int used = 0;
    int start = recordStart_;
    int scan = start;  // where the last field's piece ended
    // The pieces before the last end at field delimiters; the last at the record end.
    for (int i = 0; i < fields; ++i) {
        if (i < count - 1) {
            const TPiece& piece = pieces[i];
            takePiece(i, start, piece.end - start, piece.close >= 0 ? piece.close - start : -1, piece.doubled, used);
            scan = piece.end;
            start = piece.end + 1;
        } else if (i == count - 1) {
            const TPiece& piece = pieces[i];
            const int close = piece.close >= 0 && piece.close < end ? piece.close - start : -1;
            takePiece(i, start, end - start, close, piece.doubled, used);
            scan = start = end;
        } else {
            takePiece(i, end, 0, -1, false, used);
        }
    }
    if (count < fields) noteFewerValues();
    scanPos_ = scan;
    return true;
}

void TCommaTable::parseRecord() {
    if (parseNotedPieces()) {
        if (scanPos_ < recordEnd_) notePiecesPastFields();
        return;
    }
    scanPos_ = firstFieldStart();
    int used = 0;
    bool ended = false;  // the record ended before field i: no delimiter led to it
    for (int i = 0; i < fieldCount(); ++i) {
        ended = ended || (i > 0 && scanPos_ >= recordEnd_);
        int start;
        const int length = nextField(start, i);
        const uint8_t* piece = recordBuffer_ + start;
        // The closing quote, and whether doubled quotes come before it.
        int close = -1;
        bool doubled = false;
        if (length > 0 && piece[0] == kQuote) {
            for (int p = 1; p < length; ++p) {
                if (piece[p] != kQuote) continue;
                if (p + 1 < length && piece[p + 1] == kQuote) {
                    doubled = true;
                    ++p;
                    continue;
                }
                close = p;
                break;
            }
        }
        takePiece(i, start, length, close, doubled, used);
    }
    if (ended) noteFewerValues();
    if (scanPos_ < recordEnd_) notePiecesPastFields();
}

bool TCommaTable::tailIsRecord(int from, int to) {
    if (openQuoteAt_ < 0 || side_ != TSide::input) return TTextTable::tailIsRecord(from, to);
    setReadError(formattedText("The file ends inside a quoted value: the quote at byte %s never closes, and the "
                               "last %s bytes are not read",
                               groupedNumber(openQuoteAt_ + 1).c_str(), groupedNumber(to - from).c_str())
                     .c_str());
    return false;
}

bool TCommaTable::scanShapes(TShapeScan& scan) {
    int64_t offset = 0;
    if (!firstRecordOffset(offset) || skipsByteOrderMark_ || fieldCount() < 1 || scan.fieldCount() != fieldCount())
        return false;
    if (fieldDelimiterLength_ != 1 || recordDelimiterLength_ != 1 || recordDelimiter_[0] != kLF) return false;
    const uint8_t d = fieldDelimiter_[0];
    if (d == kQuote || d == kCR || d == kLF || d == 0) return false;
    return scanPlainTextShapes({fileName_.c_str(), offset, d, dropCarriageReturn_, fieldCount()}, scan);
}

bool TCommaTable::backwardSearchIsExact() const {
    return false;
}

TCommaTable::~TCommaTable() {
    allowStoredText(0);
}

int16_t TCommaTable::create() {
    allowStoredText(0);
    // Bytes that make a text need quotes: CR, LF and the first bytes of both delimiters.
    const uint8_t triggers[4] = {kCR, kLF, fieldDelimiterLength_ > 0 ? fieldDelimiter_[0] : kCR,
                                 recordDelimiterLength_ > 0 ? recordDelimiter_[0] : kCR};
    for (int k = 0; k < 4; ++k) triggerLanes_[k] = TChunk{} + triggers[k];
    const int16_t result = TTextTable::create();
    if (result != 0 || side_ != TSide::output) return result;
    // A plain decimal or a date goes bare unless a delimiter byte is one of its characters.
    bool numbersBare = true, lettersBare = true;
    for (uint8_t t : triggers) {
        numbersBare &= !((t >= '0' && t <= '9') || t == '-' || t == '.');
        lettersBare &= t != 'Y' && t != 'N' && t != 'T' && t != 'F';
    }
    allowStoredText(uint8_t(TValueConverter::kStoredPaddedText |
                            (numbersBare ? TValueConverter::kStoredPlainNumber | TValueConverter::kStoredIsoDate : 0) |
                            (lettersBare ? TValueConverter::kStoredLogic : 0)));
    return result;
}

int16_t TCommaTable::close() {
    allowStoredText(0);
    return TTextTable::close();
}

void TCommaTable::allowStoredText(uint8_t kinds) {
    for (TTableField* f : fields_) {
        // Only fields written from their converter's destination: others write nothing.
        const bool written = f->isUsed() && f->valueBuffer();
        if (const TConverterPtr& c = f->converter(); c && (written || kinds == 0)) c->allowStoredText(kinds);
    }
}

namespace {
// n bytes from p to out; the short ones, most values, by a few overlapping moves and no call.
inline void copyValue(uint8_t* out, const uint8_t* p, int n) {
    if (n > 16) {
        std::memcpy(out, p, size_t(n));
    } else if (n >= 8) {
        std::memcpy(out, p, 8);
        std::memcpy(out + n - 8, p + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(out, p, 4);
        std::memcpy(out + n - 4, p + n - 4, 4);
    } else if (n > 0) {
        out[0] = p[0];
        out[n / 2] = p[n / 2];
        out[n - 1] = p[n - 1];
    }
}

// -?(0|[1-9][0-9]*)(.[0-9]*[1-9])?, not "-0": the text a numeric text reprints as when
// it is already the shortest plain decimal of its value.
bool isPlainDecimal(const uint8_t* p, int n) {
    int i = 0;
    const bool negative = n > 0 && p[0] == '-';
    if (negative) ++i;
    if (i >= n || p[i] < '0' || p[i] > '9') return false;
    if (p[i] == '0') {
        ++i;
        if (i == n) return !negative;
    } else {
        while (i < n && p[i] >= '0' && p[i] <= '9') ++i;
        if (i == n) return true;
    }
    if (p[i] != '.' || i + 1 == n || p[n - 1] == '0') return false;
    for (++i; i < n; ++i)
        if (p[i] < '0' || p[i] > '9') return false;
    return true;
}
}  // namespace

[[gnu::always_inline]] inline uint8_t* TCommaTable::putStoredText(uint8_t* out, const TValueConverter& c,
                                                                  bool always) const {
    const TValueSide& src = c.source();
    const uint8_t* p = src.address;
    int n = src.length;
    if (c.storedText() == TValueConverter::kStoredLogic) {
        // Y, y, T and t are true; a blank, "?" or zero byte is no answer, an empty text.
        const uint8_t v = p[0];
        uint8_t* o = out;
        if (always) *o++ = kQuote;
        if (v != ' ' && v != '?' && v != 0) {
            const bool yes = v == 'Y' || v == 'y' || v == 'T' || v == 't';
            *o++ = src.code == ftLogicYN ? (yes ? 'Y' : 'N') : (yes ? 'T' : 'F');
        }
        if (always) *o++ = kQuote;
        return o;
    }
    if (c.storedText() == TValueConverter::kStoredIsoDate) {
        // Eight digits of a month 1-12 and a day 1-31, as the conversion checks them.
        bool digits = true;
        for (int i = 0; i < 8; ++i) digits &= p[i] >= '0' && p[i] <= '9';
        const int m = (p[4] - '0') * 10 + (p[5] - '0'), d = (p[6] - '0') * 10 + (p[7] - '0');
        if (!digits || m < 1 || m > 12 || d < 1 || d > 31) return nullptr;
        uint8_t* o = out;
        if (always) *o++ = kQuote;
        o[0] = p[0], o[1] = p[1], o[2] = p[2], o[3] = p[3], o[4] = '-', o[5] = p[4], o[6] = p[5];
        o[7] = '-', o[8] = p[6], o[9] = p[7];
        o += 10;
        if (always) *o++ = kQuote;
        return o;
    }
    if (c.storedText() == TValueConverter::kStoredPlainNumber) {
        int i = 0;
        while (i < n && p[i] == ' ') ++i;
        while (n > i && p[n - 1] == ' ') --n;
        if (!isPlainDecimal(p + i, n - i)) return nullptr;
        copyValue(out, p + i, n - i);
        return out + (n - i);
    }
    // A padded text without its trailing blanks, eight at a time first.
    constexpr uint64_t kEightBlanks = 0x2020202020202020ull;
    for (uint64_t w; n >= 8 && (std::memcpy(&w, p + n - 8, 8), w == kEightBlanks);) n -= 8;
    while (n > 0 && p[n - 1] == ' ') --n;
    // Copied first, then looked at in the copy, whose room has the chunks' spill.
    uint8_t* const text = out + (always ? 1 : 0);
    copyValue(text, p, n);
    bool trigger = false, zero = false, high = false;
    int firstQuote = n;
    const TChunk quotes = TChunk{} + kQuote, zeros = TChunk{};
    for (int at = 0; at < n; at += 16) {
        TChunk chunk;
        std::memcpy(&chunk, text + at, 16);
        const unsigned live = at + 16 > n ? (1u << (n - at)) - 1 : 0xFFFFu;
        trigger |= (byteMask((chunk == triggerLanes_[0]) | (chunk == triggerLanes_[1]) | (chunk == triggerLanes_[2]) |
                             (chunk == triggerLanes_[3])) &
                    live) != 0;
        zero |= (byteMask(chunk == zeros) & live) != 0;
        high |= (byteMask(chunk) & live) != 0;
        const unsigned q = byteMask(chunk == quotes) & live;
        if (q && firstQuote == n) firstQuote = at + std::countr_zero(q);
    }
    // A zero byte ends the text, which the conversion counts; a byte past ASCII is recoded.
    if (zero || (high && c.storedText() == TValueConverter::kStoredAsciiText)) return nullptr;
    if (!always) {
        if (!trigger && !(n > 0 && firstQuote == 0)) return out + n;
        std::memmove(out + 1, out, size_t(n));
    }
    out[0] = kQuote;
    uint8_t* o = out + 1 + firstQuote;
    for (int i = firstQuote; i < n; ++i) {
        *o++ = p[i];
        if (p[i] == kQuote) *o++ = kQuote;  // and once more
    }
    *o++ = kQuote;
    return o;
}

// Every field of every record comes here, so the bytes that would need quotes and the
// quotes to double are looked for together, sixteen bytes at a time: the value buffer is
// read in whole chunks (it has room for them past its text). The text is the field's
// length of bytes, zero bytes inside it included.
[[gnu::always_inline]] inline TCommaTable::TFieldText TCommaTable::scanFieldText(TTableField* field) const {
    TFieldText t;
    t.text = field->valueBuffer();
    const bool always = quoteTexts_ && field->typeCode() != ftNumVar;
    const int length = t.text ? field->valueLength() : 0;
    t.length = length;
    t.firstQuote = length;
    bool trigger = false;
    const TChunk quotes = TChunk{} + kQuote;
    for (int at = 0; at < length; at += 16) {
        TChunk chunk;
        std::memcpy(&chunk, t.text + at, 16);
        // Only the text's bytes of the last chunk count.
        const unsigned live = at + 16 > length ? (1u << (length - at)) - 1 : 0xFFFFu;
        if (!always)
            trigger |= (byteMask((chunk == triggerLanes_[0]) | (chunk == triggerLanes_[1]) |
                                 (chunk == triggerLanes_[2]) | (chunk == triggerLanes_[3])) &
                        live) != 0;
        const unsigned q = byteMask(chunk == quotes) & live;
        if (q && t.firstQuote == length) t.firstQuote = at + std::countr_zero(q);
    }
    // Written bare, a text must read back as one piece.
    t.quoted = always || trigger || (length > 0 && t.firstQuote == 0);
    return t;
}

// The field's text at out, quoted when it must be; answers the end of what it wrote (at
// most t.room() bytes, spill included).
[[gnu::always_inline]] inline uint8_t* TCommaTable::putFieldText(uint8_t* out, const TFieldText& t) const {
    const uint8_t* text = t.text;
    const int length = t.length;
    if (!t.quoted) {
        copyChunks(out, text, length);
        return out + length;
    }
    *out++ = kQuote;
    if (t.firstQuote >= length) {
        copyChunks(out, text, length);
        out += length;
    } else {
        copyChunks(out, text, t.firstQuote);
        out += t.firstQuote;
        for (int i = t.firstQuote; i < length; ++i) {
            *out++ = text[i];
            if (text[i] == kQuote) *out++ = kQuote;  // and once more
        }
    }
    *out++ = kQuote;
    return out;
}

void TCommaTable::writeScannedText(const TFieldText& t) {
    if (!t.quoted) {
        file_.write(t.text, size_t(t.length));
        return;
    }
    file_.put(kQuote);
    // Each quote ends one write and starts the next, so it goes out twice.
    int from = 0;
    for (int i = t.firstQuote; i < t.length; ++i)
        if (t.text[i] == kQuote) {
            file_.write(t.text + from, size_t(i + 1 - from));
            from = i;
        }
    file_.write(t.text + from, size_t(t.length - from));
    file_.put(kQuote);
}

void TCommaTable::writeFieldText(TTableField* field) {
    const TFieldText t = scanFieldText(field);
    // When the buffer takes no bytes now (a flush failed) or the text is longer than it,
    // the same bytes go through plain writes, which meet the failure or try again.
    uint8_t* out = file_.reserve(t.room());
    if (out)
        file_.commit(putFieldText(out, t));
    else
        writeScannedText(t);
}

int16_t TCommaTable::writeRecord() {
    if (!openFlag_) return -1;
    if (!recordPassesFilters()) return kFilteredOut;
    // The record is built in the file's buffer, a chunk at a time: a field that does not
    // fit in what is left of the chunk commits what is built and asks for more.
    uint8_t* out = file_.reserve(kRecordChunk);
    if (!out) return TTextTable::writeRecord();
    uint8_t* end = out + kRecordChunk;
    // A comma or a tab between the fields: one byte, known before the loop.
    const bool single = fieldDelimiterLength_ == 1;
    const uint8_t separator = fieldDelimiter_[0];
    auto putDelimiter = [&out](const uint8_t* bytes, int count) {
        for (int k = 0; k < count; ++k) *out++ = bytes[k];
    };
    bool first = true;
    for (TTableField* f : fields_) {
        if (!f->isUsed()) continue;
        if (TValueConverter& c = *f->converter(); c.storedText()) {
            // Its source's bytes at most twice over (quotes doubled), the delimiters and the spill.
            const size_t need = size_t(2 * c.source().length + 18 + 2 * kMaxDelimiterLength);
            if (size_t(end - out) >= need) {
                uint8_t* at = out;
                if (!first) {
                    if (single)
                        *at++ = separator;
                    else
                        for (int k = 0; k < fieldDelimiterLength_; ++k) *at++ = fieldDelimiter_[k];
                }
                if (uint8_t* done = putStoredText(at, c, quoteTexts_ && f->typeCode() != ftNumVar)) {
                    out = done;
                    first = false;
                    continue;
                }
            }
            c.convertStored();
        }
        const TFieldText t = scanFieldText(f);
        // Its text, the delimiter before it and the record delimiter after it.
        const size_t need = t.room() + 2 * kMaxDelimiterLength;
        if (size_t(end - out) < need) {
            file_.commit(out);
            const size_t ask = need > kRecordChunk ? need : kRecordChunk;
            out = file_.reserve(ask);
            if (!out) {
                // Longer than the buffer, or a failed flush: this field through plain
                // writes, and the rest of the record in a new chunk.
                if (!first) file_.write(fieldDelimiter_, size_t(fieldDelimiterLength_));
                first = false;
                writeScannedText(t);
                out = file_.reserve(kRecordChunk);
                if (!out) {
                    // Nothing takes bytes in place: the rest field by field.
                    bool after = false;
                    for (TTableField* g : fields_) {
                        if (g == f) {
                            after = true;
                            continue;
                        }
                        if (!after || !g->isUsed()) continue;
                        file_.write(fieldDelimiter_, size_t(fieldDelimiterLength_));
                        writeScannedText(scanFieldText(g));
                    }
                    file_.write(recordDelimiter_, size_t(recordDelimiterLength_));
                    return file_.writeFailed() ? -1 : 0;
                }
                end = out + kRecordChunk;
                continue;
            }
            end = out + ask;
        }
        if (first)
            first = false;
        else if (single)
            *out++ = separator;
        else
            putDelimiter(fieldDelimiter_, fieldDelimiterLength_);
        out = putFieldText(out, t);
    }
    putDelimiter(recordDelimiter_, recordDelimiterLength_);
    file_.commit(out);
    return file_.writeFailed() ? -1 : 0;
}
