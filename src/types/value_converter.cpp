// The converter's settings, the table of paths by class pair, and the display
// conversion. The paths themselves live one file per source class (*_paths.cpp).
#include "types/value_converter.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "types/field_filter.h"
#include "types/field_types.h"
#include "types/text_transcoder.h"

namespace {

// Eight blanks, the source of the blank fill; paths never write into a source.
uint8_t kBlanks[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};

// The longest text a source may give: a variable-length text up to the longest text, a
// fixed one its length, anything else a short text of a number, date or time.
int32_t longestSourceText(const TValueSide& src) {
    if (valueClassOf(src.code) != TValueClass::string) return kMaxValueLength;
    return isVariableTextType(src.code) ? kMaxTextValueLength : src.length;
}

// Where recoded texts are built, shared by every converter of the thread: each value is
// recoded and written before the next, so one buffer serves them all. Room for the
// longest text at four bytes a character.
char* transcodeScratch(int32_t& capacity) {
    constexpr int32_t kSize = 4 * (kMaxTextValueLength + 1);
    static thread_local std::unique_ptr<char[]> buffer;
    if (!buffer) buffer = std::make_unique<char[]>(size_t(kSize));
    capacity = kSize;
    return buffer.get();
}

}  // namespace

namespace conversion_paths {
void clearDestination(TConverterState& s) {
    s.clearDestination();
}
}  // namespace conversion_paths

namespace {
// The empty text a blank source converts from.
uint8_t kEmptyText[1] = {0};
}  // namespace

using namespace conversion_paths;

namespace {
constexpr TConversionPath kNone = clearDestination;  // a pair without a conversion
}  // namespace

// clang-format off
const TConversionPath kConversionPaths[kValueClassCount][kValueClassCount] = {
    // from \ to        none   string                 date                 time                 logic                 numeric text                binary
    /* none */         {kNone, kNone,                 kNone,               kNone,               kNone,                kNone,                      kNone},
    /* string */       {kNone, stringToString,        stringToDate,        stringToTime,        stringToLogic,        stringToNumber<false>,      stringToNumber<true>},
    /* date */         {kNone, dateToString,          dateToDate,          kNone,               kNone,                dateToNumber<false>,        dateToNumber<true>},
    /* time */         {kNone, timeToString,          kNone,               timeToTime,          kNone,                timeToNumber<false>,        timeToNumber<true>},
    /* logic */        {kNone, logicToString,         kNone,               kNone,               logicToLogic,         logicToNumber<false>,       logicToNumber<true>},
    /* numeric text */ {kNone, numberToString<false>, numberToDate<false>, numberToTime<false>, numberToLogic<false>, numericTextToNumber<false>, numericTextToNumber<true>},
    /* binary */       {kNone, numberToString<true>,  numberToDate<true>,  numberToTime<true>,  numberToLogic<true>,  binaryToNumericText,        binaryToBinary},
};
// clang-format on

// Below a few pages the heap's zeroed bytes; above, pages of their own, which the system
// maps as they are first written.
constexpr size_t kOwnPagesFrom = 16 * 1024;

TValueConverter::TZeroedBytes::TZeroedBytes(size_t size) : size_(size) {
    void* p = size >= kOwnPagesFrom ? mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)
                                    : std::calloc(size, 1);
    if (p == MAP_FAILED || !p) throw std::bad_alloc();
    bytes_ = static_cast<uint8_t*>(p);
}

TValueConverter::TZeroedBytes::TZeroedBytes(TZeroedBytes&& other) noexcept : bytes_(other.bytes_), size_(other.size_) {
    other.bytes_ = nullptr;
    other.size_ = 0;
}

TValueConverter::TZeroedBytes& TValueConverter::TZeroedBytes::operator=(TZeroedBytes&& other) noexcept {
    if (this != &other) {
        this->~TZeroedBytes();
        bytes_ = other.bytes_;
        size_ = other.size_;
        other.bytes_ = nullptr;
        other.size_ = 0;
    }
    return *this;
}

TValueConverter::TZeroedBytes::~TZeroedBytes() {
    if (!bytes_) return;
    if (size_ >= kOwnPagesFrom)
        munmap(bytes_, size_);
    else
        std::free(bytes_);
    bytes_ = nullptr;
}

TValueConverter::TValueConverter() {
    s_.src.date = &sourceDate_;
    s_.dst.date = &destDate_;
}

