// Fuzz target for the R:BASE record-chain reader: a schema of every column type written
// by the driver, any data file bytes and any first record. Reading forward and back must
// end (positions only grow one way and shrink the other) and stay inside the buffers.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/error_reporter.h"
#include "drivers/rbase/rbase_table.h"
#include "fuzz_support.h"
#include "types/byte_order.h"
#include "types/field_types.h"

namespace {

std::string readFile(const std::string& path) {
    std::string s;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return s;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) s.append(buffer, n);
    std::fclose(f);
    return s;
}

// The schema of a table with an integer, a text, a date, a note, a time and a double.
std::string makeSchema(const std::string& database) {
    TRBaseTable out((database + ":CHAIN").c_str(), nullptr, TSide::output);
    out.addField("N", ftInt32, 4, 0, nullptr);
    out.addField("T", ftStrPadded, 6, 0, nullptr);
    out.addField("D", ftDateLong, 4, 0, nullptr);
    out.addField("M", ftStrVar, 30, 0, nullptr);
    out.addField("H", ftTimeLong, 4, 0, nullptr);
    out.addField("R", ftDouble, 8, 0, nullptr);
    if (out.create() != 0) return "";
    out.close();
    return readFile(out.schemaFileName());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    silenceReports();
    static const std::string database = scratchPath("chain");
    static std::string schema = makeSchema(database);
    if (schema.size() < 1217 + 42 || size < 4) return 0;

    // The first 4 bytes give the first record's position; the rest is the data file.
    std::string patched = schema;
    uint8_t* entry = reinterpret_cast<uint8_t*>(patched.data()) + 1217;
    std::memcpy(entry + 32, data, 4);
    putU32(entry + 36, 1);
    if (!writeFile(scratchPath("CHAIN1.RBF"), reinterpret_cast<const uint8_t*>(patched.data()), patched.size()) ||
        !writeFile(scratchPath("CHAIN2.RBF"), data + 4, size - 4))
        return 0;

    TRBaseTable in(database.c_str(), "CHAIN", TSide::input);
    if (in.open() != 0) return 0;
    if (in.loadFieldsFromFile() != 0 || in.fieldCount() != 6) __builtin_trap();
    size_t forward = 0;
    for (int16_t s = in.readFirst(); s == 0; s = in.readNext()) {
        for (TTableField* f : in.fields()) (void)f->valueText();
        if (++forward > size) __builtin_trap();
    }
    size_t back = 0;
    while (in.readPrevious() == 0) {
        for (TTableField* f : in.fields()) (void)f->valueText();
        if (++back > size) __builtin_trap();
    }
    in.close();
    return 0;
}
