// What the fuzz targets share: messages silenced (a refused input reports, and the
// fuzzer's output should show only findings) and raw bytes written to a scratch file.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "core/error_reporter.h"
#include "core/table.h"
#include "core/table_field.h"

inline void silenceReports() {
    class TSilent : public TErrorReporter {
    public:
        void report(const char*, int) override {}
    };
    static TSilent silent;
    setErrorReporter(&silent);
}

inline bool writeFile(const std::string& path, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::fwrite(data, 1, size, f);
    return std::fclose(f) == 0;
}

// A path in this process's own scratch directory (parallel fuzz jobs must not share files).
inline std::string scratchPath(const std::string& name) {
    static const std::string dir = [] {
        std::string d = "/tmp/korvane-fuzz-" + std::to_string(::getpid());
        ::mkdir(d.c_str(), 0700);
        return d;
    }();
    return dir + "/" + name;
}

// One number per record: its field bytes hashed, so two readings of a record can be compared.
inline uint64_t recordHash(const TTable& table) {
    uint64_t h = 1469598103934665603ull;
    for (int i = 0; i < table.fieldCount(); ++i) {
        const TTableField* f = table.field(i);
        const uint8_t* p = f->data();
        for (int k = 0; p && k < f->length(); ++k) h = (h ^ p[k]) * 1099511628211ull;
        h = (h ^ 0xFF) * 1099511628211ull;
    }
    return h;
}
