// Help file parsing: any text gives topics without overrunning, and every context
// lookup answers a topic or none.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tui/help_window.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    THelpFile f;
    f.parse(std::string(reinterpret_cast<const char*>(data), size));
    for (uint16_t ctx : {0, 1, 30, 150, 65535})
        if (const THelpTopic* t = f.topic(ctx)) (void)t->lines.size();
    return 0;
}
