// Fuzz target for the .DBF reader: any bytes as a table file must be read or refused
// without reading outside its buffers, and every field must lie inside one of them.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/error_reporter.h"
#include "core/table_field.h"
#include "drivers/dbase/dbase_table.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    silenceReports();
    static const std::string scratch = scratchPath("fuzz.dbf");
    if (!writeFile(scratch, data, size)) return 0;
    const char* path = scratch.c_str();

    TDBaseTable t(path, TSide::input);
    if (t.open() != 0) return 0;
    t.loadFieldsFromFile();
    for (int i = 0; i < t.fieldCount(); ++i) {
        TTableField* f = t.field(i);
        if (!t.holds(f->data(), size_t(f->length()))) std::abort();
    }
    int moves = 0;
    for (int s = t.readFirst(); s == 0 && moves < 10000; s = t.readNext()) ++moves;
    while (moves-- > 0 && t.readPrevious() == 0) {
    }
    t.close();
    return 0;
}
