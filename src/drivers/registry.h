// The format registry: the list of the format rows every driver family declares, in the
// File Types list order, and the lookups and the detection made over them.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "core/file_format.h"
#include "core/table.h"
#include "core/table_factory.h"

class TFormatRegistry final : public TTableFactory {
public:
    // The rows in the File Types list order; FoxBase shares dBase's code and driver.
    std::span<const TFileFormat* const> formats() const;
    // The first row of a code, or nullptr.
    const TFileFormat* find(int16_t code) const;
    // The row of a command-line name or of an extension (without its dot), either in any
    // case, or nullptr.
    const TFileFormat* findByOptionName(const char* name) const;
    const TFileFormat* findByExtension(const char* extension) const;
    // The row whose connections look like the name (a postgresql:// URI), or nullptr.
    const TFileFormat* findByConnection(const char* name) const;
    // The format a new settings file names for outputs.
    const TFileFormat& defaultOutput() const;

    std::unique_ptr<TTable> makeTable(int16_t fileTypeCode, const char* fileName, TSide side) const override;
    const char* fileTypeName(int16_t fileTypeCode) const override;
    const TFileFormat* format(int16_t fileTypeCode) const override { return find(fileTypeCode); }
};

const TFormatRegistry& formatRegistry();

// The format of a data file, as the command line and the screen both take it: a database
// named by any of its files first, then the bytes, then the extension after the last "."
// ("sales.2024.dbf" is a .DBF). The file type code; 0 when no row claims the file (the
// user names its type); -1 when the file has to be read and cannot be (missing, a
// directory, not a regular file).
int16_t detectFormat(const char* fileName);

// The page size new Btrieve files are created with (the settings' value; 1024 until set).
void setBtrievePageSize(uint16_t size);
