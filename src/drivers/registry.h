// The format registry: one row per entry of the File Types list, the one place that ties
// a file type code to its names, its extensions and the driver that makes its table.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "core/table_factory.h"
#include "types/file_type_codes.h"

struct TFileFormat {
    static constexpr int kMaxExtensions = 3;

    int16_t code;
    const char* listName;    // as in the File Types list
    const char* optionName;  // as the command line takes it
    // The extensions that suggest the format, in capitals, without the dot (unused: nullptr).
    const char* extensions[kMaxExtensions];
    // Every file of the format holds its field list; a text file otherwise gives default
    // fields from its first record, and the user lays out the rest.
    bool describesOwnFields;
    std::unique_ptr<TTable> (*make)(const char* fileName, int16_t side);

    // The user describes the fields (fixed-length, binary, Btrieve).
    bool needsLayout() const { return !describesOwnFields && !isTextFileType(code); }
};

class TFormatRegistry final : public TTableFactory {
public:
    // The rows in the File Types list order; FoxBase shares dBase's code and driver.
    std::span<const TFileFormat> formats() const;
    // The first row of a code, or nullptr.
    const TFileFormat* find(int16_t code) const;
    // The row of a command-line name or of an extension (without its dot), either in any
    // case, or nullptr.
    const TFileFormat* findByOptionName(const char* name) const;
    const TFileFormat* findByExtension(const char* extension) const;

    std::unique_ptr<TTable> makeTable(int16_t fileTypeCode, const char* fileName, int16_t side) const override;
    const char* fileTypeName(int16_t fileTypeCode) const override;
};

const TFormatRegistry& formatRegistry();

// The page size new Btrieve files are created with (the settings' value; 1024 until set).
void setBtrievePageSize(uint16_t size);
