// Where the records and every field of a .DBF lie, worked out from its header, its field
// descriptors and the size of the file, which correct each other where they disagree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "drivers/dbase/dbase_header.h"

// How a field's bytes become the value the table shows.
enum class TDBaseValueKind : uint8_t {
    plain,          // the record's bytes as they are (C, N, F, D, L; Visual FoxPro I and B)
    memoText,       // a memo block number (M): the text from the memo file
    memoBytes,      // a binary memo (G, P, W; B outside Visual FoxPro): its bytes in hex
    currency,       // Y: int64 in ten-thousandths, shown as numeric text with 4 decimals
    dateTime,       // T: Julian day and milliseconds, shown as "YYYY-MM-DD HH:MM:SS.mmm"
    int32Flipped,   // dBase 7 I and +: big-endian with the sign bit inverted
    doubleFlipped,  // dBase 7 O: big-endian, positive with the sign bit set, negative inverted
    timestamp,      // dBase 7 @: milliseconds since 0001-01-01 less a day, stored as O is
    varText,        // V: with its size bit set, the last byte holds the length
    varBytes,       // Q: as V, shown in hex
};

struct TDBaseFieldPlan {
    TDBaseDescriptor descriptor;
    TDBaseValueKind kind = TDBaseValueKind::plain;
    uint32_t offset = 0;  // in the record, after the deletion flag
    uint32_t size = 0;    // bytes in the record
    int16_t code = 0;     // as the table shows the field
    int32_t length = 0;
    int16_t decimals = 0;
    int32_t nullBit = -1;  // bits of _NullFlags, -1 when the field has none
    int32_t sizeBit = -1;
};

struct TDBaseLayout {
    TDBaseHeader header;
    std::vector<TDBaseFieldPlan> fields;  // in record order; _NullFlags is not among them
    uint32_t nullFlagsOffset = 0, nullFlagsSize = 0;
    uint32_t dataStart = 0;     // file offset of the first record
    uint32_t recordLength = 0;  // bytes per record, deletion flag included
    int64_t recordsInFile = 0;  // whole records between the data start and the end of the file
    bool memo = false;          // a field is read from a memo file
    // Disagreements found and how they were settled: one line each, said once.
    std::vector<std::string> warnings;
    // Why the table cannot be read; empty when it can.
    std::string error;
};

// The first n bytes of a file of fileSize bytes (n at least the header, more when the
// descriptors run past the header length).
bool planDBaseLayout(const uint8_t* bytes, size_t n, int64_t fileSize, TDBaseLayout& layout);

// How many bytes planDBaseLayout may look at: the longest header and descriptor area.
constexpr size_t kDBaseLayoutBytes = 0x10000 + 2048 * kDBase7DescriptorSize;

// "The file holds 812 of its 1,000 records": a header that counts more records than the
// file holds, said at open and made the read error at the end of the data.
std::string dbaseMissingRecordsText(int64_t recordsInFile, uint32_t recordCount);
