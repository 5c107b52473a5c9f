// Fuzz target for the layout scan of comma, tab and delimited text: wherever the scan straight from
// the file's bytes answers, its shapes are those of the scan that reads every record.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/field_shapes.h"
#include "drivers/text/comma_table.h"
#include "drivers/text/delimited_table.h"
#include "drivers/text/tab_table.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    silenceReports();
    if (size < 2) return 0;
    // Byte 0: the driver (bits 0-1: comma, tab, "ASCII Delimited"), whether the first line
    // names the fields (bit 2) and, for the delimited one, CR LF or LF line ends (bit 3);
    // byte 1: its field delimiter.
    const int kind = data[0] & 3;
    const bool names = data[0] & 4, crlf = data[0] & 8;
    const uint8_t delimiter = data[1];
    constexpr size_t kMaxFileBytes = 8 * 1024;
    static const std::string scratch = scratchPath("shapes.txt");
    if (!writeFile(scratch, data + 2, std::min(size - 2, kMaxFileBytes))) return 0;

    // Two tables of the file, as a run has: one scanned from its bytes, one read.
    auto open = [&]() -> std::unique_ptr<TTextTable> {
        std::unique_ptr<TTextTable> t;
        if (kind == 1) {
            t = std::make_unique<TTabTable>(scratch.c_str(), TSide::input);
        } else if (kind == 2) {
            t = std::make_unique<TDelimitedTable>(scratch.c_str(), TSide::input);
            static const uint8_t lineEnd[2] = {'\r', '\n'};
            t->setFieldDelimiter(&delimiter, 1);
            t->setRecordDelimiter(crlf ? lineEnd : lineEnd + 1, crlf ? 2 : 1);
        } else {
            t = std::make_unique<TCommaTable>(scratch.c_str(), TSide::input);
        }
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
