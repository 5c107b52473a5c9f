// Fuzz target for the memo readers of the .DBF driver: any bytes as the memo file beside a
// small table whose memo fields point at blocks the input chooses. Byte 0 picks the kind
// (dBase III, dBase IV, FoxPro 2, Visual FoxPro), bytes 1-8 four block numbers, the rest
// is the memo file. Every memo must be read or refused inside the driver's buffers.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/table_field.h"
#include "drivers/dbase/dbase_table.h"
#include "fuzz_support.h"

namespace {

void put(std::string& s, size_t at, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) s[at + size_t(i)] = char((v >> (8 * i)) & 0xFF);
}

// A table of four records with one memo field and one character field.
std::string table(uint8_t version, const uint8_t* blocks) {
    const bool vfp = version == 0x30;
    const int memoLength = vfp ? 4 : 10;
    std::string s(32, '\0');
    s[0] = char(version);
    std::string d(32, '\0');
    d.replace(0, 5, "NOTES");
    d[11] = 'M';
    d[16] = char(memoLength);
    s += d;
    d.assign(32, '\0');
    d.replace(0, 4, "NAME");
    d[11] = 'C';
    d[16] = 3;
    s += d;
    s += '\x0D';
    if (vfp) s += std::string(263, '\0');
    put(s, 4, 4, 4);
    put(s, 8, uint32_t(s.size()), 2);
    put(s, 10, uint32_t(1 + memoLength + 3), 2);
    for (int r = 0; r < 4; ++r) {
        uint32_t block = uint32_t(blocks[2 * r]) | uint32_t(blocks[2 * r + 1]) << 8;
        std::string rec(1, ' ');
        if (vfp) {
            rec += std::string(4, '\0');
            put(rec, 1, block, 4);
        } else {
            char text[16];
            std::snprintf(text, sizeof text, "%10u", unsigned(block));
            rec += text;
        }
        rec += "abc";
        s += rec;
    }
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    silenceReports();
    if (size < 9) return 0;
    static const uint8_t versions[4] = {0x83, 0x8B, 0xF5, 0x30};
    const uint8_t version = versions[data[0] % 4];
    const std::string dbf = table(version, data + 1);
    const std::string tablePath = scratchPath("memo.dbf");
    const std::string memoPath = scratchPath(version == 0x83 || version == 0x8B ? "memo.dbt" : "memo.fpt");
    std::remove(scratchPath("memo.dbt").c_str());
    std::remove(scratchPath("memo.fpt").c_str());
    if (!writeFile(tablePath, reinterpret_cast<const uint8_t*>(dbf.data()), dbf.size()) ||
        !writeFile(memoPath, data + 9, size - 9))
        return 0;
    TDBaseTable t(tablePath.c_str(), TSide::input);
    if (t.open() != 0) std::abort();  // the table is sound: only its memo file is fuzzed
    if (t.loadFieldsFromFile() != 0) std::abort();
    for (int s = t.readFirst(); s == 0; s = t.readNext()) {
        TTableField* f = t.field(0);
        if (!t.holds(f->data(), size_t(f->length()) + 1)) std::abort();
        // The text is terminated inside its place.
        if (!std::memchr(f->data(), 0, size_t(f->length()) + 1)) std::abort();
    }
    t.close();
    return 0;
}
