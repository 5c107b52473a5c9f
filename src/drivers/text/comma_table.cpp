// TCommaTable: comma-separated text with quoted pieces.
#include "drivers/text/comma_table.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "core/error_reporter.h"
#include "types/field_types.h"

namespace {
constexpr uint8_t kQuote = '"';
constexpr uint8_t kCR = 0x0D, kLF = 0x0A;

// The place of the first marked byte (all ones) of a comparison's result, 16 when none.
template <class Marks>
inline int firstMarked(Marks marks) {
    static_assert(sizeof marks == 16);
    uint64_t low, high;
    std::memcpy(&low, &marks, 8);
    std::memcpy(&high, reinterpret_cast<const uint8_t*>(&marks) + 8, 8);
    // The first byte in memory is the lowest of a word on little-endian machines.
    constexpr bool little = std::endian::native == std::endian::little;
    auto first = [](uint64_t w) { return (little ? std::countr_zero(w) : std::countl_zero(w)) / 8; };
    if (low) return first(low);
    return high ? 8 + first(high) : 16;
}
}  // namespace

TCommaTable::TCommaTable(const char* fileName, int16_t side) : TTextTable(fileName, side) {
    fileType_ = 0x1002;
    static const uint8_t comma = ',';
    storeFieldDelimiter(&comma, 1);
    if (side == 0) {
        detectRecordDelimiter();
    } else {
        static const uint8_t crlf[2] = {kCR, kLF};
        storeRecordDelimiter(crlf, 2);
    }
}

void TCommaTable::detectRecordDelimiter() {
    TDataFile probe;
    if (probe.open(fileName_.c_str(), TDataFile::Mode::read) != 0) return;  // open reports it later
    size_t n = probe.read(recordBuffer_, kWindowSize);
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
        reportError("The specified file does not use a standard record delimiter.\n");
        recordDelimiterLength_ = 0;
    }
    probe.close();
    std::memset(recordBuffer_, 0, sizeof recordBuffer_);
}

void TCommaTable::setFieldDelimiter(const uint8_t*, int16_t) {}
void TCommaTable::setRecordDelimiter(const uint8_t*, int16_t) {}

int TCommaTable::findRecordDelimiterFrom(int from) {
    const int n = sampleLength_;
    const uint8_t* w = recordBuffer_;
    const bool haveRecord = recordDelimiterLength_ > 0, haveField = fieldDelimiterLength_ > 0;
    const uint8_t r0 = recordDelimiter_[0], f0 = fieldDelimiter_[0];
    bool pieceStart = true;
    for (int p = from; p < n;) {
        if (pieceStart && w[p] == kQuote) {
            // Step over the quoted text to just after its closing quote.
            ++p;
            for (;;) {
                const void* q = std::memchr(w + p, kQuote, size_t(n - p));
                if (!q) return -1;  // the closing quote lies beyond the bytes read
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
        const uint8_t b = w[p];
        if (haveRecord && b == r0 && isRecordDelimiterAt(p)) return p;
        if (haveField && b == f0 && isFieldDelimiterAt(p)) {
            p += fieldDelimiterLength_;
            pieceStart = true;
            continue;
        }
        ++p;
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
    scanPos_ = findFieldDelimiterFrom(p);
    return scanPos_ - fieldStart;
}

void TCommaTable::parseRecord() {
    scanPos_ = recordStart_;
    int used = 0;
    for (int i = 0; i < fieldCount(); ++i) {
        int start;
        const int length = nextField(start, i);
        const uint8_t* piece = recordBuffer_ + start;
        uint8_t* data = recordBuffer_ + start;
        int size = length;
        if (length > 0 && piece[0] == kQuote) {
            // Find the closing quote and whether the text can be shown in place.
            int close = -1;
            bool doubled = false;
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
            if (!doubled && (close < 0 || close == length - 1)) {
                data = recordBuffer_ + start + 1;
                size = close < 0 ? length - 1 : close - 1;
            } else {
                // Unquote into the value area: "" becomes ", bytes after the closing
                // quote follow as they are. The pieces are disjoint parts of one record,
                // so their copies together fit in the area.
                data = values_ + used;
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
            }
        }
        TTableField* f = fields_[size_t(i)];
        f->setLength(int16_t(std::min(size, 255)), 0);
        f->setData(data);
    }
}

bool TCommaTable::backwardSearchIsExact() const {
    return false;
}

int16_t TCommaTable::create() {
    // Bytes that make a text need quotes: CR, LF and the first bytes of both delimiters.
    const uint8_t triggers[4] = {kCR, kLF, fieldDelimiterLength_ > 0 ? fieldDelimiter_[0] : kCR,
                                 recordDelimiterLength_ > 0 ? recordDelimiter_[0] : kCR};
    for (int k = 0; k < 4; ++k) triggerLanes_[k] = TChunk{} + triggers[k];
    return TTextTable::create();
}

int TCommaTable::measureText(TTableField* field, const uint8_t*& text, bool& quote) const {
    text = field->valueBuffer();
    quote = false;
    if (!text) return 0;
    // Every number of every record comes here, so the terminator and the trigger bytes
    // are looked for together, sixteen bytes at a time: the 256-byte buffer is read in
    // whole chunks, and the text is the bytes before its first zero, at most 255.
    static_assert(TTableField::kValueBufferSize == 256);
    const TChunk lane0 = triggerLanes_[0], lane1 = triggerLanes_[1], lane2 = triggerLanes_[2],
                 lane3 = triggerLanes_[3];
    int length = 255;
    int firstTrigger = 256;
    for (int at = 0; at < 256; at += 16) {
        TChunk chunk;
        std::memcpy(&chunk, text + at, 16);
        if (firstTrigger == 256) {
            const int hit = firstMarked((chunk == lane0) | (chunk == lane1) | (chunk == lane2) |
                                        (chunk == lane3));
            if (hit < 16) firstTrigger = at + hit;
        }
        const int end = firstMarked(chunk == 0);
        if (end < 16) {
            length = at + end < 255 ? at + end : 255;
            break;
        }
    }
    quote = firstTrigger < length || (length > 0 && text[0] == kQuote);
    return length;
}

void TCommaTable::writeFieldText(TTableField* field) {
    const uint8_t* text;
    if (field->typeCode() != ftNumVar) {
        writeQuoted(text, fieldText(field, text));
        return;
    }
    bool quote;
    const int length = measureText(field, text, quote);
    if (quote)
        writeQuoted(text, length);
    else if (length > 0)
        file_.write(text, size_t(length));
}
