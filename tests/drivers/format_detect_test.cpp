// File type detection: extension rules, the dBase header test and the WordPerfect probes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "drivers/registry.h"
#include "format_codes.h"

namespace fs = std::filesystem;

namespace {

class FileTypeDetect : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("korvane_detect_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string write(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::string path = (dir_ / name).string();
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        return path;
    }
    std::string path(const std::string& name) { return (dir_ / name).string(); }

    // A WordPerfect prefix whose document area starts at 16, followed by the given bytes.
    static std::vector<uint8_t> wordPerfect(std::vector<uint8_t> document, const char* magic = "WPC") {
        std::vector<uint8_t> b = {
            0xFF, uint8_t(magic[0]), uint8_t(magic[1]), uint8_t(magic[2]), 16, 0, 0, 0, 1, 10, 0, 1, 0, 0, 0, 0};
        b.insert(b.end(), document.begin(), document.end());
        return b;
    }
    static std::vector<uint8_t> padded(std::vector<uint8_t> b, size_t size) {
        b.resize(size, 'x');
        return b;
    }

    fs::path dir_;
};

TEST_F(FileTypeDetect, DbaseHeaderDecidesForDbfOfAnyCase) {
    std::vector<uint8_t> dbase = {0x03, 0x5C, 0x03, 0x0F, 0, 0, 0, 0};
    EXPECT_EQ(detectFormat(write("lower.dbf", dbase).c_str()), fileDbase);
    EXPECT_EQ(detectFormat(write("UPPER.DBF", {0x04, 99, 12, 31}).c_str()), fileDbase);
    // Every version of the family, memo tables included; other first bytes go on to the
    // WordPerfect probe.
    for (int v = 0; v < 256; ++v) {
        bool family = std::string("\x02\x03\x04\x05\x30\x31\x32\x43\x63\x83\x8B\x8C\xCB\xF5\xFB").find(char(v)) !=
                      std::string::npos;
        EXPECT_EQ(detectFormat(write("v.Dbf", {uint8_t(v), 0x7E, 0x0C, 0x15}).c_str()), family ? fileDbase : 0) << v;
    }
    EXPECT_EQ(detectFormat(write("month.dbf", {0x03, 0x5C, 13, 1}).c_str()), 0);
    // Only the first three characters after the first "." count: "DBFX" is DBF.
    EXPECT_EQ(detectFormat(write("long.dbfx", dbase).c_str()), fileDbase);
    EXPECT_EQ(detectFormat(write("sales.2024.dbf", dbase).c_str()), fileDbase);
    // A short file is tested on what it holds.
    EXPECT_EQ(detectFormat(write("short.dbf", {0x03}).c_str()), fileDbase);
}

TEST_F(FileTypeDetect, ParadoxByItsNameRbaseByNameAlone) {
    // A database is named by any name of its files, which need not exist.
    EXPECT_EQ(detectFormat(path("missing.rbf").c_str()), fileRbase);
    EXPECT_EQ(detectFormat(path("sales.2024.rbf").c_str()), fileRbase);
    // A table by its name, whatever its bytes; a missing one cannot be read.
    EXPECT_EQ(detectFormat(write("t.DB", {1, 2, 3}).c_str()), fileParadox);
    EXPECT_EQ(detectFormat(path("missing.DB").c_str()), -1);
    // The last "." of the last component decides, not a "." in a directory name or an
    // earlier one in the name; "\\" separates as "/" does.
    EXPECT_EQ(detectFormat(path("x.db/missing").c_str()), -1);
    EXPECT_EQ(detectFormat(write("sub.dir\\table.db", {}).c_str()), fileParadox);
    EXPECT_EQ(detectFormat(write("data.db.txt", {}).c_str()), 0);
}

TEST_F(FileTypeDetect, UnopenableFilesGiveMinusOne) {
    EXPECT_EQ(detectFormat(path("missing.txt").c_str()), -1);
    EXPECT_EQ(detectFormat(path("missing.dbf").c_str()), -1);
    EXPECT_EQ(detectFormat(path("missing").c_str()), -1);
    EXPECT_EQ(detectFormat(dir_.string().c_str()), -1);
}

TEST_F(FileTypeDetect, WordPerfectForms) {
    struct Case {
        const char* what;
        std::vector<uint8_t> document;
        int16_t expected;
    };
    const std::vector<Case> cases = {
        {"field names code", padded({'a', 0xDE, 0x62, 0x04, 0, 4, 0, 0x62, 0xDE}, 40), fileWp51},
        {"end of field", padded({0xDE, 0x31, 0x04}, 40), fileWp51},
        {"end of record", padded({0xDE, 0x34, 0x06}, 40), fileWp51},
        {"other DE code, with 5.0 bytes", padded({0xDE, 0x40, 0x04, 0x12, 0x05}, 40), fileWp50},
        {"DE too near the end", {'a', 'b', 0xDE, 0x62, 0x04, 0, 0, 0, 0, 0, 0}, 0},
        {"tab function", padded({'a', 0xC1, 2, 0, 0, 0, 0, 0, 0, 0xC1}, 40), fileWpTab},
        {"C1 without its closing byte", padded({0xC1, 2, 0, 0, 0, 0, 0, 0, 0}, 40), 0},
        {"5.0 merge bytes", padded({'1', 0x12, '2', 0x12, 0x05}, 40), fileWp50},
        {"only one 5.0 byte", padded({'1', 0x12}, 40), 0},
        {"plain text", padded({}, 40), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(detectFormat(write("doc", wordPerfect(c.document)).c_str()), c.expected);
    }
    EXPECT_EQ(detectFormat(write("lower.wp", wordPerfect(padded({0xDE, 0x31, 4}, 40), "wpc")).c_str()), fileWp51);
    EXPECT_EQ(detectFormat(write("bad.wp", wordPerfect(padded({0xDE, 0x31, 4}, 40), "WPX")).c_str()), 0);
}

TEST_F(FileTypeDetect, DocumentOffsetPastTheEndReadsNothing) {
    std::vector<uint8_t> b = wordPerfect(padded({0x12, 0x05}, 40));
    b[4] = 0xFF;
    b[5] = 0xFF;
    b[6] = 0xFF;
    b[7] = 0xFF;
    EXPECT_EQ(detectFormat(write("far.wpd", b).c_str()), 0);
    EXPECT_EQ(detectFormat(write("tiny", {0xFF, 'W'}).c_str()), 0);
    EXPECT_EQ(detectFormat(write("empty.csv", {}).c_str()), fileComma);
}

}  // namespace
