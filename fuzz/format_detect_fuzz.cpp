// Fuzz target for file type detection: any first bytes under any of the names detection
// looks at must give the code of a registered format, 0 or -1, never a crash or a read past the file.
#include <cstddef>
#include <cstdint>

#include "drivers/registry.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // Byte 0 picks the name: extension rules and the case of the name both steer detection.
    static const char* const names[] = {"f.dbf", "F.DBF", "f.db", "F.DB",  "f1.rbf", "F.RBF",
                                        "f.csv", "f.wp",  "f",    "f.txt", "a.b.dbf"};
    const std::string path = scratchPath(names[data[0] % (sizeof names / sizeof names[0])]);
    if (!writeFile(path, data + 1, size - 1)) return 0;
    int16_t code = detectFormat(path.c_str());
    if (code > 0 && !formatRegistry().find(code)) __builtin_trap();
    if (code < -1) __builtin_trap();
    return 0;
}
