// Fuzz target for the layout text reader (korvane convert --fields): any text reads or is
// refused with a message, for each type list; what reads is written back as text that
// reads to the same items.
#include <cstdint>
#include <string>
#include <vector>

#include "core/layout_text.h"
#include "core/type_lists.h"
#include "drivers/btrieve/btrieve_format.h"
#include "drivers/fixed/fixed_formats.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte picks the list: fixed-length, binary or Btrieve.
    static const TFileFormat* const lists[] = {&kAsciiFixedFormat, &kBinaryFormat, &kBtrieveFormat};
    const TTypeListEntry* list = lists[data[0] % 3]->types();
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    std::vector<TLayoutItem> items;
    std::string error;
    if (!parseLayoutText(text, list, items, error)) {
        if (error.empty() || !items.empty()) __builtin_trap();
        return 0;
    }
    const std::string written = layoutText(items, list);
    std::vector<TLayoutItem> again;
    if (!parseLayoutText(written, list, again, error) || again.size() != items.size()) __builtin_trap();
    for (size_t i = 0; i < items.size(); ++i) {
        const TLayoutItem &a = items[i], &b = again[i];
        if (a.name != b.name || a.code != b.code || a.length != b.length || a.decimals != b.decimals ||
            a.baseMonth != b.baseMonth || a.baseDay != b.baseDay || a.baseYear != b.baseYear)
            __builtin_trap();
    }
    return 0;
}
