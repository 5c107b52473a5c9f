// Conversions of logic sources (codes 30-39) into string, logic and number destinations.
#include "types/converter_paths.h"
#include "types/field_format.h"

namespace conversion_paths {

namespace {

// Y/N and T/F sources both accept Y, y, T and t as true: dBase logical fields hold either
// pair, and reading one pair as false would invert real data.
bool readSource(const TConverterState& s) {
    const uint8_t c = s.src.address[0];
    switch (s.src.code) {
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

// A blank or "?" in a Y/N or T/F field is no answer (dBase writes "?" for a logical never
// set): it stays empty in texts and logic fields rather than turning into false.
bool unknownSource(const TConverterState& s) {
    if (s.src.code != ftLogicYN && s.src.code != ftLogicTF) return false;
    const uint8_t c = s.src.address[0];
    return c == ' ' || c == '?' || c == 0;
}

}  // namespace

void logicToString(TConverterState& s) {
    if (unknownSource(s)) {
        if (s.dst.code == ftStrVar && !s.filter && !s.display) {
            s.dst.address[0] = 0;
            s.dst.textLength = 0;
            return;
        }
        s.text[0] = '\0';
        s.putText(s.text, 0);
        return;
    }
    const bool v = readSource(s);
    char c;
    switch (s.src.code) {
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
    if (s.dst.code == ftStrVar && !s.filter && !s.display) {
        s.dst.address[0] = uint8_t(c);
        s.dst.address[1] = 0;
        s.dst.textLength = 1;
        return;
    }
    s.text[0] = c;
    s.text[1] = '\0';
    s.putText(s.text, 1);
}

void logicToLogic(TConverterState& s) {
    if (unknownSource(s) && s.dst.code != ftLogicBin) {
        s.dst.address[0] = ' ';
        return;
    }
    s.putLogic(readSource(s));
}

template <bool Binary>
void logicToNumber(TConverterState& s) {
    s.putNumber(applyFormatArithmetic(s.format, readSource(s) ? 1.0 : 0.0), Binary);
}
template void logicToNumber<false>(TConverterState&);
template void logicToNumber<true>(TConverterState&);

}  // namespace conversion_paths
