// Fuzz target for the delimited-text reader: any file bytes and delimiters, read
// forward and back over its last records; both directions must agree and stay in bounds.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/error_reporter.h"
#include "drivers/text/comma_table.h"
#include "drivers/text/delimited_table.h"
#include "drivers/text/tab_table.h"
#include "drivers/text/text_table.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    silenceReports();
    if (size < 3) return 0;
    // Byte 0: the driver; bytes 1-2: the lengths of the field and record delimiters of
    // an "ASCII Delimited" table (0 to 3), whose bytes follow; the rest is the file.
    const int kind = data[0] % 3;
    size_t fieldLength = data[1] % 4, recordLength = data[2] % 4;
    size_t pos = 3;
    if (kind == 0 && pos + fieldLength + recordLength > size) return 0;
    const uint8_t* fieldBytes = data + pos;
    const uint8_t* recordBytes = data + pos + fieldLength;
    if (kind == 0) pos += fieldLength + recordLength;

    // A few dozen records and 8 KiB reach every path of the reader; more only makes
    // each input slower (CI gives a target 20 seconds).
    constexpr size_t kMaxFileBytes = 8 * 1024;
    static const std::string scratch = scratchPath("text.txt");
    if (!writeFile(scratch, data + pos, std::min(size - pos, kMaxFileBytes))) return 0;

    // Made once and opened afresh for each input, as a run reopens its input: a table's
    // 1 MiB window mapped and released per input cost more than reading the input.
    static TDelimitedTable delimited(scratch.c_str(), 0);
    static TCommaTable comma(scratch.c_str(), 0);
    static TTabTable tab(scratch.c_str(), 0);
    TTextTable* table = kind == 0   ? static_cast<TTextTable*>(&delimited)
                        : kind == 1 ? static_cast<TTextTable*>(&comma)
                                    : static_cast<TTextTable*>(&tab);
    table->releaseFields();  // the last input's
    if (kind == 0) {
        table->setFieldDelimiter(fieldBytes, int16_t(fieldLength));
        table->setRecordDelimiter(recordBytes, int16_t(recordLength));
    }
    if (table->open() != 0) return 0;
    if (table->loadFieldsFromFile() != 0 || table->fieldCount() > 64) {
        // Still read with a small fixed field list.
        while (table->fieldCount() < 3) table->addField("F", 4, 0, 0, nullptr);
    }

    std::vector<uint64_t> forward;
    constexpr size_t kMaxRecords = 64;
    for (int r = table->readFirst(); r == 0 && forward.size() < kMaxRecords; r = table->readNext()) {
        forward.push_back(recordHash(*table));
        if (forward.size() == kMaxRecords) break;  // the last one read stays current
    }
    // Back over the last records read (each step back may search again from a known
    // record start, so the whole way back would cost more than all the rest).
    constexpr size_t kMaxBack = 16;
    if (!forward.empty()) {
        size_t i = forward.size() - 1, back = 0;
        while (back < kMaxBack && table->readPrevious() == 0) {
            if (i == 0) std::abort();  // stepped back past the first record
            --i;
            ++back;
            if (recordHash(*table) != forward[i]) std::abort();
        }
        // Only a record too long for the window may stop the way back early.
        if (back < kMaxBack && i != 0 && table->readError()[0] == 0) std::abort();
    }
    table->close();
    return 0;
}
