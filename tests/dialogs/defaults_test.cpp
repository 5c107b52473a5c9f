// The Defaults dialog: filling it from the settings, the checks at Ok, and the output
// type chosen through File Types.
#include <string>
#include <vector>

#include "core/settings.h"
#include "dialogs/commands.h"
#include "dialogs/defaults_dialog.h"
#include "format_codes.h"
#include "support/screen_checks.h"
#include "tui/check_boxes.h"
#include "tui/input_line.h"
#include "tui/tui_fixture.h"

namespace {

class Defaults : public TuiTest {
protected:
    void SetUp() override {
        TuiTest::SetUp();
        settings.setDefaults();
    }
    // Moves to a line by Tab from the first one (the Output Type line is passed over:
    // 1 arrow button, 2 Definitions Path, 3 Field, 4 Record, 5 Page Size) and retypes it.
    void retype(int tabs, const std::string& text) {
        for (int i = 0; i < tabs; ++i) screen.pushKey(kbTab);
        screen.pushKey(kbCtrlY);
        screen.pushText(text);
    }
    bool okRefused() {
        bool warned = false;
        screen.pushKey(kbEnter);
        screen.pushAction([&] {
            warned = screen.contains("Invalid format") && screen.contains("Unable to save options") &&
                     screen.contains("Returning to Edit window");
        });
        screen.pushKey(kbEnter);  // the warning's OK
        screen.pushKey(kbEsc);    // then the Defaults dialog itself
        TSettings before = settings;
        uint16_t r = runDefaults(settings);
        uint8_t a[TSettings::kFileSize], b[TSettings::kFileSize];
        before.encode(a);
        settings.encode(b);
        EXPECT_EQ(std::vector<uint8_t>(a, a + sizeof a), std::vector<uint8_t>(b, b + sizeof b))
            << "a refused Ok, then Cancel, changes nothing";
        return warned && r == cmCancel;
    }
    TSettings settings;
};

TEST_F(Defaults, ShowsTheSettings) {
    TDefaultsDialog d(settings);
    EXPECT_EQ(d.title, "Defaults");
    EXPECT_EQ(d.helpCtx, hcOptions);
    EXPECT_EQ(d.outputTypeLine->text(), "ASCII Comma Delimited");
    EXPECT_EQ(d.fieldDelimitersLine->text(), ",");
    EXPECT_EQ(d.recordDelimitersLine->text(), "\\013\\010");
    EXPECT_EQ(d.pageSizeLine->text(), "1024");
    EXPECT_EQ(d.outputPathLine->text(), "");
    EXPECT_FALSE(d.outputTypeLine->options & ofSelectable);
}

TEST_F(Defaults, OkStoresEveryLine) {
    retype(0, "/data/out");
    retype(2, "/data/defs");
    retype(1, "\\\\\\009");
    retype(1, "\\013\\010");
    retype(1, "4096");
    screen.pushKey(kbEnter);
    EXPECT_EQ(runDefaults(settings), cmSave);
    EXPECT_EQ(settings.outputPath(), "/data/out");
    EXPECT_EQ(settings.definitionsDirectory(), "/data/defs");
    EXPECT_EQ(settings.fieldDelimiterBytes(), "\\\t");
    EXPECT_EQ(settings.recordDelimiterBytes(), "\r\n");
    EXPECT_EQ(settings.btrievePageSize, 4096);
    EXPECT_EQ(settings.defaultOutputType, fileComma);
}

TEST_F(Defaults, PageSizeAndDelimitersOutsideTheRulesAreRefused) {
    struct Case {
        int tabs;
        const char* text;
        bool refused;
    } cases[] = {
        {5, "512", false}, {5, "4096", false}, {5, "511", true}, {5, "4097", true},
        {5, "abc", true},  {3, "\\9", true},   {4, "\\x", true}, {3, "\\\\", false},
    };
    for (const Case& c : cases) {
        settings.setDefaults();
        retype(c.tabs, c.text);
        if (c.refused) {
            EXPECT_TRUE(okRefused()) << c.text;
        } else {
            screen.pushKey(kbEnter);
            EXPECT_EQ(runDefaults(settings), cmSave) << c.text;
        }
    }
    EXPECT_EQ(settings.fieldDelimiterBytes(), "\\");
}

// "Output for modern tools": on by default; Alt-M, Space on it, or a click on its box or
// its words toggles it; Ok keeps it, Cancel does not.
TEST_F(Defaults, TheModernToolsCheckBox) {
    {
        TDefaultsDialog d(settings);
        EXPECT_EQ(d.modernBox->value, 1);
        settings.modernOutput = false;
        TDefaultsDialog off(settings);
        EXPECT_EQ(off.modernBox->value, 0);
        settings.modernOutput = true;
    }
    screen.pushKey(getAltCode('M'));
    screen.pushKey(kbEnter);
    EXPECT_EQ(runDefaults(settings), cmSave);
    EXPECT_FALSE(settings.modernOutput);
    for (int i = 0; i < 6; ++i) screen.pushKey(kbTab);  // the page size, then the box
    screen.pushKey(' ');
    screen.pushKey(kbEsc);
    EXPECT_EQ(runDefaults(settings), cmCancel);
    EXPECT_FALSE(settings.modernOutput) << "cancelled";
    for (int x : {1, 10}) {  // the [ ] and the words after it
        bool before = settings.modernOutput;
        screen.pushAction([&, x] {
            auto* d = static_cast<TDefaultsDialog*>(TProgram::deskTop->current);
            TPoint p = d->modernBox->makeGlobal({x, 0});
            screen.pushClick(p.x, p.y);
            screen.pushKey(kbEnter);
        });
        EXPECT_EQ(runDefaults(settings), cmSave);
        EXPECT_NE(settings.modernOutput, before) << x;
    }
}

TEST_F(Defaults, TheArrowButtonChoosesTheOutputType) {
    screen.pushKey(kbTab);  // the arrow button
    screen.pushKey(kbDown);
    screen.pushText("P");  // "Paradox"
    screen.pushKey(kbEnter);
    expectShown(screen, {"Paradox"});
    screen.pushKey(getAltCode('O'));  // Enter would open the list again: the arrow has the focus
    EXPECT_EQ(runDefaults(settings), cmSave);
    EXPECT_EQ(settings.defaultOutputType, fileParadox);
    // Cancelled, the choice keeps the type shown.
    screen.pushKey(kbTab);
    screen.pushKey(kbEnter);
    screen.pushKey('A');
    screen.pushKey(kbEsc);
    screen.pushKey(getAltCode('O'));
    EXPECT_EQ(runDefaults(settings), cmSave);
    EXPECT_EQ(settings.defaultOutputType, fileParadox);
}

}  // namespace
