// The configuration and palette files, and the program directory.
#include <unistd.h>

#include <cstring>

#include "app/palette_file.h"
#include "app_fixture.h"
#include "core/settings.h"
#include "format_codes.h"
#include "support/screen_checks.h"

namespace {

// Builds the expected 234-byte image offset by offset, so the layout is checked without relying on
// the code that writes it. Bytes not set here stay zero. Numbers of two bytes stand low byte
// first: 0x00, 0x04 at offset 0 is 0x0400, or 1024.
std::string defaultConfig() {
    std::string b(234, '\0');
    b[0] = 0x00;
    b[1] = 0x04;  // 1024
    b[2] = 0x02;
    b[3] = 0x10;  // 0x1002, ASCII Comma Delimited
    b[164] = ',';
    b[197] = 1;
    b[199] = 0x0D;
    b[200] = 0x0A;
    b[232] = 2;
    return b;
}

// The screen expectation is queued before start(), because the About box appears while start() is
// still running.
TEST_F(AppTest, FirstStartWritesDefaultsPaletteAndHelpAndShowsAbout) {
    expectShown(screen, {" About Korvane ", "Data Conversion Utility", "Version 1.1"});
    start();
    EXPECT_FALSE(screen.exhausted());
    EXPECT_EQ(readFile("Korvane.CFG"), defaultConfig());
    std::string pal = readFile("korvane.pal");
    ASSERT_EQ(pal.size(), 64u);
    // The first byte is the count of the entries after it, so 63 entries make the 64 bytes checked
    // above.
    EXPECT_EQ(static_cast<uint8_t>(pal[0]), 63);
    for (int i = 1; i <= 63; ++i) EXPECT_EQ(static_cast<uint8_t>(pal[i]), standardAppPalette(dmColor)[i]) << i;
    EXPECT_FALSE(readFile("korhelp.hlp").empty());
}

TEST_F(AppTest, RestartReadsTheFilesBack) {
    start();
    // The first instance is gone before its files are edited; the second start() then has to take
    // its settings from disk.
    app.reset();
    std::string cfg = defaultConfig();
    // Only the high byte needs changing: 0x00, 0x08 reads as 0x0800, or 2048.
    cfg[1] = 0x08;  // 2048
    // The copy includes the terminating zero and ends at offset 89, well inside the 234 bytes.
    std::strcpy(&cfg[84], "/defs");
    writeFile("Korvane.CFG", cfg);
    std::string pal = readFile("korvane.pal");
    pal[2] = 0x1E;
    writeFile("korvane.pal", pal);
    start();
    TSettings& s = app->settings();
    EXPECT_EQ(s.btrievePageSize, 2048);
    EXPECT_EQ(s.defaultOutputType, fileComma);
    EXPECT_EQ(s.definitionsDirectory(), "/defs");
    EXPECT_EQ(s.recordDelimiterBytes(), "\r\n");
    EXPECT_EQ(s.recordDelimiterLength, 2);
    EXPECT_EQ(s.fieldDelimiterBytes(), ",");
    EXPECT_EQ(app->appPalette()[2], 0x1E);
    EXPECT_EQ(readFile("Korvane.CFG"), cfg) << "an existing file is read, not rewritten";
}

TEST_F(AppTest, ShortConfigurationLeavesTheRestZero) {
    // The length must be given because the first byte is zero and would end a C string at once.
    // The four bytes hold 0x0200, or 512, and 0x1003.
    writeFile("Korvane.CFG", std::string("\x00\x02\x03\x10", 4));
    start();
    EXPECT_EQ(app->settings().btrievePageSize, 512);
    EXPECT_EQ(app->settings().defaultOutputType, fileTab);
    // A file that ends early does not fall back to the defaults: the length is 0 here, where a
    // default configuration gives 2.
    EXPECT_EQ(app->settings().recordDelimiterLength, 0);
    EXPECT_EQ(app->settings().outputPath(), "");
}

TEST_F(AppTest, UnwritableDirectoryIsReportedAndDefaultsUsed) {
    dir += "missing/deeper/";
    // The palette message comes before the configuration one, and each waits for Enter, so the
    // script must keep this order.
    expectShown(screen, {"Could not create palette file"});
    screen.pushKey(kbEnter);
    expectShown(screen, {"Unable to create configuration file", "Using system defaults"});
    screen.pushKey(kbEnter);
    start();
    EXPECT_EQ(app->settings().btrievePageSize, 1024);
    EXPECT_FALSE(screen.exhausted());
}

TEST(PaletteFile, CountByteIsBelievedOnlyAsFarAsFileAndPaletteGo) {
    // The process id keeps test runs going on at the same time from sharing one file.
    std::string path = ::testing::TempDir() + "pal_test_" + std::to_string(getpid()) + ".pal";
    struct Case {
        std::string bytes;
        uint8_t entry1, entry2;
    } cases[] = {
        {std::string("\x02\x11\x22", 3), 0x11, 0x22},
        {std::string("\xFF\x33", 2), 0x33, 0xEE},      // count beyond the file
        {std::string("\x01\x44\x55", 3), 0x44, 0xEE},  // count smaller than the file
    };
    for (const Case& c : cases) {
        // The temporary stream is closed at the end of this statement, so the bytes are in the
        // file before it is read.
        std::ofstream(path, std::ios::binary) << c.bytes;
        // 0xEE marks the entries that reading left alone. With "\xFF\x33" the count claims 255
        // entries but the file holds one, so entry 1 becomes 0x33 and entry 2 keeps 0xEE.
        TPalette p{0xEE, 0xEE, 0xEE};
        EXPECT_EQ(readPaletteFile(path, p), 0);
        EXPECT_EQ(p[1], c.entry1);
        EXPECT_EQ(p[2], c.entry2);
        EXPECT_EQ(p.size(), 3u);
    }
    TPalette p = standardAppPalette(dmColor);
    EXPECT_EQ(writePaletteFile(path, p), 0);
    std::string ones(63, '\x01');
    // Reading does not resize a palette, so q needs its 63 entries beforehand; filling them with
    // ones lets the comparison show that they were replaced.
    TPalette q(reinterpret_cast<const uint8_t*>(ones.data()), ones.size());
    EXPECT_EQ(readPaletteFile(path, q), 0);
    EXPECT_EQ(q, p);
    EXPECT_EQ(readPaletteFile("/nonexistent/korvane.pal", q), -1);
    std::remove(path.c_str());
}

}  // namespace