namespace {

TConversionPath pathFor(int16_t sourceCode, int16_t destinationCode) {
    const TValueClass from = valueClassOf(sourceCode);
    // A string source counts every destination code up to 4 as string and 5-19 as date.
    TValueClass to = valueClassOf(destinationCode);
    if (from == TValueClass::string) {
        if (destinationCode <= 4)
            to = TValueClass::string;
        else if (destinationCode <= 19)
            to = TValueClass::date;
    }
    return kConversionPaths[int(from)][int(to)];
}

// A source without a value: the path from the empty text runs (so a Filter judges it as
// an empty value), then a destination that is not a text gets its empty form over the 0
// or the date that path wrote. A display shows nothing.
void convertBlank(TConverterState& s) {
    if (s.display) {
        s.text[0] = '\0';
        return;
    }
    const TValueSide real = s.src;
    s.src.address = kEmptyText;
    s.src.code = ftStrPadded;
    s.src.length = 0;
    s.src.decimals = 0;
    pathFor(ftStrPadded, s.dst.code)(s);
    s.src = real;
    if (s.dst.code > ftStrVar) s.writeEmpty();
}

}  // namespace

void TValueConverter::choosePath() {
    path_ = s_.sourceBlank && s_.src.code != ftNone ? convertBlank : pathFor(s_.src.code, s_.dst.code);
}

TValueConverter::~TValueConverter() = default;

void TValueConverter::enable() {
    enabled_ = 1;
    refreshStored();
}
void TValueConverter::disable() {
    enabled_ = 0;
    refreshStored();
}

void TValueConverter::refreshStored() {
    stored_ = kStoredNone;
    storedCandidate_ = kStoredNone;
    // A reader sets a text piece's source every record: a code no kind takes answers first.
    const int16_t code = s_.src.code;
    if (code != ftStrPadded && code != ftNumText && code != ftDateYmd && code != ftLogicYN && code != ftLogicTF) return;
    if (!storedAllowed_ || !enabled_ || s_.display || !s_.src.address || !s_.dst.address || s_.format[0] || s_.filter)
        return;
    if ((storedAllowed_ & kStoredPaddedText) && s_.src.code == ftStrPadded && s_.dst.code == ftStrVar &&
        (!s_.transcoder || s_.transcoder->keepsAscii()) && s_.src.length <= s_.dst.room)
        storedCandidate_ = s_.transcoder ? kStoredAsciiText : kStoredPaddedText;
    else if ((storedAllowed_ & kStoredPlainNumber) && s_.src.code == ftNumText && s_.dst.code == ftNumVar &&
             (s_.textMode & kTextSourceNumbers) && s_.src.length + 2 <= kMaxValueLength)
        storedCandidate_ = kStoredPlainNumber;
    else if ((storedAllowed_ & kStoredIsoDate) && s_.src.code == ftDateYmd && s_.src.length >= 8 &&
             s_.dst.code == ftDateVar && (s_.textMode & kTextIsoDates))
        storedCandidate_ = kStoredIsoDate;
    else if ((storedAllowed_ & kStoredLogic) && (s_.src.code == ftLogicYN || s_.src.code == ftLogicTF) &&
             s_.src.length >= 1 && s_.dst.code == ftStrVar)
        storedCandidate_ = kStoredLogic;
}

void TValueConverter::setSide(int side, uint8_t* address, int16_t code, int32_t length, int16_t decimals) {
    TValueSide& sd = sideOf(side);
    // A reader sets its source for every piece of a text record: what the buffers need
    // changes only with the code, or with a fixed field's length.
    const bool sameNeed = side == 0 && code == sd.code && (isVariableTextType(code) || length == sd.length);
    sd.address = address;
    sd.code = code;
    sd.length = capFieldLength(code, length);
    sd.decimals = decimals;
    if (side == 0) s_.sourceExact = false;  // until a text reader's piece says so
    choosePath();
    if (!sameNeed) fitBuffers();
    refreshStored();
}

void TValueConverter::keepDestinationText(bool keep) {
    keepsDestinationText_ = keep;
    if (keep) {
        fitBuffers();
        return;
    }
    if (s_.dst.address && s_.dst.address == destinationText_.get()) s_.dst.address = nullptr;
    destinationText_ = TZeroedBytes();
    destinationTextRoom_ = 0;
    s_.dst.room = kMaxValueLength - 1;
    s_.dst.textLength = 0;
    refreshStored();
}

