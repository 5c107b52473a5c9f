// The rows of the format registry, and the lookups every list of formats is made from.
#include "drivers/registry.h"

#include <strings.h>

#include "drivers/btrieve/btrieve_table.h"
#include "drivers/dbase/dbase_table.h"
#include "drivers/fixed/fixed_record_table.h"
#include "drivers/paradox/paradox_table.h"
#include "drivers/rbase/rbase_table.h"
#include "drivers/sqlite/sqlite_table.h"
#include "drivers/text/comma_table.h"
#include "drivers/text/delimited_table.h"
#include "drivers/text/tab_table.h"
#include "drivers/text/text_table.h"
#include "drivers/text/wp_merge_table.h"
#include "drivers/text/wp_tab_table.h"

namespace {

uint16_t gBtrievePageSize = 1024;

template <class T>
std::unique_ptr<TTable> make(const char* fileName, int16_t side) {
    return std::make_unique<T>(fileName, side);
}

std::unique_ptr<TTable> makeBtrieve(const char* fileName, int16_t side) {
    auto table = std::make_unique<TBtrieveTable>(fileName, side);
    table->setPageSize(gBtrievePageSize);
    return table;
}

// An input reads the table chosen through its catalog, else the first one.
std::unique_ptr<TTable> makeRbase(const char* fileName, int16_t side) {
    return std::make_unique<TRBaseTable>(fileName, nullptr, side);
}

const TFileFormat kFormats[] = {
    {fileComma, "ASCII Comma Delimited", "csv", {"CSV"}, false, make<TCommaTable>},
    {fileDelimited, "ASCII Delimited", "delimited", {}, false, make<TDelimitedTable>},
    {fileAsciiFixed, "ASCII Fixed Length", "fixed", {}, false, make<TAsciiFixedTable>},
    {fileTab, "ASCII Tab Delimited", "tab", {"TSV", "TAB"}, false, make<TTabTable>},
    {fileBinary, "Binary", "binary", {}, false, make<TBinaryTable>},
    {fileBtrieve, "Btrieve", "btrieve", {}, false, makeBtrieve},
    {fileDbase, "dBase III, IV", "dbase", {"DBF"}, true, make<TDBaseTable>},
    {fileDbase, "FoxBase", "foxbase", {}, true, make<TDBaseTable>},
    {fileParadox, "Paradox", "paradox", {"DB"}, true, make<TParadoxTable>},
    {fileRbase, "R:BASE", "rbase", {"RBF"}, true, makeRbase},
    {fileSqlite, "SQLite", "sqlite", {"SQLITE", "SQLITE3", "DB3"}, true, make<TSqliteTable>},
    {fileWp50, "WordPerfect 5.0 Merge", "wp50", {}, false, make<TWP50MergeTable>},
    {fileWp51, "WordPerfect 5.1 Merge", "wp51", {}, false, make<TWPMergeTable>},
    {fileWpTab, "WordPerfect 5.x Tab", "wptab", {}, false, make<TWPTabTable>},
};

}  // namespace

std::span<const TFileFormat> TFormatRegistry::formats() const {
    return kFormats;
}

const TFileFormat* TFormatRegistry::find(int16_t code) const {
    for (const TFileFormat& f : kFormats)
        if (f.code == code) return &f;
    return nullptr;
}

const TFileFormat* TFormatRegistry::findByOptionName(const char* name) const {
    if (!name) return nullptr;
    for (const TFileFormat& f : kFormats)
        if (strcasecmp(f.optionName, name) == 0) return &f;
    return nullptr;
}

const TFileFormat* TFormatRegistry::findByExtension(const char* extension) const {
    if (!extension || !*extension) return nullptr;
    for (const TFileFormat& f : kFormats)
        for (const char* e : f.extensions)
            if (e && strcasecmp(e, extension) == 0) return &f;
    return nullptr;
}

std::unique_ptr<TTable> TFormatRegistry::makeTable(int16_t fileTypeCode, const char* fileName, int16_t side) const {
    const TFileFormat* f = find(fileTypeCode);
    return f ? f->make(fileName, side) : nullptr;
}

const char* TFormatRegistry::fileTypeName(int16_t fileTypeCode) const {
    const TFileFormat* f = find(fileTypeCode);
    return f ? f->listName : nullptr;
}

const TFormatRegistry& formatRegistry() {
    static const TFormatRegistry registry;
    return registry;
}

void setBtrievePageSize(uint16_t size) {
    gBtrievePageSize = size;
}
