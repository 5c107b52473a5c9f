#include "types/value_converter.h"

#include <cstring>

#include "types/date_time.h"
#include "types/field_filter.h"
#include "types/field_format.h"
#include "types/field_types.h"
#include "types/number_text.h"
#include "types/numeric_codec.h"

// The converter dispatches on the pair (source class, destination class); every path
// works in the 256-byte text buffer, a double, the two date values, a time value or a
// truth value, and nothing on the way allocates.

namespace {

enum class Cls { none, string, date, time, logic, numText, binary };

Cls classOf(int16_t code) {
    if (code < 1) return Cls::none;
    if (code < 10) return Cls::string;
    if (code < 20) return Cls::date;
    if (code < 30) return Cls::time;
    if (code < 40) return Cls::logic;
    if (code < 50) return Cls::numText;
    return Cls::binary;
}

// The variable-length text codes live in a field's own 255-byte value buffer.
constexpr int kValueBuffer = 255;
bool isVarText(int16_t code) {
    return code == 4 || code == 13 || code == 25 || code == 41;
}

int boundedLength(const uint8_t* p, int max) {
    if (max <= 0) return 0;
    return int(strnlen(reinterpret_cast<const char*>(p), size_t(max)));
}

int integerWidth(int16_t code) {
    switch (code) {
        case 50:
        case 51:
            return 1;
        case 52:
        case 53:
            return 2;
        case 54:
            return 3;
        default:
            return 4;  // 55, 56
    }
}

bool isIntegerCode(int16_t code) {
    return code >= 50 && code <= 56;
}

// Eight blanks, the source of the blank fill; paths never write into a source.
uint8_t kBlanks[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};

}  // namespace

TValueConverter::TValueConverter() = default;

TValueConverter::~TValueConverter() {
    delete filter_;
}

void TValueConverter::enable() {
    enabled_ = 1;
}
void TValueConverter::disable() {
    enabled_ = 0;
}

static int16_t capLength(int16_t length) {
    if (length < 0) return 0;
    return length > 255 ? int16_t(255) : length;
}

void TValueConverter::setSide(int side, uint8_t* address, int16_t code, int16_t length,
                              int16_t decimals) {
    if (side == 0) {
        srcAddr_ = address;
        srcCode_ = code;
        srcLen_ = capLength(length);
        srcDec_ = decimals;
    } else {
        dstAddr_ = address;
        dstCode_ = code;
        dstLen_ = capLength(length);
        dstDec_ = decimals;
    }
}

void TValueConverter::setAddress(int side, uint8_t* address) {
    (side == 0 ? srcAddr_ : dstAddr_) = address;
}

void TValueConverter::setType(int side, int16_t code) {
    const TTypeAttributes* row = typeAttributes(code);
    if (!row) return;
    int16_t& c = side == 0 ? srcCode_ : dstCode_;
    c = code;
    if (row->fixed) {
        (side == 0 ? srcLen_ : dstLen_) = row->size;
        (side == 0 ? srcDec_ : dstDec_) = 0;
    }
}

void TValueConverter::setLength(int side, int16_t length, int16_t decimals) {
    const TTypeAttributes* row = typeAttributes(side == 0 ? srcCode_ : dstCode_);
    if (!row) return;
    int16_t& len = side == 0 ? srcLen_ : dstLen_;
    int16_t& dec = side == 0 ? srcDec_ : dstDec_;
    if (row->fixed) {
        len = row->size;
        dec = 0;
    } else {
        len = capLength(length);
        dec = decimals;
    }
}

void TValueConverter::clearSide(int side) {
    setSide(side, nullptr, 0, 0, 0);
}

void TValueConverter::setFormat(const char* text) {
    if (!text) text = "";
    const size_t n = strnlen(text, 31);
    std::memmove(format_, text, n);
    format_[n] = '\0';
    destDate_.setDateFormat(text);
}

