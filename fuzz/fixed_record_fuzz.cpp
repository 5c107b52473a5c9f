// Fuzz target for the fixed-length and binary record readers: any layout (types, lengths,
// decimals, header length) over any file bytes must read forward and back to the same
// records, show every value without reading outside the record, and never crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/table_field.h"
#include "core/type_lists.h"
#include "drivers/fixed/fixed_record_table.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    silenceReports();
    // Byte 0: the driver, the field count (1 to 8) and how often the fields repeat (1,
    // or up to 301 times for records up to and past the 64 KiB record buffer); byte 1:
    // the header length; then three bytes a field (type list entry, length, decimals);
    // the rest is the file.
    if (size < 2) return 0;
    const bool binary = data[0] & 1;
    const int fields = 1 + (data[0] >> 1) % 8;
    const int repeats = 1 + (data[0] >> 4) * 20;
    const size_t layout = 2 + size_t(fields) * 3;
    if (size < layout) return 0;
    static const std::string scratch = scratchPath("fixed.bin");
    if (!writeFile(scratch, data + layout, size - layout)) return 0;

    std::unique_ptr<TFixedRecordTable> table;
    if (binary)
        table = std::make_unique<TBinaryTable>(scratch.c_str(), 0);
    else
        table = std::make_unique<TAsciiFixedTable>(scratch.c_str(), 0);
    const TTypeListEntry* types = table->typeList();
    const int typeCount = typeListCount(types);
    for (int r = 0; r < repeats; ++r) {
        for (int i = 0; i < fields; ++i) {
            const uint8_t* f = data + 2 + 3 * i;
            const TTypeListEntry& type = types[f[0] % typeCount];
            table->addField("F", type.code, int16_t(f[1]), int16_t(f[2] % 20), nullptr);
        }
    }
    if (table->recordLength() > TTable::kRecordBufferSize) std::abort();
    table->setHeaderLength(data[1]);
    if (table->open() != 0) return 0;
    const uint8_t* begin = table->recordBuffer();
    const uint8_t* end = begin + TTable::kRecordBufferSize;
    for (int i = 0; i < table->fieldCount(); ++i) {
        const TTableField* f = table->field(i);
        if (f->data() && (f->data() < begin || f->data() + f->length() > end)) std::abort();
    }

    std::vector<uint64_t> forward;
    constexpr size_t kMaxRecords = 32;
    for (int r = table->readFirst(); r == 0; r = table->readNext()) {
        // Every value of the first records shown; of a wide layout only the first one or two
        // (thousands of fields a record would make each input slow).
        if (forward.size() * size_t(table->fieldCount()) < 1024)
            for (int i = 0; i < table->fieldCount(); ++i) (void)table->field(i)->valueText();
        forward.push_back(recordHash(*table));
        if (forward.size() == kMaxRecords) break;
    }
    if (!forward.empty()) {
        size_t i = forward.size() - 1;
        while (table->readPrevious() == 0) {
            if (i == 0) std::abort();  // stepped back past the first record
            if (recordHash(*table) != forward[--i]) std::abort();
        }
        if (i != 0) std::abort();
    }
    table->close();
    return 0;
}