void TValueConverter::fitBuffers() {
    const int32_t longest = longestSourceText(s_.src);
    if (keepsDestinationText_ && isVariableTextType(s_.dst.code)) {
        int32_t need = kMaxValueLength - 1;  // a date, time or number text
        if (s_.dst.code == ftStrVar) {
            // A recoded character may take up to four bytes.
            const int32_t text = s_.transcoder ? 4 * longest : longest;
            if (text > need) need = text < kMaxTextValueLength ? text : kMaxTextValueLength;
        }
        if (need > destinationTextRoom_) {
            // The terminator, a spare byte, and the sixteen-byte chunks writers read in.
            destinationText_ = TZeroedBytes(size_t(need) + 2 + 16);
            destinationTextRoom_ = need;
            s_.dst.textLength = 0;  // the new buffer holds the empty text
        }
        s_.dst.address = destinationText_.get();
        s_.dst.room = destinationTextRoom_;
    }
    // Outside a display, a string path copies its source into the text buffer only for a
    // Format, a Filter, or a Pascal or C string destination.
    const bool strings =
        valueClassOf(s_.src.code) == TValueClass::string && s_.dst.code >= ftStrPadded && s_.dst.code <= ftStrVar;
    if (strings && (s_.format[0] || s_.filter || s_.dst.code == ftStrPascal || s_.dst.code == ftStrC))
        reserveText(longest + 1);
    refreshStored();  // the destination's room and the recoding decide it too
}

void TValueConverter::reserveText(int32_t bytes) {
    if (bytes > kMaxTextValueLength + 2) bytes = kMaxTextValueLength + 2;
    if (bytes <= s_.textCapacity) return;
    textStore_ = TZeroedBytes(size_t(bytes));
    s_.text = reinterpret_cast<char*>(textStore_.get());
    s_.textCapacity = bytes;
}

void TValueConverter::setTranscoder(TTextTranscoder* transcoder) {
    s_.transcoder = transcoder;
    if (transcoder)
        s_.scratch = transcodeScratch(s_.scratchCapacity);
    else
        s_.scratch = nullptr, s_.scratchCapacity = 0;
    fitBuffers();
}

void TValueConverter::notePieceZero() {
    const int32_t n = s_.src.length;
    if (n > 0 && std::memchr(s_.src.address, 0, size_t(n))) s_.loss.note(TValueLossKind::nulInText);
}

void TValueConverter::putDestinationText(const char* text, int32_t n) {
    if (!s_.dst.address) return;
    if (n > s_.dst.room) n = s_.dst.room;
    if (n < 0) n = 0;
    if (n > 0) std::memmove(s_.dst.address, text, size_t(n));
    s_.dst.address[n] = 0;
    s_.dst.textLength = n;
}

void TValueConverter::setAddress(int side, uint8_t* address) {
    sideOf(side).address = address;
    refreshStored();
}

void TValueConverter::setType(int side, int16_t code) {
    const TTypeAttributes* row = typeAttributes(code);
    if (!row) return;
    TValueSide& sd = sideOf(side);
    sd.code = code;
    if (side == 0) s_.sourceExact = false;  // until a text reader's piece says so
    if (row->fixed) {
        sd.length = row->size;
        sd.decimals = 0;
    } else {
        sd.length = capFieldLength(code, sd.length);
    }
    choosePath();
    fitBuffers();
}

void TValueConverter::setLength(int side, int32_t length, int16_t decimals) {
    TValueSide& sd = sideOf(side);
    const TTypeAttributes* row = typeAttributes(sd.code);
    if (!row) return;
    if (row->fixed) {
        sd.length = row->size;
        sd.decimals = 0;
    } else {
        sd.length = capFieldLength(sd.code, length);
        sd.decimals = decimals;
    }
    fitBuffers();
}

void TValueConverter::clearSide(int side) {
    setSide(side, nullptr, 0, 0, 0);
}

void TValueConverter::setFormat(const char* text) {
    if (!text) text = "";
    const size_t n = strnlen(text, 31);
    std::memmove(s_.format, text, n);
    s_.format[n] = '\0';
    destDate_.setDateFormat(text);
    fitBuffers();
}

