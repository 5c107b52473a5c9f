// Helpers shared by the Paradox tests: where the sample tables are and a scratch folder
// that is removed again.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

// The sample tables written by other programs; KORVANE_SHARED_SAMPLES in the environment
// overrides the folder the build knows.
inline std::filesystem::path paradoxSamples() {
    const char* env = std::getenv("KORVANE_SHARED_SAMPLES");
    return std::filesystem::path(env && *env ? env : KORVANE_SHARED_SAMPLES) / "paradox";
}

#define SKIP_WITHOUT_PARADOX_SAMPLES()                                                              \
    do {                                                                                            \
        if (!std::filesystem::is_directory(paradoxSamples()))                                       \
            GTEST_SKIP() << "Paradox sample tables not found at " << paradoxSamples().string()      \
                         << " (set KORVANE_SHARED_SAMPLES to the samples folder)";                  \
    } while (0)

class TScratchDir {
public:
    TScratchDir() {
        auto base = std::filesystem::temp_directory_path();
        for (int i = 0;; ++i) {
            path_ = base / ("korvane-paradox-" + std::to_string(::getpid()) + "-" + std::to_string(i));
            if (std::filesystem::create_directory(path_)) break;
        }
    }
    ~TScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};
