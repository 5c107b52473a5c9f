// Reading and writing the palette file.
#include "app/palette_file.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

int writePaletteFile(const std::string& path, const TPalette& palette) {
    uint8_t raw[kPaletteFileSize] = {};
    size_t n = std::min(palette.size(), kPaletteFileSize - 1);
    raw[0] = static_cast<uint8_t>(n);
    for (size_t i = 1; i <= n; ++i) raw[i] = palette[i];
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return -1;
    bool ok = std::fwrite(raw, 1, sizeof raw, f) == sizeof raw;
    ok = std::fclose(f) == 0 && ok;
    return ok ? 0 : -1;
}

int readPaletteFile(const std::string& path, TPalette& palette) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return -1;
    uint8_t raw[kPaletteFileSize] = {};
    size_t got = std::fread(raw, 1, sizeof raw, f);
    std::fclose(f);
    if (got == 0) return 0;
    // The count byte is believed only as far as the file and the palette go.
    size_t n = std::min({static_cast<size_t>(raw[0]), got - 1, palette.size()});
    for (size_t i = 1; i <= n; ++i) palette.set(i, raw[i]);
    return 0;
}
