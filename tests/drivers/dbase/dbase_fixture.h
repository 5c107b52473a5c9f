// Helpers of the dBase driver tests: .DBF files built byte by byte in the test's temporary
// directory, and access to the shared sample files (the shared helpers come with them).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/run_command.h"
#include "support/test_support.h"

// Each test runs as its own process, possibly beside other checkouts' runs: the process id
// keeps their files apart.
inline std::string tempPath(const std::string& name) {
    return std::string(::testing::TempDir()) + "korvane-dbase-" + std::to_string(::getpid()) + "-" + name;
}

// Removes this process's files at the end of its tests.
class TTempCleanup : public ::testing::Environment {
public:
    explicit TTempCleanup(std::string prefix) : prefix_(std::move(prefix)) {}
    void TearDown() override {
        std::string mine = prefix_ + std::to_string(::getpid()) + "-";
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(::testing::TempDir(), error))
            if (entry.path().filename().string().rfind(mine, 0) == 0) std::filesystem::remove(entry.path(), error);
    }

private:
    std::string prefix_;
};

struct TFieldDescriptor {
    std::string name;
    char type;
    int length;
    int decimals;
};

// A .DBF image: header, descriptors, 0x0D, then the records as given (flag byte included).
inline std::string dbfImage(const std::vector<TFieldDescriptor>& fields, const std::vector<std::string>& records,
                            int version = 3, int recordLength = -1, int headerLength = -1) {
    int rl = 1;
    for (const TFieldDescriptor& f : fields) rl += f.length;
    if (recordLength >= 0) rl = recordLength;
    int hl = headerLength >= 0 ? headerLength : 32 + 32 * int(fields.size()) + 1;
    std::string s(32, '\0');
    s[0] = char(version);
    s[1] = char(126);
    s[2] = 12;
    s[3] = 21;
    uint32_t n = uint32_t(records.size());
    for (int i = 0; i < 4; ++i) s[size_t(4 + i)] = char((n >> (8 * i)) & 0xFF);
    s[8] = char(hl & 0xFF);
    s[9] = char(hl >> 8);
    s[10] = char(rl & 0xFF);
    s[11] = char(rl >> 8);
    for (const TFieldDescriptor& f : fields) {
        std::string d(32, '\0');
        d.replace(0, f.name.size() > 11 ? 11 : f.name.size(), f.name.substr(0, 11));
        d[11] = f.type;
        d[16] = char(f.length);
        d[17] = char(f.decimals);
        s += d;
    }
    if (int(s.size()) < hl) s += '\x0D';
    s.resize(size_t(hl), '\0');
    for (const std::string& r : records) s += r;
    return s;
}

// The shared sample folder, or "" (the caller skips) when it is absent.
inline std::string sharedSamples(const char* sub) {
    const char* env = std::getenv("KORVANE_SHARED_SAMPLES");
    std::string root = env && *env ? env : KORVANE_SHARED_SAMPLES;
    std::string dir = root + "/" + sub;
    std::error_code error;
    return std::filesystem::is_directory(dir, error) ? dir : "";
}
