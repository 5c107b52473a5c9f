// Detection over the format rows: each family identifies its own files; this only asks
// them in order.
#include <sys/stat.h>

#include <cstdio>

#include "drivers/registry.h"

int16_t detectFormat(const char* fileName) {
    if (!fileName) return -1;
    const std::span<const TFileFormat* const> rows = formatRegistry().formats();
    // A database is named by any name of its files, which need not exist.
    const TFileProbe name(fileName);
    for (const TFileFormat* f : rows)
        if (f->namedByAnyOfItsFiles && f->identify && f->identify(name) != TFormatMatch::no) return f->code;

    // Only regular files are read: a pipe would block the open, a device never ends.
    struct stat st;
    if (stat(fileName, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    std::FILE* file = std::fopen(fileName, "rb");
    if (!file) return -1;
    const TFileProbe probe(fileName, file);
    int16_t byName = 0, result = 0;
    if (!probe.readable()) {
        result = -1;
    } else {
        for (const TFileFormat* f : rows) {
            const TFormatMatch m = f->identify ? f->identify(probe) : TFormatMatch::no;
            if (m == TFormatMatch::byContent) {
                result = f->code;
                break;
            }
            if (m == TFormatMatch::byName && byName == 0) byName = f->code;
        }
        if (result == 0) result = byName;
    }
    std::fclose(file);
    return result;
}
