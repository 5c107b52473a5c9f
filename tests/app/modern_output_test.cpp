// Output for modern tools from the screen: Defaults' check box for new conversions, the
// Output Settings dialog and the definition's extension block, Sample Output and Browse
// Input under those settings, and Go! without an output name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/conversion_window.h"
#include "app_fixture.h"
#include "core/conversion.h"
#include "core/table.h"
#include "dialogs/commands.h"
#include "dialogs/output_settings_dialog.h"
#include "drivers/registry.h"
#include "support/screen_checks.h"
#include "tui/input_line.h"

namespace {

// A dBase III table declaring code page 850: NAME "José" (0x82), BORN 1992-09-18, AMOUNT 12.50,
// and a second record.
std::string peopleDbf() {
    const char* hex =
        "037f0103020000008100130000000000000000000000000000000000000200004e414d45000000000000004300000000040000"
        "00000000000000000000000000424f524e00000000000000440000000008000000000000000000000000000000414d4f554e54"
        "00000000004e00000000060200000000000000000000000000000d204a6f738231393932303931382031322e353020416e6e20"
        "32303031303130322020332e3030";
    std::string bytes;
    for (const char* p = hex; p[0] && p[1]; p += 2) bytes += char(std::stoi(std::string(p, 2), nullptr, 16));
    return bytes;
}

class ModernOutput : public AppTest {
protected:
    void startApp(bool modern) {
        start();
        app->settings().modernOutput = modern;
        app->defineInput = [](TConversion&, bool) { return true; };
        app->transferPollIntervalMs = 0;
        app->savingBoxMs = 0;
    }
    // New on a file whose name tells its format; the output goes beside it as out.csv.
    void newOn(const std::string& name, const std::string& bytes) {
        writeFile(name, bytes);
        screen.pushText(dir + name);
        screen.pushKey(kbEnter);
        app->newConversion();
        ASSERT_NE(app->conversion(), nullptr);
        ASSERT_NE(app->conversion()->outputTable(), nullptr);
        app->window()->outputPath->setText(dir.substr(0, dir.size() - 1));
        app->window()->outputName->setText("out.csv");
    }
    void saveAs(const std::string& name) {
        expectShown(screen, {" Save Definition As "});
        screen.pushText(dir + name);
        screen.pushKey(kbEnter);
        app->saveAs();
    }
    void loadBack(const std::string& name) {
        screen.pushKey(getAltCode('N'));  // not saving the open one
        screen.pushText(dir + name);
        screen.pushKey(kbEnter);
        app->loadConversion();
        ASSERT_NE(app->conversion(), nullptr);
    }
    std::vector<std::string> inputNames() {
        std::vector<std::string> v;
        for (TTableField* f : app->conversion()->inputTable()->fields()) v.push_back(f->name());
        return v;
    }
    TOutputSettings shownSettings() {
        TConversion* c = app->conversion();
        return {c->outputMode(), c->inputCodePage(), c->outputCodePage()};
    }
    // Go!, its closing message answered.
    void go() {
        screen.pushKey(kbEnter);
        app->go();
    }
};

TEST_F(ModernOutput, DefaultsCheckBoxDecidesNewConversionsAndIsKeptBesideTheConfiguration) {
    startApp(true);
    const std::string cfg = readFile("Korvane.CFG");
    ASSERT_EQ(cfg.size(), 234u);
    const char* csv = "id,name\r\n1,ada\r\n";
    struct Step {
        bool modern;
        std::vector<std::string> names;
        const char* stored;
    } steps[] = {{false, {"Field 1", "Field 2"}, "modern-output=no\n"}, {true, {"id", "name"}, "modern-output=yes\n"}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.modern);
        screen.pushKey(getAltCode('M'));
        screen.pushKey(kbEnter);
        app->options();
        EXPECT_EQ(app->settings().modernOutput, s.modern);
        EXPECT_EQ(readFile("Korvane.CFG"), cfg) << "the 234 bytes stay as they were";
        EXPECT_NE(readFile("korvane.ini").find(s.stored), std::string::npos) << readFile("korvane.ini");
        if (app->conversion()) screen.pushKey(getAltCode('N'));  // "Save changes to Definition?" No
        newOn("in.csv", csv);
        EXPECT_EQ(app->conversion()->outputMode(), s.modern ? TOutputMode::modern() : TOutputMode::classic());
        EXPECT_EQ(inputNames(), s.names) << "a names row names the fields";
        // The same bytes either way: the classic run copies the names as a record.
        go();
        EXPECT_EQ(readFile("out.csv"), "\"id\",\"name\"\r\n\"1\",\"ada\"\r\n");
    }
    // The choice outlives the run: a restart reads it back.
    screen.pushKey(getAltCode('M'));
    screen.pushKey(kbEnter);
    app->options();
    app.reset();
    start();
    EXPECT_FALSE(app->settings().modernOutput);
}