void TValueConverter::setFilter(const char* text) {
    delete filter_;
    filter_ = nullptr;
    if (!text || !*text) {
        filterText_[0] = '\0';
        return;
    }
    const size_t n = strnlen(text, 63);
    std::memmove(filterText_, text, n);
    filterText_[n] = '\0';
    filter_ = new TFieldFilter(filterText_, TFieldFilter::classOfCode(dstCode_));
}

void TValueConverter::dateBase(int side, int& month, int& day, int& year) const {
    (side == 0 ? sourceDate_ : destDate_).base(month, day, year);
}

void TValueConverter::setDateBase(int side, int month, int day, int year) {
    (side == 0 ? sourceDate_ : destDate_).rebase(month, day, year);
}

void TValueConverter::blankFill() {
    setSide(0, kBlanks, ftStrPadded, 8, 0);
    convert();
    clearSide(0);
}

// ---------------------------------------------------------------------------------
// Conversion

void TValueConverter::run() {
    const Cls from = classOf(srcCode_);
    Cls to = classOf(dstCode_);
    if (from == Cls::string) {
        // A string source counts every code up to 4 as string and 5-19 as date.
        if (dstCode_ <= 4)
            to = Cls::string;
        else if (dstCode_ <= 19)
            to = Cls::date;
    }

    switch (from) {
        case Cls::string:
            switch (to) {
                case Cls::string:
                    return stringToString();
                case Cls::date:
                    return stringToDate();
                case Cls::time:
                    return stringToTime();
                case Cls::logic:
                    return stringToLogic();
                case Cls::numText:
                    return stringToNumber(false);
                case Cls::binary:
                    return stringToNumber(true);
                default:
                    break;
            }
            break;
        case Cls::date:
            switch (to) {
                case Cls::string:
                    return dateToString();
                case Cls::date:
                    return dateToDate();
                case Cls::numText:
                    return dateToNumber(false);
                case Cls::binary:
                    return dateToNumber(true);
                default:
                    break;
            }
            break;
        case Cls::time:
            switch (to) {
                case Cls::string:
                    return timeToString();
                case Cls::time:
                    return timeToTime();
                case Cls::numText:
                    return timeToNumber(false);
                case Cls::binary:
                    return timeToNumber(true);
                default:
                    break;
            }
            break;
        case Cls::logic:
            switch (to) {
                case Cls::string:
                    return logicToString();
                case Cls::logic:
                    return logicToLogic();
                case Cls::numText:
                    return logicToNumber(false);
                case Cls::binary:
                    return logicToNumber(true);
                default:
                    break;
            }
            break;
        case Cls::numText:
            switch (to) {
                case Cls::string:
                    return numberToString(applyFormatArithmetic(format_, numberFromNumericText()));
                case Cls::date:
                    return numericToDate(integerFromNumericText());
                case Cls::time:
                    return numericToTime(integerFromNumericText());
                case Cls::logic: {
                    const bool v = integerFromNumericText() != 0;
                    testLogic(v);
                    return writeLogic(v);
                }
                case Cls::numText:
                case Cls::binary: {
                    if (to == Cls::numText && reprintNumericText()) return;
                    const double x = applyFormatArithmetic(format_, numberFromNumericText());
                    testNumber(x);
                    if (to == Cls::numText) return writeNumericText(x, false);
                    return writeBinary(x);
                }
                default:
                    break;
            }
            break;
        case Cls::binary:
            switch (to) {
                case Cls::string:
                    return numberToString(applyFormatArithmetic(
                        format_, readNumber(srcCode_, srcAddr_, srcLen_, srcDec_)));
                case Cls::date:
                    return numericToDate(readInteger(srcCode_, srcAddr_, srcLen_, srcDec_));
                case Cls::time:
                    return numericToTime(readInteger(srcCode_, srcAddr_, srcLen_, srcDec_));
                case Cls::logic: {
                    const bool v = readInteger(srcCode_, srcAddr_, srcLen_, srcDec_) != 0;
                    testLogic(v);
                    return writeLogic(v);
                }
                case Cls::numText: {
                    const double x = applyFormatArithmetic(
                        format_, readNumber(srcCode_, srcAddr_, srcLen_, srcDec_));
                    testNumber(x);
                    return writeNumericText(x, displayFlag_ != 0);
                }
                case Cls::binary:
                    return binaryToBinary();
                default:
                    break;
            }
            break;
        default:
            break;
    }
    clearDestination();
}

