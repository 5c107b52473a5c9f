// Fuzz target for the R:BASE schema reader: any schema bytes (also taken as the data
// file, so its positions can land anywhere) are listed, opened table by table, their
// columns loaded and their records read and shown, always inside the buffers.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/error_reporter.h"
#include "drivers/rbase/rbase_table.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    silenceReports();
    if (!writeFile(scratchPath("FZ1.RBF"), data, size) || !writeFile(scratchPath("FZ2.RBF"), data, size)) return 0;

    const std::string database = scratchPath("fz");
    std::vector<std::string> names = TRBaseTable::listTables(database.c_str());
    if (names.size() > 4) names.resize(4);
    names.push_back("");  // the first table
    for (const std::string& name : names) {
        TRBaseTable table(database.c_str(), name.c_str(), TSide::input);
        if (table.open() != 0) continue;
        if (table.loadFieldsFromFile() == 0) {
            if (table.recordLength() > TTable::kRecordBufferSize) __builtin_trap();
            // Positions only grow along the chain: never more steps than the file has bytes.
            size_t steps = 0;
            for (int16_t s = table.readFirst(); s == 0; s = table.readNext()) {
                for (TTableField* f : table.fields()) (void)f->valueText();
                if (++steps > size + 1) __builtin_trap();
            }
        }
        table.close();
    }
    return 0;
}