// Every setting the dialog changes is saved in the definition and read back from it.
TEST_F(ModernOutput, EachSettingReachesTheDefinitionAndBack) {
    auto mode = [](bool names, bool iso, bool numbers, bool blanks, bool utf8) {
        TOutputMode m;
        m.namesRow = names;
        m.isoDates = iso;
        m.sourceNumbers = numbers;
        m.emptyBlanks = blanks;
        m.utf8Text = utf8;
        return m;
    };
    struct Case {
        const char* what;
        std::vector<uint16_t> keys;
        TOutputSettings want;
    } cases[] = {
        {"names row", {getAltCode('N')}, {mode(true, false, false, false, false), "", ""}},
        {"ISO dates", {getAltCode('D')}, {mode(false, true, false, false, false), "", ""}},
        {"numbers as held", {getAltCode('S')}, {mode(false, false, true, false, false), "", ""}},
        {"blanks as empty", {getAltCode('B')}, {mode(false, false, false, true, false), "", ""}},
        {"input code page",
         {getAltCode('I'), 'C', 'P', '8', '5', '0'},
         {mode(false, false, false, false, false), "CP850", ""}},
        {"input bytes as they are",
         {getAltCode('I'), kbHome, kbDown},
         {mode(false, false, false, false, false), "raw", ""}},
        {"output as declared", {getAltCode('U'), kbHome}, {mode(false, false, false, false, true), "", ""}},
        {"output code page",
         {getAltCode('U'), 'C', 'P', '1', '2', '5', '2'},
         {mode(false, false, false, false, false), "", "CP1252"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startApp(false);
        newOn("in.csv", "a,b\r\n1,2\r\n");
        for (uint16_t k : c.keys) screen.pushKey(k);
        screen.pushKey(kbEnter);
        app->outputSettings();
        EXPECT_EQ(shownSettings(), c.want);
        saveAs("conv.kdf");
        EXPECT_NE(readFile("conv.kdf").find("KVX1"), std::string::npos) << "the extension block";
        TConversion back(formatRegistry());
        ASSERT_EQ(back.load((dir + "conv.kdf").c_str()), 0);
        EXPECT_EQ((TOutputSettings{back.outputMode(), back.inputCodePage(), back.outputCodePage()}), c.want);
        // And the screen shows it so when loaded.
        loadBack("conv.kdf");
        EXPECT_EQ(shownSettings(), c.want);
        app.reset();
    }
}

// A definition of the classic layout: the dialog shows everything off, Ok without a change
// leaves it byte for byte, and a setting changed and changed back does too.
TEST_F(ModernOutput, AClassicDefinitionIsSavedAsItCameUnlessChanged) {
    startApp(false);
    newOn("in.csv", "a,b\r\n1,2\r\n");
    saveAs("classic.kdf");
    const std::string classic = readFile("classic.kdf");
    ASSERT_FALSE(classic.empty());
    ASSERT_EQ(classic.find("KVX1"), std::string::npos);
    loadBack("classic.kdf");
    expectShown(screen, {"[ ] Names row", "[ ] ISO dates", "[ ] Numbers as their source", "[ ] Blanks as empty",
                         "bytes as they are"});
    screen.pushKey(kbEnter);
    app->outputSettings();
    saveAs("again.kdf");
    EXPECT_EQ(readFile("again.kdf"), classic) << "opened and confirmed unchanged";
    screen.pushKey(getAltCode('N'));
    screen.pushKey(kbEnter);
    app->outputSettings();
    saveAs("names.kdf");
    EXPECT_NE(readFile("names.kdf").find("KVX1"), std::string::npos);
    screen.pushKey(getAltCode('N'));
    screen.pushKey(kbEnter);
    app->outputSettings();
    saveAs("back.kdf");
    EXPECT_EQ(readFile("back.kdf"), classic) << "every setting off again is the classic layout";
    // Esc changes nothing either.
    screen.pushKey(getAltCode('N'));
    screen.pushKey(kbEsc);
    app->outputSettings();
    EXPECT_TRUE(app->conversion()->outputMode().isClassic());
}

// Sample Output shows the values the run writes under the settings, and Browse Input
// the records the run reads (a names row is none).
TEST_F(ModernOutput, SampleOutputAndBrowseInputShowWhatTheRunWrites) {
    struct Case {
        bool modern;
        std::vector<const char*> sample;
        const char* written;
    } cases[] = {
        {true,
         {"José", "1992-09-18", "12.5"},
         "\"NAME\",\"BORN\",AMOUNT\r\n\"Jos\xc3\xa9\",\"1992-09-18\",12.5\r\n\"Ann\",\"2001-01-02\",3\r\n"},
        {false,
         {"José", "09/18/92", "12.500000"},
         "\"Jos\x82\",\"09/18/92\",12.500000\r\n\"Ann\",\"01/02/01\",3.000000\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.modern);
        startApp(c.modern);
        newOn("people.dbf", peopleDbf());
        screen.pushAction([&] {
            EXPECT_TRUE(screen.contains(" Sample Output "));
            for (const char* v : c.sample) EXPECT_TRUE(screen.contains(v)) << v;
        });
        screen.pushKey(kbEsc);
        TEvent e = TEvent::command(cmSampleOutput);
        app->window()->handleEvent(e);
        go();
        EXPECT_EQ(readFile("out.csv"), c.written);
        app.reset();
    }
    // A comma input with a names row: Browse Input starts at its first record of values.
    startApp(true);
    newOn("in.csv", "id,name\r\n1,ada\r\n");
    screen.pushAction([&] {
        EXPECT_TRUE(screen.contains(" Browse Input "));
        EXPECT_TRUE(screen.contains("ada"));
        // The names row would show as the values "id" and "name" beside their own names.
        for (int y = 0; y < 25; ++y) {
            const std::string row = screen.row(y);
            const size_t at = row.find("name");
            EXPECT_TRUE(at == std::string::npos || row.find("name", at + 4) == std::string::npos) << row;
        }
    });
    screen.pushKey(kbEsc);
    TEvent e = TEvent::command(cmBrowseInput);
    app->window()->handleEvent(e);
}

// Go! with no output name says so and where to type it; a path naming a file still runs.
TEST_F(ModernOutput, GoWithoutAnOutputNameSaysWhereToTypeIt) {
    startApp(false);
    newOn("in.csv", "a,b\r\n1,2\r\n");
    const std::string here = dir.substr(0, dir.size() - 1);
    struct Case {
        std::string path;
        bool refused;
    } cases[] = {{"", true}, {here, true}, {here + "/", true}, {here + "/plain", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        app->window()->outputPath->setText(c.path);
        app->window()->outputName->setText("");
        if (c.refused) {
            expectShown(screen, {"The output file has no name yet.", "Type it on the Name line", "under Output File."});
            screen.pushKey(kbEnter);
            app->go();
            EXPECT_EQ(app->window()->current, app->window()->outputName) << "the focus is where to type it";
            EXPECT_FALSE(screen.contains("Unable to open output file."));
        } else {
            go();
            EXPECT_EQ(readFile("plain"), "\"a\",\"b\"\r\n\"1\",\"2\"\r\n");
        }
        EXPECT_EQ(screen.pending(), 0u);
    }
}

}  // namespace
