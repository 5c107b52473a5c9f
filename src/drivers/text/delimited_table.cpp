// TDelimitedTable: delimited text with the user's delimiters, read and written with quotes.
#include "drivers/text/delimited_table.h"

TDelimitedTable::TDelimitedTable(const char* fileName, TSide side)
    : TCommaTable(fileName, side, TCommaTable::Delimiters::given) {
    setFormat(kDelimitedFormat);
    quoteTexts_ = false;
}

void TDelimitedTable::setFieldDelimiter(const uint8_t* bytes, int16_t count) {
    storeFieldDelimiter(bytes, count);
}

void TDelimitedTable::setRecordDelimiter(const uint8_t* bytes, int16_t count) {
    storeRecordDelimiter(bytes, count);
}
