// File type detection from the extension and the first bytes of a file.
#include "types/file_type_detect.h"

#include <sys/types.h>

#include <cctype>
#include <cstdio>
#include <cstring>

#include "types/byte_order.h"
#include "types/file_type_codes.h"

namespace {

// Extension rules apply to the last path component only; "/" and "\" both separate.
// The extension is what follows its last "." ("sales.2024.dbf" is a .DBF, "data.db.csv"
// no Paradox table), at most 3 characters, in capitals.
void extensionOf(const char* name, char ext[4]) {
    const char* base = name;
    for (const char* p = name; *p; ++p)
        if (*p == '/' || *p == '\\') base = p + 1;
    ext[0] = 0;
    const char* dot = std::strrchr(base, '.');
    if (!dot) return;
    int n = 0;
    for (const char* p = dot + 1; *p && n < 3; ++p) ext[n++] = char(std::toupper(static_cast<unsigned char>(*p)));
    ext[n] = 0;
}

// Reads up to 32 bytes from the start; bytes a short file does not hold stay 0.
// False on a read error (a directory, an unreadable device), which counts as not openable.
bool readHeader(std::FILE* f, uint8_t header[32]) {
    std::memset(header, 0, 32);
    if (std::fread(header, 1, 32, f) == 32) return true;
    bool failed = std::ferror(f) != 0;
    std::clearerr(f);
    return !failed;
}

// The year byte is not tested: writers count it from 1900, so every table updated after
// 1999 (Korvane's own output among them) holds 100 or more there. Every version of the
// family is a dBase table, memo tables included.
bool isDbaseHeader(const uint8_t* h) {
    return isDBaseVersionByte(h[0]) && h[2] <= 12 && h[3] <= 31;
}

int16_t detectWordPerfect(std::FILE* f, const uint8_t* h) {
    if (h[0] != 0xFF || std::toupper(h[1]) != 'W' || std::toupper(h[2]) != 'P' || std::toupper(h[3]) != 'C') return 0;
    uint8_t doc[512];
    int n = 0;
    if (fseeko(f, off_t(getU32(h + 4)), SEEK_SET) == 0) n = int(std::fread(doc, 1, sizeof doc, f));
    const uint8_t* de = static_cast<const uint8_t*>(std::memchr(doc, 0xDE, size_t(n)));
    if (de) {
        int i = int(de - doc);
        if (i < n - 10) {
            uint8_t a = doc[i + 1], b = doc[i + 2];
            if ((a == 0x31 && b == 4) || (a == 0x34 && b == 6) || (a == 0x62 && b == 4)) return fileWp51;
        }
    } else {
        const uint8_t* c1 = static_cast<const uint8_t*>(std::memchr(doc, 0xC1, size_t(n)));
        if (c1) {
            int i = int(c1 - doc);
            if (i < n - 9 && doc[i + 8] == 0xC1) return fileWpTab;
        }
    }
    if (std::memchr(doc, 0x05, size_t(n)) && std::memchr(doc, 0x12, size_t(n))) return fileWp50;
    return 0;
}

}  // namespace

bool isDBaseVersionByte(uint8_t v) {
    switch (v) {
        case 0x02:  // FoxBase
        case 0x03:  // dBase III, dBase IV and FoxBase without memo
        case 0x04:  // dBase 7 without memo
        case 0x05:  // dBase 5
        case 0x30:  // Visual FoxPro
        case 0x31:  // Visual FoxPro with autoincrement fields
        case 0x32:  // Visual FoxPro with variable-length fields
        case 0x43:  // dBase IV SQL table
        case 0x63:  // dBase IV SQL system table
        case 0x83:  // dBase III with memo
        case 0x8B:  // dBase IV with memo
        case 0x8C:  // dBase 7 with memo
        case 0xCB:  // dBase IV SQL table with memo
        case 0xF5:  // FoxPro 2 with memo
        case 0xFB:  // FoxBase with memo
            return true;
        default:
            return false;
    }
}

int16_t detectFileType(const char* fileName) {
    if (!fileName) return -1;
    char ext[4];
    extensionOf(fileName, ext);
    if (std::strcmp(ext, "RBF") == 0) return fileRbase;

    std::FILE* f = std::fopen(fileName, "rb");
    // A .DB name is a Paradox table unless its bytes say SQLite (a name that cannot be
    // read yet stays Paradox, as before).
    if (!f) return std::strcmp(ext, "DB") == 0 ? fileParadox : -1;
    uint8_t header[32];
    int16_t result;
    if (!readHeader(f, header))
        result = std::strcmp(ext, "DB") == 0 ? fileParadox : -1;
    else if (std::memcmp(header, "SQLite format 3", 16) == 0)
        result = fileSqlite;
    else if (std::strcmp(ext, "DB") == 0)
        result = fileParadox;
    else if (std::strcmp(ext, "DBF") == 0 && isDbaseHeader(header))
        result = fileDbase;
    else
        result = detectWordPerfect(f, header);
    std::fclose(f);
    return result;
}