namespace {

TEST_F(AppTest, PaletteFileIsTheColourModesOnly) {
    // A colour palette on a monochrome screen would hide the selection: the other modes
    // use their built-in palettes, and never overwrite the colour one.
    std::string custom(64, '\0');
    custom[0] = 63;
    for (int i = 1; i <= 63; ++i) custom[size_t(i)] = char(0x4E);
    for (TDisplayMode mode : {dmMonochrome, dmBlackWhite, dmColor}) {
        SCOPED_TRACE(int(mode));
        // The previous round's application goes first, before its file is rewritten and its screen
        // replaced.
        app.reset();
        writeFile("korvane.pal", custom);
        screen = TMemoryBackend();
        screen.setDisplayMode(mode);
        start();
        TPalette expected = standardAppPalette(mode);
        if (mode == dmColor)
            for (int i = 1; i <= 63; ++i) expected.set(size_t(i), 0x4E);
        EXPECT_EQ(app->appPalette(), expected);
        // Compared in each mode, so a start that wrote back even the palette it had just read
        // differently would fail.
        EXPECT_EQ(readFile("korvane.pal"), custom);
    }
    // A first start in monochrome still leaves the colour palette for later colour runs.
    app.reset();
    std::remove((dir + "korvane.pal").c_str());
    screen = TMemoryBackend();
    screen.setDisplayMode(dmMonochrome);
    start();
    std::string pal = readFile("korvane.pal");
    ASSERT_EQ(pal.size(), 64u);
    for (int i = 1; i <= 63; ++i)
        EXPECT_EQ(static_cast<uint8_t>(pal[size_t(i)]), standardAppPalette(dmColor)[size_t(i)]) << i;
}

}  // namespace
