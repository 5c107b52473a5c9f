// What the WordPerfect drivers write, opened by an independent WordPerfect reader
// (wpd2text from libwpd-tools): the documents open and show every field text.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/table_field.h"
#include "drivers/text/wp_charset.h"
#include "drivers/text/wp_codes.h"
#include "drivers/text/wp_merge_table.h"
#include "drivers/text/wp_tab_table.h"
#include "support/run_command.h"
#include "types/field_types.h"

namespace {

bool haveWpd2text() {
    std::string out;
    return runCommand("command -v wpd2text >/dev/null 2>&1", out);
}

std::string writeDocument(TWPMergeTable& t, const std::vector<std::vector<std::string>>& rows) {
    const char* names[] = {"Name", "City", "Code"};
    for (size_t i = 0; i < rows[0].size(); ++i) t.addField(names[i], ftStrVar, 0, 0, nullptr);
    EXPECT_EQ(0, t.create());
    for (const auto& row : rows) {
        for (size_t i = 0; i < row.size(); ++i) t.field(int(i))->setValueText(row[i].data(), int32_t(row[i].size()));
        EXPECT_EQ(0, t.writeRecord());
    }
    EXPECT_EQ(0, t.close());
    return t.fileName();
}

TEST(WpOutsideTest, AnIndependentReaderOpensEachFormAndShowsTheFieldTexts) {
    if (!haveWpd2text()) GTEST_SKIP() << "wpd2text (libwpd-tools) not installed";
    const std::string prefix = std::string(::testing::TempDir()) + "korvane-wpd-" + std::to_string(::getpid()) + "-";
    const std::vector<std::vector<std::string>> rows = {{"Ann", "Rome", "A1"}, {"Bob Smith", "Oslo", "B22"}};
    struct Form {
        std::unique_ptr<TWPMergeTable> table;
        const char* label;
        const char* firstLine;  // how the reader shows the first record
    } forms[] = {
        {std::make_unique<TWPMergeTable>((prefix + "wpd51.wp").c_str(), TSide::output), "5.1 merge",
         "Name~City~Code~~"},
        {std::make_unique<TWP50MergeTable>((prefix + "wpd50.wp").c_str(), TSide::output), "5.0 merge",
         "AnnRomeA1Bob SmithOsloB22"},  // its merge codes are no line ends
        {std::make_unique<TWPTabTable>((prefix + "wpdtab.wp").c_str(), TSide::output), "tab", "Ann\tRome\tA1\t"},
    };
    for (Form& form : forms) {
        std::string path = writeDocument(*form.table, rows);
        std::string out;
        ASSERT_TRUE(runCommand("wpd2text '" + path + "' 2>&1", out)) << form.label << "\n" << out;
        EXPECT_EQ(form.firstLine, out.substr(0, out.find('\n'))) << form.label << "\n" << out;
        for (const auto& row : rows)
            for (const std::string& value : row)
                EXPECT_NE(std::string::npos, out.find(value)) << form.label << ": " << value << "\n" << out;
    }
}

// UTF-8 text is written as extended characters, which the reader shows as the same characters;
// a character no WordPerfect set holds becomes "?" and is counted.
TEST(WpOutsideTest, CharactersOutsideAsciiAreWrittenAsExtendedCharacters) {
    const std::string prefix = std::string(::testing::TempDir()) + "korvane-wpx-" + std::to_string(::getpid()) + "-";
    const std::vector<std::vector<std::string>> rows = {{"M\u00fcnster", "\u00c6r\u00f8", "\u20ac \u2014"},
                                                        {"\u65e5x", "caf\u00e9", "\xff"}};
    const std::vector<std::string> shown = {"M\u00fcnster", "\u00c6r\u00f8", "\u20ac \u2014", "?x", "caf\u00e9", "?"};
    std::unique_ptr<TWPMergeTable> tables[] = {
        std::make_unique<TWPMergeTable>((prefix + "x51.wp").c_str(), TSide::output),
        std::make_unique<TWPTabTable>((prefix + "xtab.wp").c_str(), TSide::output),
    };
    for (auto& t : tables) {
        t->setTextCodePage("UTF-8");
        std::string path = writeDocument(*t, rows);
        if (!dynamic_cast<TWPTabTable*>(t.get())) {  // read back by our own reader, as UTF-8
            TWPMergeTable back(path.c_str(), TSide::input);
            ASSERT_EQ(0, back.open()) << path;
            EXPECT_EQ("UTF-8", back.textCodePage());
            ASSERT_EQ(1, back.describesOwnFields());
            ASSERT_EQ(0, back.loadFieldsFromFile());
            std::vector<std::string> values;
            for (int16_t r = back.readFirst(); r == 0; r = back.readNext())
                for (int i = 0; i < back.fieldCount(); ++i)
                    values.emplace_back(reinterpret_cast<const char*>(back.field(i)->data()),
                                        size_t(back.field(i)->length()));
            back.close();
            EXPECT_EQ(shown, values);
        }
        if (!haveWpd2text()) continue;
        std::string out;
        ASSERT_TRUE(runCommand("wpd2text '" + path + "' 2>&1", out)) << out;
        for (const std::string& value : shown) EXPECT_NE(std::string::npos, out.find(value)) << value << "\n" << out;
    }
}

// Every code of sets 0-14, one to a line: we read each as the independent reader shows it,
// or as "?" where it shows a blank (its stand-in for a character it does not know) or more
// than the code's 4 bytes hold.
TEST(WpOutsideTest, EveryExtendedCharacterReadsAsTheIndependentReaderShowsIt) {
    if (!haveWpd2text()) GTEST_SKIP() << "wpd2text (libwpd-tools) not installed";
    uint8_t prefix[kWpPrefixSize];
    wpFilePrefix(false, prefix);
    std::string document(reinterpret_cast<const char*>(prefix), sizeof prefix);
    const int kSets = 15;
    for (int set = 0; set < kSets; ++set)
        for (int ch = 0; ch < 256; ++ch)
            document += {char(kWpExtendedChar), char(ch), char(set), char(kWpExtendedChar), '\n'};
    const std::string path =
        std::string(::testing::TempDir()) + "korvane-wpd-" + std::to_string(::getpid()) + "-all.wp";
    std::ofstream(path, std::ios::binary) << document;
    std::string out;
    ASSERT_TRUE(runCommand("wpd2text '" + path + "' 2>&1", out)) << out;
    std::istringstream lines(out);
    std::string shown;
    int known = 0;
    for (int set = 0; set < kSets; ++set) {
        for (int ch = 0; ch < 256; ++ch) {
            ASSERT_TRUE(std::getline(lines, shown)) << set << "," << ch;
            uint8_t utf8[4];
            const int n = wpExtendedToUtf8(uint8_t(set), uint8_t(ch), utf8);
            if (n > 0) {
                EXPECT_EQ(shown, std::string(reinterpret_cast<char*>(utf8), size_t(n))) << set << "," << ch;
                ++known;
            } else {
                EXPECT_TRUE(shown == " " || shown.size() > 4) << set << "," << ch << ": " << shown;
            }
        }
    }
    EXPECT_GT(known, 1800);  // every set is there, not only a few
}

// Characters of every set are written as extended characters and read back as themselves,
// by our reader and by the independent one; a code listed in two sets is written with the
// first, as documents written before had it.
TEST(WpOutsideTest, TheWriterUsesEverySet) {
    const std::string path =
        std::string(::testing::TempDir()) + "korvane-wpd-" + std::to_string(::getpid()) + "-sets.wp";
    const std::vector<std::vector<std::string>> rows = {
        {"\u03a9\u03bc\u03ad\u03b3\u03b1", "\u041c\u043e\u0441\u043a\u0432\u0430", "\u05e9\u05dc\u05d5\u05dd"},
        {"\u3072\u3089\u304c\u306a", "\u00b1\u2264\u221e\u221a", "\u263a\u02da\u2018"},
    };
    TWPMergeTable t(path.c_str(), TSide::output);
    t.setTextCodePage("UTF-8");
    writeDocument(t, rows);
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Greek omega from set 8, and the left quote from set 4 (set 2 has it too).
    EXPECT_NE(std::string::npos, bytes.find(std::string{char(0xC0), char(50), char(8), char(0xC0)}));
    EXPECT_NE(std::string::npos, bytes.find(std::string{char(0xC0), char(29), char(4), char(0xC0)}));
    TWPMergeTable back(path.c_str(), TSide::input);
    ASSERT_EQ(0, back.open());
    ASSERT_EQ(1, back.describesOwnFields());
    ASSERT_EQ(0, back.loadFieldsFromFile());
    size_t r = 0;
    for (int16_t status = back.readFirst(); status == 0; status = back.readNext(), ++r) {
        ASSERT_LT(r, rows.size());
        for (int i = 0; i < back.fieldCount(); ++i)
            EXPECT_EQ(rows[r][size_t(i)], std::string(reinterpret_cast<const char*>(back.field(i)->data()),
                                                      size_t(back.field(i)->length())));
    }
    back.close();
    EXPECT_EQ(rows.size(), r);
    if (!haveWpd2text()) return;
    std::string out;
    ASSERT_TRUE(runCommand("wpd2text '" + path + "' 2>&1", out)) << out;
    for (const auto& row : rows)
        for (const std::string& value : row) EXPECT_NE(std::string::npos, out.find(value)) << value << "\n" << out;
}

}  // namespace
