// TTabTable: tab-separated text, read with the comma table's quote rules.
#include "drivers/text/tab_table.h"

TTabTable::TTabTable(const char* fileName, TSide side) : TCommaTable(fileName, side) {
    setFormat(kTabFormat);
    static const uint8_t tab = 0x09;
    storeFieldDelimiter(&tab, 1);
    quoteTexts_ = false;
}
