// Any bytes as a Paradox table and its memo file: opened through the engine (pxlib reads
// the header, the block cursor walks the data, the blob reader follows each blob's
// pointer into the .MB file) and read forwards, backwards and field by field, every type.
// Then the driver reads the same files as a run does. Nothing may crash, hang or read
// outside its buffers.
//
// An input holding the separator below is a table (before it) and its .MB file (after it).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "drivers/paradox/paradox_engine.h"
#include "drivers/paradox/paradox_table.h"
#include "fuzz_support.h"

namespace {

void readFields(int16_t table, int16_t record) {
    int16_t count = 0;
    PXRecNFlds(table, &count);
    for (int16_t i = 1; i <= count; ++i) {
        char type[6] = {};
        char text[256];
        uint8_t value[8];
        TPxDate date = 0;
        int16_t m, d, y;
        PXFldType(table, i, sizeof type, type);
        PXFldName(table, i, 32, text);
        int16_t blank = 0;
        int32_t ms = 0;
        const uint8_t* bytes = nullptr;
        int32_t size = 0;
        PXFldBlank(record, i, &blank);
        switch (type[0]) {
            case 'A':
                PXGetAlpha(record, i, sizeof text, text);
                break;
            case 'S':
                PXGetShort(record, i, value);
                break;
            case 'N':
            case '$':
                PXGetDoub(record, i, value);
                break;
            case 'D':
                PXGetDate(record, i, &date);
                PXDateDecode(date, &m, &d, &y);
                break;
            case 'I':
            case '+':
                PXGetLong(record, i, value);
                break;
            case 'L':
                PXGetLogical(record, i, value);
                break;
            case 'T':
                PXGetTime(record, i, &ms);
                break;
            case '@':
                PXGetTimeStamp(record, i, &date, &ms);
                PXDateDecode(date, &m, &d, &y);
                break;
            case '#':
                PXGetBcd(record, i, sizeof text, text);
                break;
            case 'M':
            case 'F':
            case 'B':
            case 'O':
            case 'G':
            case 'Y':
                // Every byte of the value is looked at, so a read past its end shows.
                if (PXGetBlob(record, i, &bytes, &size) == pxSuccess)
                    for (int32_t k = 0; k < size; ++k) value[0] ^= bytes[k];
                break;
            default:
                break;
        }
    }
}

constexpr char separator[] = "\n--KORVANE-MB--\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The engine opens tables by name: the bytes go to scratch files of this process.
    static const std::string name = scratchPath("fuzz.DB"), blobs = scratchPath("fuzz.MB");
    std::string_view input(reinterpret_cast<const char*>(data), size);
    size_t split = input.find(std::string_view(separator, sizeof separator - 1));
    size_t tableSize = split == std::string_view::npos ? size : split;
    if (!writeFile(name, data, tableSize)) return 0;
    std::remove(blobs.c_str());
    if (split != std::string_view::npos) {
        size_t start = split + sizeof separator - 1;
        if (!writeFile(blobs, data + start, size - start)) return 0;
    }
    PXInit();
    int16_t table = 0, record = 0;
    if (PXTblOpen(name.c_str(), &table, 0, 0) == pxSuccess && PXRecBufOpen(table, &record) == pxSuccess) {
        int moves = 0;
        for (int16_t s = PXRecFirst(table); s == pxSuccess && moves < 2000; s = PXRecNext(table), ++moves) {
            if (PXRecGet(table, record) == pxSuccess) readFields(table, record);
        }
        for (int back = 0; back < 50 && PXRecPrev(table) == pxSuccess; ++back) PXRecGet(table, record);
        PXTblClose(table);
    }
    PXExit();
    // The driver on the same files: its field values, memos and blobs the way a run takes
    // them (a damaged blob must give an empty value, never a copy from nowhere).
    silenceReports();
    TParadoxTable driver(name.c_str(), TSide::input);
    if (driver.open() == 0) {
        if (driver.loadFieldsFromFile() == 0) {
            int records = 0;
            for (int16_t s = driver.readFirst(); s == 0 && records < 2000; s = driver.readNext()) ++records;
        }
        driver.close();
    }
    return 0;
}
