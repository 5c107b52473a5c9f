// The layout scan of plain delimited text straight from the file's bytes: the values of
// every record gathered without reading records, for a file simple enough to prove them.
#pragma once

#include <cstdint>

class TShapeScan;

// What the table knows of the file: where its records start, the one-byte field
// delimiter, and whether a CR before an LF belongs to the line end.
struct TPlainTextLayout {
    const char* fileName = nullptr;
    int64_t firstRecord = 0;
    uint8_t fieldDelimiter = ',';
    bool dropCarriageReturn = false;
    int fields = 0;
};

// Every record's values into the scan, exactly as reading the records would give them;
// false (the scan left unfinished) where the bytes are not plain enough to prove that
// (a zero byte, a lone CR, a quoted piece with a line end inside or bytes after its
// closing quote, a record with more or fewer pieces than fields, a record longer than
// the reader's window), and the caller reads the records then.
bool scanPlainTextShapes(const TPlainTextLayout& layout, TShapeScan& scan);
