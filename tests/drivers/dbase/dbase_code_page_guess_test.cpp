// The code page guess of a .DBF read straight from the file's bytes gives the verdict that
// reading every record through the table gives, for the records that could tell them apart.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/code_page_scan.h"
#include "drivers/dbase/dbase_fixture.h"
#include "drivers/dbase/dbase_generator.h"
#include "drivers/dbase/dbase_table.h"

namespace {

[[maybe_unused]] ::testing::Environment* const kCleanup =
    ::testing::AddGlobalTestEnvironment(new TTempCleanup("korvane-dbase-"));

std::string fit(std::string s, size_t n) {
    s.resize(n, ' ');
    return s;
}

// A live record of NAME C(10), CITY C(6), QTY N(5).
std::string row(const std::string& name, const std::string& city = "Leeds", const std::string& qty = "   12") {
    return " " + fit(name, 10) + fit(city, 6) + fit(qty, 5);
}

const std::vector<TGenField> kFields = {{"NAME", 'C', 10}, {"CITY", 'C', 6}, {"QTY", 'N', 5}};

// Enough high bytes to settle the guess: 656 records of WIDE C(100) full of Windows letters
// (65,600 bytes), ASCII records between them; then a DOS-only byte, in the record that
// settles it or in the records after.
TGenTable settling(bool dosInTheSettlingRecord) {
    TGenTable g;
    g.fields = {{"WIDE", 'C', 100}, {"MARK", 'C', 1}};
    for (int i = 1; i <= 656; ++i) {
        g.records.push_back(" " + std::string(100, '\xE9') + (i == 656 && dosInTheSettlingRecord ? "\x81" : " "));
        g.records.push_back(" " + std::string(101, 'a'));
    }
    for (int i = 0; i < 20; ++i) g.records.push_back(" " + std::string(100, ' ') + "\x81");
    return g;
}

struct TGuessCase {
    const char* what;
    TGenTable table;
    std::vector<std::string> memos;  // a dBase III memo file beside the table
    bool direct;                     // the table hands on its records from the file
    const char* verdict;
};

std::vector<TGuessCase> guessCases() {
    auto plain = [](std::vector<std::string> records) {
        TGenTable g;
        g.fields = kFields;
        g.records = std::move(records);
        return g;
    };
    TGenTable names = plain({row("Ann")});
    names.fields[1].name = "CIT\xC3\x89";
    // A partial record at the end is no record.
    TGenTable cut = plain({row("Ann")});
    cut.records.push_back(" Lom\xE9");
    // Visual FoxPro: an integer whose bytes are high in every record, a nullable text.
    TGenTable vfp;
    vfp.version = 0x30;
    vfp.fields = {{"I", 'I', 4}, {"C", 'C', 6}, {"N", 'C', 4, 0, 0x02}, {"_NullFlags", '0', 1, 0, 0x05}};
    vfp.records = {" " + le(uint32_t(-2), 4) + "Ren\xE9  " + "abcd" + char(0),
                   " " + le(uint32_t(-3), 4) + "Bob   " + "Z\xFCri" + char(0)};
    TGenTable memo;
    memo.version = 0x83;
    memo.fields = {{"NAME", 'C', 10}, {"NOTE", 'M', 10}};
    memo.records = {" " + fit("Ann", 10) + blockText(1)};
    return {
        {"ASCII only", plain({row("Ann"), row("Bob Smith")}), {}, true, ""},
        {"UTF-8", plain({row("Ann"), row("Lom\xC3\xA9")}), {}, true, "UTF-8"},
        {"Windows letters", plain({row("M\xFCller"), row("Ann", "P\xE9")}), {}, true, "CP1252"},
        {"DOS letters", plain({row("M\x81ller"), row("Caf\x82")}), {}, true, "CP437"},
        {"only in a deleted record", plain({row("Ann"), "*" + row("Lom\xE9").substr(1)}), {}, true, ""},
        {"only in a number", plain({row("Ann", "Leeds", "\xE9\xE9\xE9\xE9\xE9")}), {}, true, ""},
        // Each value is UTF-8 on its own: a character cut between two fields is none.
        {"a character cut between two fields", plain({row("Ann Lom\xC3\xA9\xC3", "\xA9")}), {}, true, "CP1252"},
        {"past a zero byte in a text", plain({row(std::string("Ann\0\xE9\xE9", 6))}), {}, true, ""},
        {"in a field name", names, {}, true, "UTF-8"},
        {"in a record cut short", cut, {}, true, ""},
        {"settled: the next records are not read", settling(false), {}, true, "CP1252"},
        {"settled: the rest of its record is read", settling(true), {}, true, "CP850"},
        {"binary fields and a nullable text", vfp, {}, true, "CP1252"},
        {"a memo's text", memo, {"Caf\xE9"}, false, "CP1252"},
    };
}

}  // namespace

TEST(DBaseCodePageGuess, ReadingTheFileGivesTheVerdictOfReadingTheRecords) {
    int n = 0;
    for (const TGuessCase& c : guessCases()) {
        const std::string path = tempPath("guess" + std::to_string(n++) + ".dbf");
        writeBytes(path, generateDbf(c.table));
        if (!c.memos.empty()) {
            std::vector<int> blocks;
            writeBytes(path.substr(0, path.size() - 4) + ".dbt", generateDbt3(c.memos, blocks));
        }
        TCaptureReporter kept;
        TDBaseTable t(path.c_str(), TSide::input);
        ASSERT_EQ(0, t.open()) << c.what << kept.all();
        ASSERT_EQ(0, t.loadFieldsFromFile()) << c.what;
        EXPECT_EQ(c.direct, t.visitHighByteRecords([](const uint8_t*, size_t) { return true; })) << c.what;
        const std::string read = guessTextCodePageFromRecords(t);
        EXPECT_EQ(c.verdict, read) << c.what;
        EXPECT_EQ(read, guessTextCodePage(t)) << c.what;
        t.close();
    }
}

TEST(DBaseCodePageGuess, SampleTablesGiveTheSameVerdictEitherWay) {
    const std::string dir = sharedSamples("dbase");
    if (dir.empty()) GTEST_SKIP() << "no shared samples";
    int compared = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        std::string ext = entry.path().extension().string();
        for (char& ch : ext) ch = char(std::tolower(uint8_t(ch)));
        if (ext != ".dbf") continue;
        TCaptureReporter kept;
        TDBaseTable t(entry.path().c_str(), TSide::input);
        if (t.open() != 0) continue;
        if (t.loadFieldsFromFile() == 0) {
            const std::string read = guessTextCodePageFromRecords(t);
            EXPECT_EQ(read, guessTextCodePage(t)) << entry.path();
            ++compared;
        }
        t.close();
    }
    EXPECT_GT(compared, 0);
}
