// Fuzz target for the layout scan of comma and tab text: wherever the scan straight from
// the file's bytes answers, its shapes are those of the scan that reads every record.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/field_shapes.h"
#include "drivers/text/comma_table.h"
#include "drivers/text/tab_table.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    silenceReports();
    if (size < 1) return 0;
    // Byte 0: the driver (bit 0) and whether the first line names the fields (bit 1).
    const bool tab = data[0] & 1, names = data[0] & 2;
    constexpr size_t kMaxFileBytes = 8 * 1024;
    static const std::string scratch = scratchPath("shapes.txt");
    if (!writeFile(scratch, data + 1, std::min(size - 1, kMaxFileBytes))) return 0;

    // Two tables of the file, as a run has: one scanned from its bytes, one read.
    auto open = [&]() -> std::unique_ptr<TTextTable> {
        std::unique_ptr<TTextTable> t;
        if (tab)
            t = std::make_unique<TTabTable>(scratch.c_str(), TSide::input);
        else
            t = std::make_unique<TCommaTable>(scratch.c_str(), TSide::input);
        t->setNamesRow(names);
        if (t->open() != 0 || t->loadFieldsFromFile() != 0 || t->fieldCount() > 64) return nullptr;
        return t;
    };
    auto direct = open();
    if (!direct) return 0;
    std::vector<TFieldShape> fast;
    if (!scanFieldShapesDirect(*direct, fast)) return 0;
    auto reading = open();
    if (!reading || scanFieldShapes(*reading) != fast) std::abort();
    return 0;
}
