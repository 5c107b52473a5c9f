// What the fuzz targets share: messages silenced (a refused input reports, and the
// fuzzer's output should show only findings) and raw bytes written to a scratch file.
#pragma once

#include <fcntl.h>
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

// Rewritten in place, never truncated to zero first: on ext4 a truncated file that held
// data is flushed to the disk before it is replaced, milliseconds that would cap a target
// at a few hundred inputs a second.
inline bool writeFile(const std::string& path, const uint8_t* data, size_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = size == 0 || ::pwrite(fd, data, size, 0) == ssize_t(size);
    ok = ::ftruncate(fd, off_t(size)) == 0 && ok;
    return ::close(fd) == 0 && ok;
}

// A path in this process's own scratch directory (parallel fuzz jobs must not share files).
inline std::string scratchPath(const std::string& name) {
    static const std::string dir = [] {
        // In memory where the system has it: the drivers' own writes cost no disk either.
        struct stat st;
        const char* base = ::stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) && ::access("/dev/shm", W_OK) == 0
                               ? "/dev/shm"
                               : "/tmp";
        std::string d = std::string(base) + "/korvane-fuzz-" + std::to_string(::getpid());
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
        const int n = p ? f->length() : 0;  // asked once: the field's length goes through its converter
        for (int k = 0; k < n; ++k) h = (h ^ p[k]) * 1099511628211ull;
        h = (h ^ 0xFF) * 1099511628211ull;
    }
    return h;
}
