// The buffered data file: reads, writes and seeks mixed freely keep exact positions;
// the end of the file is not an error, a failing read is; offsets are 64-bit.
#include "core/data_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "core/test_support.h"
#include "support/fault_injection.h"
#include "support/test_support.h"

TEST(DataFile, MixedReadsWritesAndSeeksSeeTheSameBytes) {
    std::string path = tempPath("df-mixed.bin");
    TDataFile f;
    ASSERT_EQ(f.open(path.c_str(), TDataFile::Mode::create), 0);
    std::string big(200000, 'x');  // larger than the buffer
    EXPECT_EQ(f.write(big.data(), big.size()), big.size());
    EXPECT_EQ(f.write("tail", 4), 4u);
    EXPECT_EQ(f.size(), 200004);  // pending bytes count
    ASSERT_EQ(f.seek(10), 0);
    EXPECT_EQ(f.write("AB", 2), 2u);  // overwrite in the middle
    ASSERT_EQ(f.seek(8), 0);
    char got[6] = {};
    EXPECT_EQ(f.read(got, 6), 6u);
    EXPECT_EQ(std::string(got, 6), "xxABxx");
    EXPECT_EQ(f.tell(), 14);
    ASSERT_EQ(f.seekEnd(), 0);
    EXPECT_EQ(f.read(got, 1), 0u);  // the end of the file is not an error
    EXPECT_FALSE(f.failed());
    ASSERT_EQ(f.close(), 0);

    std::string bytes = readBytes(path);
    ASSERT_EQ(bytes.size(), 200004u);
    EXPECT_EQ(bytes.substr(8, 6), "xxABxx");
    EXPECT_EQ(bytes.substr(200000), "tail");

    ASSERT_EQ(f.open(path.c_str(), TDataFile::Mode::read), 0);
    std::string back(bytes.size(), '\0');
    EXPECT_EQ(f.read(back.data(), 70000), 70000u);  // straight past the buffer
    EXPECT_EQ(f.read(back.data() + 70000, back.size()), back.size() - 70000);
    EXPECT_EQ(back, bytes);
}

TEST(DataFile, OpenFailuresAndReadErrorsSayWhy) {
    TDataFile f;
    EXPECT_EQ(f.open(tempPath("df-missing.bin").c_str(), TDataFile::Mode::read), -1);
    EXPECT_STRNE(f.errorText(), "");
    EXPECT_EQ(f.open(::testing::TempDir().c_str(), TDataFile::Mode::read), -1);  // a directory
    EXPECT_STREQ(f.errorText(), std::strerror(EISDIR));
    // A pipe with no writer is refused at once, not waited on.
    std::string fifo = tempPath("df-fifo-" + std::to_string(getpid()));
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(f.open(fifo.c_str(), TDataFile::Mode::read), -1);
    EXPECT_NE(std::string(f.errorText()).find("not a regular file"), std::string::npos) << f.errorText();
    unlink(fifo.c_str());
    ASSERT_EQ(f.open("/proc/self/mem", TDataFile::Mode::read), 0);
    char b[4];
    EXPECT_EQ(f.read(b, 4), 0u);  // address 0 is not mapped
    EXPECT_TRUE(f.failed());
}

TEST(DataFile, OffsetsBeyondFourGigabytes) {
    std::string path = tempPath("df-sparse.bin");
    TDataFile f;
    ASSERT_EQ(f.open(path.c_str(), TDataFile::Mode::create), 0);
    const int64_t far = (int64_t(1) << 32) + 7;
    ASSERT_EQ(f.seek(far), 0);
    EXPECT_EQ(f.write("z", 1), 1u);
    ASSERT_EQ(f.flush(), 0);
    EXPECT_EQ(f.size(), far + 1);
    ASSERT_EQ(f.seek(far), 0);
    char c = 0;
    EXPECT_EQ(f.read(&c, 1), 1u);
    EXPECT_EQ(c, 'z');
    f.close();
    unlink(path.c_str());
}

