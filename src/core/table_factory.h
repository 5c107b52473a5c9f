// TTableFactory: how a conversion makes the table of a file type code without knowing
// the drivers; the drivers layer's format registry is the one the program uses.
#pragma once

#include <cstdint>
#include <memory>

#include "core/table_side.h"

class TTable;
struct TFileFormat;

class TTableFactory {
public:
    // A new closed table of the format, or nullptr when no driver of the code is built in.
    virtual std::unique_ptr<TTable> makeTable(int16_t fileTypeCode, const char* fileName, TSide side) const = 0;
    // The File Types list name of a code ("dBase III, IV" for 1), or nullptr.
    virtual const char* fileTypeName(int16_t fileTypeCode) const = 0;
    // The row of a code: what the conversion asks of a format; nullptr when none is built in.
    virtual const TFileFormat* format(int16_t fileTypeCode) const = 0;

protected:
    ~TTableFactory() = default;
};
