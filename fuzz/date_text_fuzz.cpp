// Feeds arbitrary bytes through the date and time text parsers, the date and time
// formats and the date/time field codecs; none may crash or write past its buffer.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "types/date_time.h"
#include "types/date_value.h"
#include "types/field_types.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    // First bytes steer: a limit, a split point between the format and the text, a code.
    int limit = data[0];
    size_t split = size > 4 ? 4 + data[1] % (size - 3) : 4;
    int16_t code = int16_t(10 + data[2] % 16);
    int baseShift = data[3];
    const uint8_t* fmt = data + 4;
    size_t fmtLen = split - 4;
    const uint8_t* text = data + split;
    size_t textLen = size - split;

    // Exact-size heap copies so ASan sees any overrun.
    std::vector<char> format(fmt, fmt + fmtLen);
    format.push_back(0);
    std::vector<char> input(text, text + textLen);

    int y, d, m;
    parseDateText(input.data(), int(textLen), y, d, m);
    TTimeValue t = parseTimeText(input.data(), int(textLen));

    TDateValue source, dest(0, 1 + baseShift % 12, 1 + baseShift % 28, 1800 + baseShift);
    source.setMonthDayYear(m, d, y);
    dest.setDateFormat(format.data());
    std::vector<char> out(size_t(limit) + 1);
    dest.setMonthDayYear(m, d, y);
    dest.format(out.data(), limit);
    dest.setDayNumber(int32_t(uint32_t(y) * 977u + uint32_t(d)));
    dest.format(out.data(), limit);
    formatTime(t, format.data(), out.data(), limit);

    // Field codecs over a field exactly as long as the bytes given (variable codes get
    // their 255-byte value buffer).
    std::vector<uint8_t> field(255, 0);
    std::memcpy(field.data(), text, textLen < 255 ? textLen : 255);
    int len = int(textLen < 255 ? textLen : 255);
    int16_t fixed = fixedSize(code);
    if (fixed > 0 && len < fixed) return 0;
    decodeDate(code, field.data(), len, source, dest);
    std::vector<uint8_t> dst(size_t(fixed > 0 ? fixed : (isVariableTextType(code) ? 255 : len)));
    if (!dst.empty()) {
        encodeDate(code, dest, dst.data(), int(dst.size()));
        TTimeValue tv = decodeTime(code, field.data(), len);
        encodeTime(code, tv, format.data(), dst.data(), int(dst.size()));
    }
    source.rebase(1 + baseShift % 12, 1 + data[1] % 31, data[1] * 50);
    return 0;
}