// A failed write is not forgotten: nothing more is accepted (not even bytes rewritten
// at the start, where a header goes), and close answers -1 with the first reason.
TEST(DataFile, AFailedWriteSticksUntilClose) {
    std::string path = tempPath("df-limit.bin");
    int code = runWithFileSizeLimit(100000, [&] {
        TDataFile f;
        if (f.open(path.c_str(), TDataFile::Mode::create) != 0) return 1;
        std::string big(200000, 'x');
        if (f.write(big.data(), big.size()) == big.size()) return 2;
        if (!f.writeFailed()) return 3;
        if (f.unwrittenFrom() != 100000) return 7;  // where the file stopped taking bytes
        f.clearError();
        if (f.seek(0) != 0 || f.write("head", 4) != 0) return 4;
        if (f.flush() != -1) return 5;
        if (f.close() != -1 || std::strcmp(f.errorText(), std::strerror(EFBIG)) != 0) return 6;
        return 0;
    });
    EXPECT_EQ(code, 0);

    // The last flush, at close, fails on a full device.
    TDataFile full;
    ASSERT_EQ(full.open("/dev/full", TDataFile::Mode::create), 0);
    EXPECT_EQ(full.write("abc", 3), 3u);
    EXPECT_EQ(full.close(), -1);
    EXPECT_STREQ(full.errorText(), std::strerror(ENOSPC));
}

// Captured writes (a worker's block) go to memory from an offset on, whatever their size;
// one anywhere else is refused as a failed write, never lost.
TEST(DataFile, CapturedWritesGoToMemoryInOrder) {
    std::string path = tempPath("df-capture.bin");
    TDataFile f;
    ASSERT_EQ(f.open(path.c_str(), TDataFile::Mode::create), 0);
    EXPECT_EQ(f.write("head", 4), 4u);
    ASSERT_EQ(f.flush(), 0);
    std::vector<uint8_t> got;
    f.captureWrites(&got, 4);
    const std::string big(100000, 'y');  // larger than the buffer
    EXPECT_EQ(f.write("ab", 2), 2u);
    EXPECT_EQ(f.write(big.data(), big.size()), big.size());
    ASSERT_EQ(f.flush(), 0);
    EXPECT_TRUE(std::string(got.begin(), got.end()) == "ab" + big);
    f.captureWrites(nullptr, 0);
    EXPECT_EQ(f.close(), 0);
    EXPECT_EQ(readBytes(path), "head");

    TDataFile g;
    ASSERT_EQ(g.open(path.c_str(), TDataFile::Mode::create), 0);
    std::vector<uint8_t> none;
    g.captureWrites(&none, 0);
    ASSERT_EQ(g.seek(10), 0);
    EXPECT_EQ(g.write("x", 1), 1u);
    EXPECT_EQ(g.flush(), -1);
    EXPECT_TRUE(g.writeFailed());
    EXPECT_TRUE(none.empty());
    g.captureWrites(nullptr, 0);
}

// A pipe takes its bytes in order: writes of any size arrive whole and in order, a seek to
// the current position is no move, and one anywhere else fails with the reason (the bytes
// already sent cannot be mended), as does reading back.
TEST(DataFile, APipeIsWrittenAsAStream) {
    const std::string fifo = tempPath("df-stream.fifo"), copy = tempPath("df-stream.copy");
    unlink(fifo.c_str());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const pid_t reader = fork();
    ASSERT_GE(reader, 0);
    if (reader == 0) {
        // Copies what reaches the FIFO into a file, as fast as it comes.
        FILE* in = std::fopen(fifo.c_str(), "rb");
        FILE* out = std::fopen(copy.c_str(), "wb");
        char buffer[4096];
        for (size_t n; in && out && (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
            if (std::fwrite(buffer, 1, n, out) != n) _exit(1);
        _exit(out && std::fclose(out) == 0 ? 0 : 1);
    }
    TDataFile f;
    ASSERT_EQ(f.open(fifo.c_str(), TDataFile::Mode::create), 0);
    EXPECT_TRUE(f.streamed());
    const std::string big(200000, 'b');
    EXPECT_EQ(f.write("head", 4), 4u);
    EXPECT_EQ(f.seek(4), 0);
    EXPECT_EQ(f.write(big.data(), big.size()), big.size());
    f.put('!');
    char back[4];
    EXPECT_EQ(f.read(back, 4), 0u);
    EXPECT_EQ(f.seek(0), -1);
    EXPECT_NE(std::string(f.errorText()).find("pipe"), std::string::npos) << f.errorText();
    EXPECT_EQ(f.close(), 0);
    int status = 0;
    ASSERT_EQ(waitpid(reader, &status, 0), reader);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(readBytes(copy), "head" + big + "!");
    unlink(fifo.c_str());
    unlink(copy.c_str());
}