void TValueConverter::setFilter(const char* text) {
    filter_.reset();
    s_.filter = nullptr;
    if (!text || !*text) {
        filterText_[0] = '\0';
        refreshStored();
        return;
    }
    const size_t n = strnlen(text, 63);
    std::memmove(filterText_, text, n);
    filterText_[n] = '\0';
    filter_ = std::make_unique<TFieldFilter>(filterText_, TFieldFilter::classOfCode(s_.dst.code));
    s_.filter = filter_.get();
    fitBuffers();
}

void TValueConverter::dateBase(int side, int& month, int& day, int& year) const {
    (side == 0 ? sourceDate_ : destDate_).base(month, day, year);
}

void TValueConverter::setDateBase(int side, int month, int day, int year) {
    (side == 0 ? sourceDate_ : destDate_).rebase(month, day, year);
}

void TValueConverter::blankFill() {
    // Filled into the destination itself: the source goes right after.
    const uint8_t allowed = storedAllowed_;
    storedAllowed_ = 0;
    setSide(0, kBlanks, ftStrPadded, 8, 0);
    convert();
    clearSide(0);
    storedAllowed_ = allowed;
}

const char* TValueConverter::displayText(int side) {
    if (side != 0) finishStored();  // the output's value is shown from its destination
    // Everything a display changes is saved and put back, so a display can run between
    // two transfer conversions.
    const TValueSide saveSrc = s_.src, saveDst = s_.dst;
    const TFieldFilter* const saveFilter = s_.filter;
    const char saveFormat0 = s_.format[0];
    const int16_t saveVerdict = s_.verdict;
    const TConversionPath savePath = path_;
    const TStoredText saveStored = stored_;

    s_.filter = nullptr;
    s_.format[0] = '\0';
    s_.displaySide = int16_t(side == 0 ? 0 : 1);
    TValueSide& src = s_.src;
    TValueSide& dst = s_.dst;
    if (side == 0) {
        dst.length = src.length;
        dst.decimals = src.decimals;
    } else {
        src = dst;  // the output value, its date value included, is the source
    }
    dst.address = reinterpret_cast<uint8_t*>(s_.text);

    const TTypeAttributes* row = src.address ? typeAttributes(src.code) : nullptr;
    if (row) {
        if (src.code == ftPacked) dst.length = 2 * src.length;
        if (row->displayAdjust > 0) {
            dst.length = dst.length + row->displayAdjust;
        } else if (row->displayAdjust < 0) {
            if (side == 0)
                dst.length = dst.length + 1;
            else if (isVariableTextType(src.code))  // a fixed field has no terminator to look for
                src.length = boundedLength(src.address, src.room) + 1;
        }
        dst.code = row->displayCode;
        if (row->displayFixed) {
            dst.length = row->displayLength;
            dst.decimals = row->displayDecimals;
        }
        // A text is shown whole, anything else in the inline buffer. The text buffer grows
        // in steps, so showing record after record allocates only a few times.
        const int32_t most = valueClassOf(dst.code) == TValueClass::string ? kMaxTextValueLength + 1 : kMaxValueLength;
        if (dst.length > most) dst.length = most;
        if (dst.length < 0) dst.length = 0;
        if (dst.length + 1 > s_.textCapacity) reserveText(std::max(dst.length + 1, 2 * s_.textCapacity));
        dst.address = reinterpret_cast<uint8_t*>(s_.text);
        dst.room = s_.textCapacity - 2;

        s_.text[0] = '\0';
        choosePath();
        s_.display = true;
        convert();
        s_.display = false;
        // A date text fills its field; the text buffer ends after it.
        if (dst.code == ftDateText) s_.text[dst.length] = '\0';
    } else {
        s_.text[0] = '\0';  // no source, or a code with no display form
    }
    s_.text[s_.textCapacity - 1] = '\0';
    // A text record's piece is shown as it is, zero bytes and all (the string path copies
    // the whole piece); anything else ends at its terminator.
    const bool piece =
        row && side == 0 && s_.sourceExact && src.code == ftStrVar && valueClassOf(dst.code) == TValueClass::string;
    displayLength_ = piece ? std::min(src.length, s_.textCapacity - 1)
                           : boundedLength(reinterpret_cast<const uint8_t*>(s_.text), s_.textCapacity);

    s_.src = saveSrc;
    s_.dst = saveDst;
    s_.filter = saveFilter;
    s_.format[0] = saveFormat0;
    s_.verdict = saveVerdict;
    path_ = savePath;
    stored_ = saveStored;
    return s_.text;
}
