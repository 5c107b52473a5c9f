// The streams under pxlib: the write stream's page cache against a plain byte model, and
// the read stream's refusals.
#include "drivers/paradox/paradox_file_stream.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <vector>

#include "drivers/paradox/paradox_test_support.h"

namespace {

std::vector<char> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(in)), {});
}

}  // namespace

// Scattered writes and reads over far more pages than the cache holds, checked against
// a model of the file, then the file itself after fclose.
TEST(ParadoxFileStream, WriteStreamKeepsEveryByteThroughEvictions) {
    TScratchDir dir;
    std::string path = dir.file("PAGES.DB");
    FILE* f = openWriteFile(path.c_str());
    ASSERT_NE(f, nullptr);
    std::vector<char> model;
    std::mt19937 rng(42);
    const long span = 3 * 1024 * 1024;  // about 48 pages
    for (int step = 0; step < 3000; ++step) {
        long at = long(rng() % span);
        size_t n = 1 + rng() % 5000;
        if (rng() % 3 == 0) {
            // Read back what the model says is there (zeros in holes, nothing past the end).
            std::vector<char> got(n, 'x');
            ASSERT_EQ(std::fseek(f, at, SEEK_SET), 0);
            size_t r = std::fread(got.data(), 1, n, f);
            size_t expected = at >= long(model.size()) ? 0 : std::min(n, model.size() - size_t(at));
            ASSERT_EQ(r, expected) << "step " << step;
            for (size_t i = 0; i < r; ++i) ASSERT_EQ(got[i], model[size_t(at) + i]) << "step " << step;
        } else {
            std::vector<char> bytes(n);
            for (char& c : bytes) c = char(rng());
            ASSERT_EQ(std::fseek(f, at, SEEK_SET), 0);
            ASSERT_EQ(std::fwrite(bytes.data(), 1, n, f), n);
            if (model.size() < size_t(at) + n) model.resize(size_t(at) + n, 0);
            std::copy(bytes.begin(), bytes.end(), model.begin() + at);
        }
    }
    ASSERT_EQ(std::fseek(f, 0, SEEK_END), 0);
    EXPECT_EQ(std::ftell(f), long(model.size()));
    EXPECT_EQ(std::fclose(f), 0);
    EXPECT_EQ(fileBytes(path), model);
}

TEST(ParadoxFileStream, WriteStreamReportsAFailedFlush) {
    FILE* f = openWriteFile("/dev/full");
    if (!f) GTEST_SKIP() << "/dev/full cannot be opened here";
    std::vector<char> bytes(200000, 'a');  // written out at fclose, which must say it failed
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    EXPECT_NE(std::fclose(f), 0);
}

TEST(ParadoxFileStream, ReadStreamRefusesSeeksPastTheEndAndOverBudget) {
    TScratchDir dir;
    std::string path = dir.file("TEN.DB");
    std::ofstream(path, std::ios::binary) << "0123456789";
    TReadFileState* state = nullptr;
    FILE* f = openReadFile(path.c_str(), &state);
    ASSERT_NE(f, nullptr);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->size, 10);
    char buffer[32];
    ASSERT_EQ(std::fseek(f, 4, SEEK_SET), 0);
    EXPECT_EQ(std::fread(buffer, 1, sizeof buffer, f), 6u);
    EXPECT_NE(std::fseek(f, 11, SEEK_SET), 0);
    EXPECT_EQ(state->refusedSeeks, 1);
    EXPECT_EQ(std::fseek(f, 10, SEEK_SET), 0) << "the end itself is a position";
    state->seekBudget = 2;
    EXPECT_EQ(std::fseek(f, 0, SEEK_SET), 0);
    EXPECT_EQ(std::fseek(f, 1, SEEK_SET), 0);
    EXPECT_NE(std::fseek(f, 2, SEEK_SET), 0);
    EXPECT_EQ(state->refusedSeeks, 2);
    EXPECT_EQ(std::fwrite("x", 1, 1, f), 0u) << "read only";
    EXPECT_EQ(std::fclose(f), 0);

    EXPECT_EQ(openReadFile(dir.path().c_str(), &state), nullptr) << "a directory";
    EXPECT_EQ(openReadFile(dir.file("NONE.DB").c_str(), &state), nullptr);
}
