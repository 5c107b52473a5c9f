// TTabTable: the "ASCII Tab Delimited" driver: a comma table whose field delimiter is TAB
// and whose texts are written bare.
#pragma once

#include "drivers/text/comma_table.h"

// Texts are written bare, unless one would not read back as one piece: a TAB, CR or LF
// inside, or a leading double quote, makes it quoted.
class TTabTable : public TCommaTable {
public:
    TTabTable(const char* fileName, TSide side);
};
