// The steps every conversion path shares: reading a text source, filter tests and the
// writers of each destination class. Nothing here allocates.
#include "types/converter_state.h"

#include "types/field_format.h"
#include "types/number_text.h"
#include "types/numeric_codec.h"

// Copies the source text into the text buffer (string sources for the number and date
// paths, and numeric text sources): a Pascal string by its length byte, anything else up
// to the field length or a zero byte, at most what the text buffer holds (a number or a
// date is read from its first kMaxValueLength bytes). Answers the text length.
int TConverterState::copySourceText() {
    const uint8_t* p = src.address;
    int n;
    if (src.code == ftStrPascal) {
        n = p[0];
        if (n > src.length - 1) n = src.length > 0 ? src.length - 1 : 0;
        if (n > textCapacity - 1) n = textCapacity - 1;
        std::memcpy(text, p + 1, size_t(n));
        n = boundedLength(reinterpret_cast<const uint8_t*>(text), n);
    } else {
        // A variable text's span already ends at its first zero byte.
        const bool variable = isVariableTextType(src.code);
        int span = variable ? sourceSpan() : src.length;
        if (span > textCapacity - 1) span = textCapacity - 1;
        n = variable ? span : boundedLength(p, span);
        std::memcpy(text, p, size_t(n));
        // A number, date or time is read up to a zero byte; one inside a text record's
        // piece cuts the value there, which is counted.
        if (sourceExact && src.code == ftStrVar && n < src.length && n < textCapacity - 1 && !display)
            loss.note(TValueLossKind::nulInText);
    }
    text[n] = '\0';
    return n;
}

int TConverterState::sourceCount() const {
    switch (src.code) {
        case ftStrPascal: {
            int n = src.address[0];
            return n > src.length - 1 ? (src.length > 0 ? src.length - 1 : 0) : n;
        }
        case ftStrC:
            return boundedLength(src.address, src.length);
        default:
            return sourceSpan();
    }
}

void TConverterState::testDateValue(const TDateValue& d) {
    int m, dd, y;
    d.monthDayYear(m, dd, y);
    verdict = filter->testDate(m, dd, y) ? 1 : 0;
}

void TConverterState::noteCut(const char* t, int n, int room) {
    if (room < 0) room = 0;
    int full = n;
    while (full > room && t[full - 1] == ' ') --full;
    if (full > room) loss.noteCut(full, room, sourceCut);
}

