// The file type codes of every driver family, for tests that name formats by code.
#pragma once

#include "drivers/btrieve/btrieve_format.h"
#include "drivers/dbase/dbase_format.h"
#include "drivers/fixed/fixed_formats.h"
#include "drivers/paradox/paradox_format.h"
#include "drivers/postgres/postgres_format.h"
#include "drivers/rbase/rbase_format.h"
#include "drivers/registry.h"
#include "drivers/sqlite/sqlite_format.h"
#include "drivers/text/text_formats.h"

// Whether the format's fields are delimited, variable-length texts.
inline bool textRecords(int16_t code) {
    const TFileFormat* f = formatRegistry().find(code);
    return f && f->textRecords;
}
