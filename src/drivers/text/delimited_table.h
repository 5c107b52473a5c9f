// TDelimitedTable: the "ASCII Delimited" driver: the user's field and record delimiters,
// texts quoted where they would not read back as one piece, and quotes honoured on input.
#pragma once

#include "drivers/text/comma_table.h"

// Bare texts as the plain delimited writer puts them, except that a text holding a byte
// of either delimiter, a CR or LF, or beginning with a double quote goes between quotes
// (doubling the quotes inside), so a later field never shifts; the reader takes quoted
// pieces as the comma reader does.
class TDelimitedTable : public TCommaTable {
public:
    TDelimitedTable(const char* fileName, TSide side);

    void setFieldDelimiter(const uint8_t* bytes, int16_t count) override;
    void setRecordDelimiter(const uint8_t* bytes, int16_t count) override;
};