void TValueConverter::clearDestination() {
    if (dstLen_ > 0)
        std::memset(dstAddr_, 0, size_t(dstLen_));
    else if (isVarText(dstCode_))
        dstAddr_[0] = 0;
}

// ---------------------------------------------------------------------------------
// Reading the source

// How many bytes of a text source may be read: the field length, or for a variable text
// up to its terminator (a length of 0 means the whole 255-byte value buffer).
int TValueConverter::sourceSpan() const {
    if (isVarText(srcCode_)) return boundedLength(srcAddr_, srcLen_ > 0 ? srcLen_ : kValueBuffer);
    return srcLen_;
}

// Copies the source text into the text buffer (string sources for the number and date
// paths, and numeric text sources): a Pascal string by its length byte, anything else up
// to the field length or a zero byte. Answers the text length.
int TValueConverter::copySourceText() {
    const uint8_t* p = srcAddr_;
    int n;
    if (srcCode_ == ftStrPascal) {
        n = p[0];
        if (n > srcLen_ - 1) n = srcLen_ > 0 ? srcLen_ - 1 : 0;
        std::memcpy(text_, p + 1, size_t(n));
        n = boundedLength(reinterpret_cast<const uint8_t*>(text_), n);
    } else {
        n = boundedLength(p, sourceSpan());
        std::memcpy(text_, p, size_t(n));
    }
    text_[n] = '\0';
    return n;
}

// The counted characters of a string source for the time and logic paths.
const uint8_t* TValueConverter::sourceTextStart() const {
    return srcCode_ == ftStrPascal ? srcAddr_ + 1 : srcAddr_;
}

int TValueConverter::sourceCount() const {
    switch (srcCode_) {
        case ftStrPascal: {
            int n = srcAddr_[0];
            return n > srcLen_ - 1 ? (srcLen_ > 0 ? srcLen_ - 1 : 0) : n;
        }
        case ftStrC:
            return boundedLength(srcAddr_, srcLen_);
        default:
            return sourceSpan();
    }
}

double TValueConverter::numberFromNumericText() {
    // Outside a display nothing reads the text buffer after the number is taken, so the
    // field's bytes (up to the same bound) are read in place rather than through a copy.
    if (!displayFlag_ && srcCode_ != ftStrPascal) {
        const int n = boundedLength(srcAddr_, sourceSpan());
        const char* p = reinterpret_cast<const char*>(srcAddr_);
        return number_text::readDecimal(p, p + n);
    }
    const int n = copySourceText();
    return number_text::readDecimal(text_, text_ + n);
}

// A Numeric String without a Format takes an everyday numeric text's digits as they
// stand, filled to the plain decimals: the text printing the number would give, without the
// number. false (nothing done) for any other case.
bool TValueConverter::reprintNumericText() {
    if (dstCode_ != ftNumVar || format_[0] || displayFlag_) return false;
    // No need to find a terminator first: a zero byte ends the number's text as any
    // character that cannot continue it does.
    const int n = sourceSpan();
    const char* p = reinterpret_cast<const char*>(srcAddr_);
    // The number itself is wanted only by a filter.
    double x = 0;
    if (number_text::reprintFixed(p, p + n, dstLen_ < 0 ? 0 : dstLen_, kPlainNumberDecimals,
                                  reinterpret_cast<char*>(dstAddr_), kValueBuffer, filter_ ? &x : nullptr) < 0)
        return false;
    testNumber(x);
    return true;
}

int32_t TValueConverter::integerFromNumericText() {
    const int n = copySourceText();
    return number_text::readInt32(text_, text_ + n);
}

