// Recodes arbitrary bytes between the code pages of every way the transcoder works;
// reading stays inside the value, writing inside the capacity, and what fits the room
// ends on a whole character of the target. The same bytes, as a ".cpg" file's text and as
// values of no declared code page, are named a code page without reading past them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "types/code_page.h"
#include "types/code_page_guess.h"
#include "types/text_transcoder.h"

namespace {

const char* const kPages[] = {"CP850", "CP1251", "CP437", "UTF-8", "GBK", "MAZOVIA"};
constexpr int kPageCount = int(sizeof kPages / sizeof kPages[0]);

// One transcoder per pair, prepared once: building the maps is the slow part.
TTextTranscoder& transcoder(int from, int to) {
    static std::unique_ptr<TTextTranscoder> made[kPageCount][kPageCount];
    std::unique_ptr<TTextTranscoder>& t = made[from][to];
    if (!t) {
        t = std::make_unique<TTextTranscoder>();
        std::string reason;
        if (!t->prepare(kPages[from], kPages[to], reason)) std::abort();
    }
    return *t;
}

// UTF-8 text is whole when no sequence is cut at its end.
bool endsWhole(const char* s, int n) {
    int i = n;
    int back = 0;
    while (i > 0 && (uint8_t(s[i - 1]) & 0xC0) == 0x80 && back < 4) --i, ++back;
    if (i == 0) return back == 0;
    const uint8_t lead = uint8_t(s[i - 1]);
    const int want = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    return back == want;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const int from = data[0] % kPageCount, to = data[1] % kPageCount, room = data[2];
    std::vector<uint8_t> value(data + 3, data + size);  // exact size: ASan sees any overrun
    if (value.size() > 255) value.resize(255);
    const std::string named = codePageOfCpgText(std::string(value.begin(), value.end()));
    if (!named.empty() && named.find('\0') != std::string::npos) std::abort();
    TCodePageGuess guess;
    guess.add(value.data(), value.size() / 2);
    guess.add(value.data() + value.size() / 2, value.size() - value.size() / 2);
    const std::string verdict = guess.verdict();
    if (guess.sawHighBytes() == verdict.empty()) std::abort();
    TTextTranscoder& t = transcoder(from, to);
    std::vector<char> out(4 * 256);
    int fit = -1;
    int32_t replaced = 0;
    const int n = t.run(value.data(), int(value.size()), out.data(), int(out.size()), room, fit, replaced);
    if (n < 0 || n > int(out.size()) || fit < 0 || fit > n || fit > room) std::abort();
    if (std::string(kPages[to]) == "UTF-8" && !endsWhole(out.data(), fit)) std::abort();
    return 0;
}
