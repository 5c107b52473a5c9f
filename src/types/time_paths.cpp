// Conversions of time sources (codes 20-29) into string, time and number destinations.
#include "types/converter_paths.h"
#include "types/field_format.h"

namespace conversion_paths {

namespace {

TTimeValue decodeSource(const TConverterState& s) {
    return decodeTime(s.src.code, s.src.address, s.sourceSpan());
}

}  // namespace

void timeToString(TConverterState& s) {
    const int16_t code = s.src.code;
    if (s.display && (code == ftTimeText || code == ftTimeVar)) {
        // A time text is shown as it stands.
        const int n = boundedLength(s.src.address, code == ftTimeText ? s.src.length : kMaxValueLength);
        std::memcpy(s.text, s.src.address, size_t(n));
        s.text[n] = '\0';
        return;
    }
    const int n = formatTime(decodeSource(s), s.format, s.text, kValueBufferSize);
    s.putText(s.text, n);
}

void timeToTime(TConverterState& s) {
    // A time text of blanks is no time: empty in a text output of the mode for modern tools.
    if ((s.textMode & kTextEmptyBlanks) && s.dst.code == ftTimeVar && !s.format[0] && !s.display &&
        (s.src.code == ftTimeText || s.src.code == ftTimeVar) && isBlankText(s.src.address, s.sourceSpan())) {
        s.dst.address[0] = 0;
        return;
    }
    s.encodeTimeValue(decodeSource(s));
}

template <bool Binary>
void timeToNumber(TConverterState& s) {
    const TTimeValue t = decodeSource(s);
    const double seconds = double(int32_t(t.hours) * 3600 + int32_t(t.minutes) * 60 + int32_t(t.seconds));
    s.putNumber(applyFormatArithmetic(s.format, seconds), Binary);
}
template void timeToNumber<false>(TConverterState&);
template void timeToNumber<true>(TConverterState&);

}  // namespace conversion_paths