// Y/N and T/F sources both accept Y, y, T and t as true: dBase logical fields hold either
// pair, and reading one pair as false would invert real data.
bool TValueConverter::readLogicSource() const {
    const uint8_t c = srcAddr_[0];
    switch (srcCode_) {
        case ftLogicYN:
        case ftLogicTF:
            return c == 'Y' || c == 'y' || c == 'T' || c == 't';
        case ftLogic10:
            return c == '1';
        case ftLogicBin:
            return c != 0;
        default:
            return false;
    }
}

// ---------------------------------------------------------------------------------
// Filter tests (none during a display: the filter is cleared for it)

void TValueConverter::testText(const char* text, int n) {
    if (filter_) filterVerdict_ = filter_->testText(text, n) ? 1 : 0;
}
void TValueConverter::testNumber(double x) {
    if (filter_) filterVerdict_ = filter_->testNumber(x) ? 1 : 0;
}
void TValueConverter::testLogic(bool x) {
    if (filter_) filterVerdict_ = filter_->testLogic(x) ? 1 : 0;
}
void TValueConverter::testDate(const TDateValue& d) {
    if (!filter_) return;
    int m, dd, y;
    d.monthDayYear(m, dd, y);
    filterVerdict_ = filter_->testDate(m, dd, y) ? 1 : 0;
}
void TValueConverter::testTime(const TTimeValue& t) {
    if (filter_) filterVerdict_ = filter_->testTime(t) ? 1 : 0;
}

// ---------------------------------------------------------------------------------
// Writing the destination