void TConverterState::writeText(const char* t, int n) {
    // In a display the text already stands in the text buffer, which is the result.
    if (display) return;
    uint8_t* d = dst.address;
    const int len = dst.length;
    switch (dst.code) {
        case ftStrPadded: {
            const int k = n < len ? n : len;
            if (n > len) noteCut(t, n, len);
            std::memmove(d, t, size_t(k));
            if (len > k) std::memset(d + k, ' ', size_t(len - k));
            break;
        }
        case ftStrPascal: {
            if (len < 1) break;
            const int most = len - 1 < 255 ? len - 1 : 255;  // what its length byte counts
            const int k = n < most ? n : most;
            if (n > k) noteCut(t, n, k);
            d[0] = uint8_t(k);
            std::memcpy(d + 1, t, size_t(k));
            break;
        }
        case ftStrC: {
            if (len < 1) break;
            int k = n < len - 1 ? n : len - 1;
            if (n > k) noteCut(t, n, k);
            // Its terminator ends it: a text record's zero byte cuts the text there.
            if (sourceExact) {
                const void* zero = std::memchr(t, 0, size_t(k));
                if (zero) {
                    loss.note(TValueLossKind::nulInText);
                    k = int(static_cast<const char*>(zero) - t);
                }
            }
            std::memmove(d, t, size_t(k));
            d[k] = 0;
            break;
        }
        case ftStrVar: {
            // Fixed-length texts arrive padded with blanks: eight at a time first.
            int k = n;
            static const char kEightBlanks[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
            while (k >= 8 && std::memcmp(t + k - 8, kEightBlanks, 8) == 0) k -= 8;
            while (k > 0 && t[k - 1] == ' ') --k;
            if (k > dst.room) {
                loss.noteCut(k, dst.room, sourceCut);
                k = dst.room;
            }
            std::memmove(d, t, size_t(k));
            d[k] = 0;
            dst.textLength = k;
            break;
        }
        default:
            break;
    }
}

int TConverterState::textRoom() const {
    switch (dst.code) {
        case ftStrPadded:
            return dst.length;
        case ftStrPascal:
            return dst.length > 256 ? 255 : (dst.length > 0 ? dst.length - 1 : 0);
        case ftStrC:
            return dst.length > 0 ? dst.length - 1 : 0;
        default:
            return dst.room;
    }
}

void TConverterState::writeNumericText(double x, bool trimForDisplay) {
    uint8_t* d = dst.address;
    const int len = dst.length;
    if (dst.code == ftNumText) {
        char buf[720];
        putNumericText(buf, number_text::printFixed(buf, sizeof buf, x, len, dst.decimals), trimForDisplay);
    } else if (dst.code == ftNumVar) {
        formatNumericPicture(format, x, len, reinterpret_cast<char*>(d), kMaxValueLength);
    }
}

void TConverterState::putNumericText(char* buf, int n, bool trimForDisplay) {
    uint8_t* d = dst.address;
    const int len = dst.length;
    if (n > len && display && n < textCapacity) {
        // A display shows every value whole, however narrow its field.
        const char* t = buf;
        while (*t == ' ') ++t, --n;
        std::memcpy(text, t, size_t(n));
        text[n] = '\0';
        return;
    }
    if (n > len) {
        loss.note(TValueLossKind::tooWide);
        for (int i = 0; i < len; ++i)
            if (buf[i] >= '0' && buf[i] <= '9') buf[i] = '#';
    }
    const char* t = buf;
    if (trimForDisplay) {
        while (*t == ' ') ++t, --n;
    }
    // At most the field length, stopping after the terminator; the rest zero-filled.
    const int k = n + 1 < len ? n + 1 : len;
    std::memcpy(d, t, size_t(k));
    if (k < len) std::memset(d + k, 0, size_t(len - k));
    if (display) text[len] = '\0';
}

void TConverterState::writeBinary(double x) {
    // Only integers, currency and packed can fail to hold a value; floats round.
    const bool bounded = dst.code <= ftUInt32 || dst.code >= ftCurrency;
    if (bounded && !display && !numberFits(dst.code, x, dst.length, dst.decimals))
        loss.note(TValueLossKind::outOfRange);
    writeNumber(dst.code, x, dst.address, dst.length, dst.decimals);
}

void TConverterState::writeLogic(bool v) {
    switch (dst.code) {
        case ftLogicYN:
            dst.address[0] = v ? 'Y' : 'N';
            break;
        case ftLogic10:
            dst.address[0] = v ? '1' : '0';
            break;
        case ftLogicTF:
            dst.address[0] = v ? 'T' : 'F';
            break;
        case ftLogicBin:
            dst.address[0] = v ? 1 : 0;
            break;
        default:
            break;
    }
}

void TConverterState::clearDestination() {
    // A variable text's buffer may be shorter than its field's length.
    int n = dst.length;
    if (isVariableTextType(dst.code) && n > dst.room + 1) n = dst.room + 1;
    if (n > 0)
        std::memset(dst.address, 0, size_t(n));
    else if (isVariableTextType(dst.code))
        dst.address[0] = 0;
    dst.textLength = 0;
}

void TConverterState::writeEmpty() {
    uint8_t* d = dst.address;
    if (isVariableTextType(dst.code)) {
        d[0] = 0;
        dst.textLength = 0;
        return;
    }
    if (dst.length <= 0) return;
    switch (dst.code) {
        case ftStrPadded:
        case ftDateText:
        case ftDateYmd:
        case ftTimeText:
        case ftLogicYN:
        case ftLogic10:
        case ftLogicTF:
        case ftNumText:
            std::memset(d, ' ', size_t(dst.length));
            break;
        default:
            std::memset(d, 0, size_t(dst.length));
            break;
    }
}