void TValueConverter::writeText(const char* text, int n) {
    // In a display the text already stands in the text buffer, which is the result.
    if (displayFlag_) return;
    uint8_t* d = dstAddr_;
    switch (dstCode_) {
        case ftStrPadded: {
            const int k = n < dstLen_ ? n : dstLen_;
            std::memmove(d, text, size_t(k));
            if (dstLen_ > k) std::memset(d + k, ' ', size_t(dstLen_ - k));
            break;
        }
        case ftStrPascal: {
            if (dstLen_ < 1) break;
            const int k = n < dstLen_ - 1 ? n : dstLen_ - 1;
            d[0] = uint8_t(k);
            std::memcpy(d + 1, text, size_t(k));
            break;
        }
        case ftStrC: {
            if (dstLen_ < 1) break;
            const int k = n < dstLen_ - 1 ? n : dstLen_ - 1;
            std::memmove(d, text, size_t(k));
            d[k] = 0;
            break;
        }
        case ftStrVar: {
            // Fixed-length texts arrive padded with blanks: eight at a time first.
            int k = n;
            static const char kEightBlanks[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
            while (k >= 8 && std::memcmp(text + k - 8, kEightBlanks, 8) == 0) k -= 8;
            while (k > 0 && text[k - 1] == ' ') --k;
            if (k > kValueBuffer - 1) k = kValueBuffer - 1;
            std::memmove(d, text, size_t(k));
            d[k] = 0;
            break;
        }
        default:
            break;
    }
}

void TValueConverter::writeNumericText(double x, bool trimForDisplay) {
    uint8_t* d = dstAddr_;
    if (dstCode_ == ftNumText) {
        char buf[720];
        int n = number_text::printFixed(buf, sizeof buf, x, dstLen_, dstDec_);
        if (n > dstLen_) {
            for (int i = 0; i < dstLen_; ++i)
                if (buf[i] >= '0' && buf[i] <= '9') buf[i] = '#';
        }
        const char* t = buf;
        if (trimForDisplay) {
            while (*t == ' ') ++t, --n;
        }
        // At most the field length, stopping after the terminator; the rest zero-filled.
        const int k = n + 1 < dstLen_ ? n + 1 : dstLen_;
        std::memcpy(d, t, size_t(k));
        if (k < dstLen_) std::memset(d + k, 0, size_t(dstLen_ - k));
        if (displayFlag_) text_[dstLen_] = '\0';
    } else if (dstCode_ == ftNumVar) {
        formatNumericPicture(format_, x, dstLen_, reinterpret_cast<char*>(d), kValueBuffer);
    }
}

void TValueConverter::writeBinary(double x) {
    writeNumber(dstCode_, x, dstAddr_, dstLen_, dstDec_);
}

void TValueConverter::writeLogic(bool v) {
    switch (dstCode_) {
        case ftLogicYN:
            dstAddr_[0] = v ? 'Y' : 'N';
            break;
        case ftLogic10:
            dstAddr_[0] = v ? '1' : '0';
            break;
        case ftLogicTF:
            dstAddr_[0] = v ? 'T' : 'F';
            break;
        case ftLogicBin:
            dstAddr_[0] = v ? 1 : 0;
            break;
        default:
            break;
    }
}

void TValueConverter::finishDate() {
    testDate(*dstDate_);
    encodeDate(dstCode_, *dstDate_, dstAddr_, dstLen_);
}

void TValueConverter::encodeTimeValue(const TTimeValue& t) {
    testTime(t);
    encodeTime(dstCode_, t, format_, dstAddr_, dstLen_);
}

double TValueConverter::numberFromTime(const TTimeValue& t) const {
    return double(int32_t(t.hours) * 3600 + int32_t(t.minutes) * 60 + int32_t(t.seconds));
}

// ---------------------------------------------------------------------------------
// String sources

void TValueConverter::stringToString() {
    const uint8_t* p = srcAddr_;
    int count;
    switch (srcCode_) {
        case ftStrPascal:
            count = p[0];
            if (count > srcLen_ - 1) count = srcLen_ > 0 ? srcLen_ - 1 : 0;
            ++p;
            break;
        case ftStrC:
            count = boundedLength(p, srcLen_ - 1);
            break;
        default:
            count = sourceSpan();
            break;
    }
    int n;
    if (format_[0]) {
        n = applyStringFormat(format_, reinterpret_cast<const char*>(p), count, text_,
                              sizeof text_);
        n = boundedLength(reinterpret_cast<const uint8_t*>(text_), n);
    } else {
        // A variable text's span already ends at its terminator.
        n = isVarText(srcCode_) ? count : boundedLength(p, count);
        // Every text field of a plain transfer to a variable or padded text: no filter
        // and no display read the text buffer, and those writes move (memmove) from
        // anywhere, so the source goes straight to the destination.
        if (!filter_ && !displayFlag_ && (dstCode_ == ftStrVar || dstCode_ == ftStrPadded)) {
            writeText(reinterpret_cast<const char*>(p), n);
            return;
        }
        std::memcpy(text_, p, size_t(n));
        text_[n] = '\0';
    }
    testText(text_, n);
    writeText(text_, n);
}

void TValueConverter::stringToNumber(bool binary) {
    const int n = copySourceText();
    // Cleaning keeps digits and points, and one leading minus: "$1,234.50-" is 1234.50.
    char clean[256];
    int k = 0;
    bool started = false;
    for (int i = 0; i < n; ++i) {
        const char c = text_[i];
        if ((c >= '0' && c <= '9') || c == '.') {
            clean[k++] = c;
            started = true;
        } else if (c == '-' && !started) {
            clean[k++] = c;
            started = true;
        }
    }
    const double x = applyFormatArithmetic(format_, number_text::readDecimal(clean, clean + k));
    testNumber(x);
    if (binary)
        writeBinary(x);  // as a double source (code 60) into the binary code
    else
        writeNumericText(x, false);
}

void TValueConverter::stringToDate() {
    const int n = copySourceText();
    int y = 1900, d = 1, m = 1;
    parseDateText(text_, n, y, d, m);
    srcDate_->setMonthDayYear(m, d, y);
    dstDate_->setMonthDayYear(m, d, y);
    finishDate();
}

void TValueConverter::stringToTime() {
    const TTimeValue t =
        parseTimeText(reinterpret_cast<const char*>(sourceTextStart()), sourceCount());
    encodeTimeValue(t);
}

void TValueConverter::stringToLogic() {
    const uint8_t* p = sourceTextStart();
    const int n = sourceCount();
    bool v = true;  // an empty or blank text is true
    for (int i = 0; i < n; ++i) {
        const uint8_t c = p[i];
        if (c == 'F' || c == 'f' || c == 'N' || c == 'n' || c == '0') {
            v = false;
            break;
        }
    }
    testLogic(v);
    writeLogic(v);
}

// ---------------------------------------------------------------------------------
// Date sources

void TValueConverter::dateToString() {
    // Date text sources (10, 13) are read through the date text parser.
    decodeDate(srcCode_, srcAddr_, sourceSpan(), *srcDate_, *dstDate_);
    const int n = dstDate_->format(text_, sizeof text_);
    testText(text_, n);
    writeText(text_, n);
}

void TValueConverter::dateToNumber(bool binary) {
    decodeDate(srcCode_, srcAddr_, sourceSpan(), *srcDate_, *dstDate_);
    // Numbers take the day count from the destination's base; binary numbers from the source's.
    const double x = applyFormatArithmetic(
        format_, double(binary ? srcDate_->dayNumber() : dstDate_->dayNumber()));
    testNumber(x);
    if (binary)
        writeBinary(x);
    else
        writeNumericText(x, false);
}

void TValueConverter::dateToDate() {
    if (displayFlag_) {
        // The input side is decoded first; the output side shows the destination date
        // value as the last conversion left it.
        if (displaySide_ == 0) decodeDate(srcCode_, srcAddr_, sourceSpan(), *srcDate_, *dstDate_);
        srcDate_->format(text_, sizeof text_);
        return;
    }
    if (srcCode_ == ftDateYmd && dstCode_ == ftDateVar && !filter_ && !dstDate_->dateFormat()[0] &&
        reprintYmdDate())
        return;
    int bm, bd, by, dm, dd, dy;
    srcDate_->base(bm, bd, by);
    dstDate_->base(dm, dd, dy);
    // Day numbers copied between different date bases would change the date: those go
    // through the date values instead.
    const bool sameBase = bm == dm && bd == dd && by == dy;
    if (srcCode_ == dstCode_ && (sameBase || (srcCode_ != ftDateLong && srcCode_ != ftDateInt))) {
        // Same encoding: copy the field. Text codes stop after their zero byte and zero-fill
        // the rest; the copy never runs past either field.
        const bool text = srcCode_ == ftDateText || srcCode_ == ftDateYmd || srcCode_ == ftDateVar;
        int span = isVarText(srcCode_) ? kValueBuffer : srcLen_;
        const int room = isVarText(dstCode_) ? kValueBuffer : dstLen_;
        if (span > room) span = room;
        if (text) {
            int k = boundedLength(srcAddr_, span);
            if (k < span) ++k;  // the terminator
            std::memcpy(dstAddr_, srcAddr_, size_t(k));
            if (k < span) std::memset(dstAddr_ + k, 0, size_t(span - k));
        } else if (span > 0) {
            std::memcpy(dstAddr_, srcAddr_, size_t(span));
        }
        // A copied date still answers to the field's filter.
        if (filter_) {
            decodeDate(srcCode_, srcAddr_, sourceSpan(), *srcDate_, *dstDate_);
            testDate(*srcDate_);
        }
        return;
    }
    decodeDate(srcCode_, srcAddr_, sourceSpan(), *srcDate_, *dstDate_);
    finishDate();
}

// An eight-digit year-month-day text of a real month and day, into a variable date text
// without a Format: the default form "MM/DD/YY" is those digits in another order. Both
// date values are left as decoding and encoding would leave them. false (nothing done)
// for any other text.
bool TValueConverter::reprintYmdDate() {
    const uint8_t* s = srcAddr_;
    if (srcLen_ < 8) return false;
    // All eight bytes digits, at once: each high half 3, and each low half at most 9
    // (adding 6 to a larger one carries into its high half).
    uint64_t w;
    std::memcpy(&w, s, 8);
    constexpr uint64_t kHigh = 0xF0F0F0F0F0F0F0F0ULL, kThrees = 0x3030303030303030ULL, kSixes = 0x0606060606060606ULL;
    if ((w & kHigh) != kThrees || ((w + kSixes) & kHigh) != kThrees) return false;
    const int m = (s[4] - '0') * 10 + (s[5] - '0'), d = (s[6] - '0') * 10 + (s[7] - '0');
    // A month or day out of range leaves the date value's own in place, which the
    // general path then writes.
    if (m > 12 || d > 31) return false;
    const int y = (s[0] - '0') * 1000 + (s[1] - '0') * 100 + (s[2] - '0') * 10 + (s[3] - '0');
    srcDate_->setMonthDayYear(m, d, y);
    dstDate_->setMonthDayYear(m, d, y);
    uint8_t* o = dstAddr_;
    o[0] = s[4], o[1] = s[5], o[2] = '/', o[3] = s[6], o[4] = s[7], o[5] = '/', o[6] = s[2], o[7] = s[3];
    o[8] = 0;
    return true;
}

// ---------------------------------------------------------------------------------
// Time sources

void TValueConverter::timeToString() {
    if (displayFlag_ && (srcCode_ == ftTimeText || srcCode_ == ftTimeVar)) {
        // A time text is shown as it stands.
        const int n = boundedLength(srcAddr_, srcCode_ == ftTimeText ? srcLen_ : kValueBuffer);
        std::memcpy(text_, srcAddr_, size_t(n));
        text_[n] = '\0';
        return;
    }
    const TTimeValue t = decodeTime(srcCode_, srcAddr_, sourceSpan());
    const int n = formatTime(t, format_, text_, sizeof text_);
    testText(text_, n);
    writeText(text_, n);
}

void TValueConverter::timeToNumber(bool binary) {
    const TTimeValue t = decodeTime(srcCode_, srcAddr_, sourceSpan());
    const double x = applyFormatArithmetic(format_, numberFromTime(t));
    testNumber(x);
    if (binary)
        writeBinary(x);
    else
        writeNumericText(x, false);
}

void TValueConverter::timeToTime() {
    encodeTimeValue(decodeTime(srcCode_, srcAddr_, sourceSpan()));
}

// ---------------------------------------------------------------------------------
// Logic sources

void TValueConverter::logicToString() {
    const bool v = readLogicSource();
    char c;
    switch (srcCode_) {
        case ftLogicYN:
            c = v ? 'Y' : 'N';
            break;
        case ftLogic10:
            c = v ? '1' : '0';
            break;
        default:
            c = v ? 'T' : 'F';
            break;
    }
    // Into a variable text, with nothing to test or show: the letter and its terminator.
    if (dstCode_ == ftStrVar && !filter_ && !displayFlag_) {
        dstAddr_[0] = uint8_t(c);
        dstAddr_[1] = 0;
        return;
    }
    text_[0] = c;
    text_[1] = '\0';
    testText(text_, 1);
    writeText(text_, 1);
}

void TValueConverter::logicToNumber(bool binary) {
    const double x = applyFormatArithmetic(format_, readLogicSource() ? 1.0 : 0.0);
    testNumber(x);
    if (binary)
        writeBinary(x);
    else
        writeNumericText(x, false);
}

void TValueConverter::logicToLogic() {
    const bool v = readLogicSource();
    testLogic(v);
    writeLogic(v);
}

// ---------------------------------------------------------------------------------
// Numeric text and binary sources

void TValueConverter::numberToString(double x) {
    int width = dstLen_;
    if (dstCode_ == ftStrPascal || dstCode_ == ftStrC) --width;
    if (width < 0) width = 0;
    const int n = formatNumericPicture(format_, x, width, text_, sizeof text_);
    testText(text_, n);
    writeText(text_, n);
}

void TValueConverter::numericToDate(int32_t n) {
    // A day number of 0 or less is not stored: the date value keeps what it held.
    if (n > 0) dstDate_->setDayNumber(n);
    finishDate();
}

void TValueConverter::numericToTime(int32_t seconds) {
    // Seconds since midnight, split as a code 24 field is.
    uint8_t bytes[4];
    putU32(bytes, uint32_t(seconds));
    encodeTimeValue(decodeTime(ftTimeLong, bytes, 4));
}

void TValueConverter::binaryToBinary() {
    const uint8_t* s = srcAddr_;
    uint8_t* d = dstAddr_;
    if (isIntegerCode(srcCode_) && isIntegerCode(dstCode_)) {
        // Bits move directly: sign- or zero-extended by the source, low bytes kept.
        const uint32_t bits = uint32_t(readInteger(srcCode_, s, srcLen_, srcDec_));
        const int w = integerWidth(dstCode_);
        for (int i = 0; i < w; ++i) d[i] = uint8_t(bits >> (8 * i));
    } else if (srcCode_ == ftLongDouble && dstCode_ == ftLongDouble) {
        std::memmove(d, s, 10);  // the extended value itself, not through a double
    } else {
        writeNumber(dstCode_, readNumber(srcCode_, s, srcLen_, srcDec_), d, dstLen_, dstDec_);
    }
    testNumber(readNumber(srcCode_, s, srcLen_, srcDec_));
}

// ---------------------------------------------------------------------------------
// Display conversion

const char* TValueConverter::displayText(int side) {
    // Everything a display changes is saved and put back, so a display can run between
    // two transfer conversions.
    uint8_t* const saveSrcAddr = srcAddr_;
    uint8_t* const saveDstAddr = dstAddr_;
    const int16_t saveSrcCode = srcCode_, saveDstCode = dstCode_;
    const int16_t saveSrcLen = srcLen_, saveDstLen = dstLen_;
    const int16_t saveSrcDec = srcDec_, saveDstDec = dstDec_;
    TDateValue* const saveSrcDate = srcDate_;
    TDateValue* const saveDstDate = dstDate_;
    TFieldFilter* const saveFilter = filter_;
    const char saveFormat0 = format_[0];
    const int16_t saveVerdict = filterVerdict_;

    filter_ = nullptr;
    format_[0] = '\0';
    displaySide_ = int16_t(side == 0 ? 0 : 1);
    uint8_t* const buffer = reinterpret_cast<uint8_t*>(text_);

    if (side == 0) {
        dstAddr_ = buffer;
        dstLen_ = srcLen_;
        dstDec_ = srcDec_;
    } else {
        srcAddr_ = dstAddr_;
        srcCode_ = dstCode_;
        srcLen_ = dstLen_;
        srcDec_ = dstDec_;
        srcDate_ = dstDate_;
        dstAddr_ = buffer;
    }

    const TTypeAttributes* row = srcAddr_ ? typeAttributes(srcCode_) : nullptr;
    if (row) {
        if (srcCode_ == ftPacked) dstLen_ = int16_t(2 * srcLen_);
        if (row->displayAdjust > 0) {
            dstLen_ = int16_t(dstLen_ + row->displayAdjust);
        } else if (row->displayAdjust < 0) {
            if (side == 0)
                dstLen_ = int16_t(dstLen_ + 1);
            else if (isVarText(srcCode_))  // a fixed field has no terminator to look for
                srcLen_ = int16_t(boundedLength(srcAddr_, kValueBuffer - 1) + 1);
        }
        dstCode_ = row->displayCode;
        if (row->displayFixed) {
            dstLen_ = row->displayLength;
            dstDec_ = row->displayDecimals;
        }
        // The text buffer holds 255 characters and a terminator.
        if (dstLen_ > 255) dstLen_ = 255;
        if (dstLen_ < 0) dstLen_ = 0;

        text_[0] = '\0';
        displayFlag_ = 1;
        convert();
        displayFlag_ = 0;
    } else {
        text_[0] = '\0';  // no source, or a code with no display form
    }
    text_[sizeof text_ - 1] = '\0';

    srcAddr_ = saveSrcAddr;
    dstAddr_ = saveDstAddr;
    srcCode_ = saveSrcCode;
    dstCode_ = saveDstCode;
    srcLen_ = saveSrcLen;
    dstLen_ = saveDstLen;
    srcDec_ = saveSrcDec;
    dstDec_ = saveDstDec;
    srcDate_ = saveSrcDate;
    dstDate_ = saveDstDate;
    filter_ = saveFilter;
    format_[0] = saveFormat0;
    filterVerdict_ = saveVerdict;
    return text_;
}
