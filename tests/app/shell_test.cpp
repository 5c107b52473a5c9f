// The application shell: menu and status line texts, the Error box, help, the
// commands it handles itself, event fetching and idle work.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>

#include "app/app_menus.h"
#include "app/error_box.h"
#include "app_fixture.h"
#include "dialogs/commands.h"
#include "dialogs/free_memory_view.h"
#include "dialogs/time_view.h"
#include "support/screen_checks.h"
#include "tui/button.h"
#include "tui/desktop.h"
#include "tui/dialog.h"
#include "tui/help_window.h"
#include "tui/memory_reserve.h"
#include "tui/static_text.h"

namespace {

// The expected menu is a flat list in depth-first order: each title is followed at once by the
// items below it. Rows are matched by position, so a new or moved menu item needs its row at the
// same place here.
TEST(AppMenus, MenuBarAsTabled) {
    struct Row {
        std::string path;  // title / item names joined by "|"
        // Zero means the item has none: separators and titles that open a submenu carry no
        // command.
        uint16_t command, keyCode, helpCtx;
        std::string param;
    } rows[] = {
        {"~\xF0~", 0, 0, 135, ""},
        {"~\xF0~|C~o~lors", 1005, 0, 220, ""},
        {"~\xF0~|-", 0, 0, 0, ""},
        {"~\xF0~|~C~hange Dir", 1003, 0, 240, ""},
        {"~\xF0~|~D~OS Shell", 1004, 0, 10, ""},
        {"~F~ile", 0, 0, 245, ""},
        {"~F~ile|~N~ew    ", 1007, 0, 30, ""},
        {"~F~ile|~C~lose", 1014, kbAltF3, 25, "Alt-F3"},
        {"~F~ile|-", 0, 0, 0, ""},
        {"~F~ile|~L~oad", 1002, kbF3, 15, "F3"},
        {"~F~ile|~S~ave", 1006, kbF2, 35, "F2"},
        {"~F~ile|S~a~ve as ", 1008, 0, 40, ""},
        {"~F~ile|-", 0, 0, 0, ""},
        {"~F~ile|E~x~it", cmQuit, kbAltX, 45, "Alt-X"},
        {"~D~atabase", 0, 0, 145, ""},
        {"~D~atabase|~I~nput  ", 0, 0, 50, ""},
        {"~D~atabase|~I~nput  |~F~ile       ", 1009, 0, 202, ""},
        {"~D~atabase|~I~nput  |~E~dit Format", 1026, 0, 203, ""},
        {"~D~atabase|O~p~tions", 1023, 0, 140, ""},
        {"~D~atabase|O~u~tput Settings", 1100, 0, 170, ""},  // our own, after the specified items
        {"~H~elp!", 0, 0, 201, ""},
        {"~H~elp!|~H~elp", cmHelp, kbF1, 200, ""},
        {"~H~elp!|-", 0, 0, 0, ""},
        {"~H~elp!|~A~bout Korvane", 1000, 0, 150, ""},
    };
    std::vector<Row> got;
    // A std::function, because the lambda has to call itself by name for submenus.
    std::function<void(const TMenu&, const std::string&)> walk = [&](const TMenu& m, const std::string& prefix) {
        for (const TMenuItem& it : m.items) {
            // Separators have no name of their own and become "-". The File menu therefore yields
            // "~F~ile|-" twice, which is why paths cannot serve as unique keys.
            std::string path = prefix + (it.isLine() ? "-" : it.name);
            got.push_back({path, it.command, it.keyCode, it.helpCtx, it.param});
            // Going down right after the item's own row gives the table's order; the prefix grows
            // from "~D~atabase|" to "~D~atabase|~I~nput  |".
            if (it.subMenu) walk(*it.subMenu, path + "|");
        }
    };
    walk(makeAppMenu(), "");
    // Must stop the test on a mismatch, since the loop below uses the positions of one list to
    // index the other.
    ASSERT_EQ(got.size(), std::size(rows));
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].path, rows[i].path) << i;
        EXPECT_EQ(got[i].command, rows[i].command) << rows[i].path;
        EXPECT_EQ(got[i].keyCode, rows[i].keyCode) << rows[i].path;
        EXPECT_EQ(got[i].helpCtx, rows[i].helpCtx) << rows[i].path;
        EXPECT_EQ(got[i].param, rows[i].param) << rows[i].path;
    }
}

// The help context selects the set of items. Contexts 0 and 99 share the general one, while 150,
// 245 and 360 each get their own. A key code of 0 marks an entry without a key of its own, though
// it may still have a command, as "~ESC~ Cancel" does.
TEST(AppMenus, StatusLineAsTabled) {
    TStatusLine line(TRect(0, 24, 80, 25), makeAppStatusDefs());
    struct Case {
        uint16_t ctx;
        std::vector<std::string> texts;
        std::vector<uint16_t> keys, commands;
    } cases[] = {
        {0, {"~Alt-X~ Exit", "~F10~ Menu", "~F1~ Help"}, {kbAltX, kbF10, kbF1}, {cmQuit, cmMenu, cmHelp}},
        {99, {"~Alt-X~ Exit", "~F10~ Menu", "~F1~ Help"}, {kbAltX, kbF10, kbF1}, {cmQuit, cmMenu, cmHelp}},
        {150, {"~F1~ Help", "~ESC~ Cancel"}, {kbF1, 0}, {cmHelp, cmCancel}},
        {245,
         {"~F1~ Help", "~ESC~ Cancel", "~Tab~ Movement", "~\x1E \x1F~  Change Selection"},
         {kbF1, 0, 0, 0},
         {cmHelp, cmCancel, 0, 0}},
        {360, {"~F1~ Help", "~ESC~ Cancel", "~Enter~ Select/Modify"}, {kbF1, 0, 0}, {cmHelp, cmCancel, 0}},
    };
    for (const Case& c : cases) {
        const auto* items = line.itemsFor(c.ctx);
        ASSERT_NE(items, nullptr) << c.ctx;
        // Collecting each property in its own list lets a failure print the whole line, not just
        // the first item that differs.
        std::vector<std::string> texts;
        std::vector<uint16_t> keys, commands;
        for (const auto& it : *items) {
            texts.push_back(it.text);
            keys.push_back(it.keyCode);
            commands.push_back(it.command);
        }
        EXPECT_EQ(texts, c.texts) << c.ctx;
        EXPECT_EQ(keys, c.keys) << c.ctx;
        EXPECT_EQ(commands, c.commands) << c.ctx;
    }
}

// The group sizes and the last items stand in for all 42 entries, so an item added or dropped
// shows up here. The indexes do not run on from group to group: the second ends at 61 and the
// third at 13.
TEST(AppMenus, ColorGroupsAsTabled) {
    auto groups = makeAppColorGroups();
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].name, "Menus & Status");
    EXPECT_EQ(groups[1].name, "Dialog Boxes");
    EXPECT_EQ(groups[2].name, "List Viewers");
    EXPECT_EQ(groups[0].items.size(), 7u);
    EXPECT_EQ(groups[1].items.size(), 25u);
    EXPECT_EQ(groups[2].items.size(), 10u);
    EXPECT_EQ(groups[1].items.back().name, "Information pane");
    EXPECT_EQ(groups[1].items.back().index, 61);
    EXPECT_EQ(groups[2].items.back().index, 13);
}

// A line holds at most 36 characters. A longer rest is cut before the last break character among
// its first 37, or hard after 36 if there is none. Thirty a's, a blank and ten b's make 41
// characters, so the cut falls at the blank: 30 characters, then 11.
TEST(ErrorBox, LineBreaking) {
    std::string a30(30, 'a'), b40(40, 'b');
    struct Case {
        const char* what;
        std::string message;
        // The break character is kept and opens the next line, so joining the lines gives the
        // message back, apart from line feeds and whatever lies beyond the fourth line.
        std::vector<std::string> lines;
    } cases[] = {
        {"100 characters without a blank",
         std::string(100, 'x'),
         {std::string(36, 'x'), std::string(36, 'x'), std::string(28, 'x')}},
        {"short message", "Unable to Open File", {"Unable to Open File"}},
        {"line feeds end lines", "one\ntwo", {"one", "two"}},
        {"break before the last blank; it begins the next line",
         a30 + " " + std::string(10, 'b'),
         {a30, " " + std::string(10, 'b')}},
        {"the 37th character itself may be the break", std::string(36, 'a') + ";x", {std::string(36, 'a'), ";x"}},
        {"a path breaks at its slash",
         "ERROR: cannot read /home/user/data/customers.dbf now",
         {"ERROR: cannot read /home/user/data", "/customers.dbf now"}},
        {"a break character at the line start does not count",
         a30 + " " + b40,
         {a30, " " + std::string(35, 'b'), std::string(5, 'b')}},
        {"at most four lines", "1\n2\n3\n4\n5\n6", {"1", "2", "3", "4"}},
        {"an opening parenthesis does not break",
         std::string(20, 'a') + "(" + std::string(20, 'b'),
         {std::string(20, 'a') + "(" + std::string(15, 'b'), std::string(5, 'b')}},
    };
    for (const Case& c : cases) EXPECT_EQ(breakErrorLines(c.message), c.lines) << c.what;
}

// The box is only built, never run, so the test owns it and deletes it at the end.
TEST(ErrorBox, Layout) {
    TDialog* d = makeErrorBox("Nothing to Save");
    EXPECT_EQ(d->title, "Error");
    EXPECT_EQ(d->size, (TPoint{40, 10}));
    EXPECT_FALSE(d->flags & wfClose);
    EXPECT_EQ(d->helpCtx, 160);
    TStaticText* text = nullptr;
    TButton* ok = nullptr;
    // The text and the button are found by type, so the order in which the box inserts its
    // children does not matter.
    for (TView* v : d->children()) {
        if (auto* t = dynamic_cast<TStaticText*>(v)) text = t;
        if (auto* b = dynamic_cast<TButton*>(v)) ok = b;
    }
    ASSERT_TRUE(text && ok);
    // The far corner is exclusive: 37 columns by 4 rows, enough for the four lines of 36
    // characters that breakErrorLines can return.
    EXPECT_EQ(text->getBounds(), TRect(2, 2, 39, 6));
    EXPECT_EQ(text->text, "\x03Nothing to Save");
    EXPECT_EQ(ok->getBounds(), TRect(14, 7, 26, 9));
    EXPECT_EQ(ok->title, "~O~k");
    EXPECT_EQ(ok->command, cmOK);
    EXPECT_TRUE(ok->isDefault());
    delete d;
}

TEST_F(AppTest, ReportShowsTheErrorBox) {
    start();
    // reportError returns only after the box is closed, so the checks and the Enter that closes it
    // have to be queued beforehand.
    screen.pushAction([&] {
        EXPECT_TRUE(screen.contains(" Error "));
        EXPECT_TRUE(screen.contains("ERROR: Btrieve reports error #3"));
        EXPECT_EQ(app->currentHelpCtx(), 160);
    });
    screen.pushKey(kbEnter);
    // A running application is the reporter that reportError goes through; destroying it must
    // clear the pointer, or later reports would reach a dead object.
    ASSERT_EQ(errorReporter(), app.get());
    reportError("ERROR: Btrieve reports error #%d", 3);
    EXPECT_FALSE(screen.exhausted());
    app.reset();
    EXPECT_EQ(errorReporter(), nullptr);
}

TEST_F(AppTest, MenuBarStatusLineAndGadgetsOnScreen) {
    start();
    // The clock has no time to show until it is refreshed, so an idle pass has to come before the
    // checks.
    screen.pushIdle();
    screen.pushAction([&] {
        // The raw row has one byte per screen cell, so string offsets are columns even after the
        // 0xF0 sign.
        EXPECT_EQ(screen.rawRow(0).substr(0, 30), "  \xF0  File  Database  Help!    ");
        EXPECT_EQ(screen.row(24).substr(0, 31), " Alt-X Exit  F10 Menu  F1 Help ");
        EXPECT_EQ(screen.rawRow(0).substr(69), app->timeView()->text() + " ");
        EXPECT_NE(app->timeView()->text(), "        ") << "refreshed in idle time";
        EXPECT_EQ(screen.rawRow(24).substr(67), app->freeMemoryView()->text() + " ");
    });
    runUntilQuit();
}

// Keys faster than the idle timeout leave no idle time; the clock still moves. (The pause
// between keys only makes time pass; nothing here depends on how fast anything runs.)
TEST_F(AppTest, GadgetsAreRefreshedByTimeWhileKeysKeepComing) {
    start();
    // No real time formats like this, so any refresh at all changes the text.
    const std::string stale = TTimeView::formatTime(25, 61, 61);  // a time no clock shows
    app->timeView()->update(25, 61, 61);
    ASSERT_EQ(app->timeView()->text(), stale);
    for (int i = 0; i < 4; ++i) {
        screen.pushKey(kbDown);  // no idle cycle between the keys
        // Each pause is half the refresh interval plus one millisecond. With an interval of 500 ms
        // that is 251 ms, and the four pauses add up to 1004 ms, so a refresh falls due although
        // no idle pass occurs.
        screen.pushAction([&] { usleep(useconds_t(app->gadgetRefreshMs) * 1000 / 2 + 1000); });
    }
    screen.pushAction([&] { EXPECT_NE(app->timeView()->text(), stale) << "refreshed without idle time"; });
    runUntilQuit();
}

TEST_F(AppTest, SaveWithoutConversionAndOtherCommands) {
    start();
    screen.pushKey(kbF2);
    expectShown(screen, {"No Conversion Defined!"});
    screen.pushKey(kbEnter);
    // Alt-H opens the Help! menu, and the plain letter then picks the item by its marked letter.
    screen.pushKey(getAltCode('H'));
    screen.pushKey('a');  // About Korvane
    expectShown(screen, {" About Korvane "});
    screen.pushKey(kbEsc);
    // Sent as a command, which reaches the same handling without going through the menu.
    screen.pushCommand(cmNew);  // the file dialog, cancelled: no conversion
    expectShown(screen, {" Select Input File "});
    screen.pushKey(kbEsc);
    runUntilQuit();
}

// Column 5 of the menu bar is the F of "File", and row 2 is the first item of the opened menu. The
// left click at the same spot is the control: it shows that the position would open the menu.
TEST_F(AppTest, RightButtonDoesNothing) {
    start();
    screen.pushClick(5, 0, mbRightButton);
    screen.pushAction([&] { EXPECT_EQ(screen.row(2).find("New"), std::string::npos); });
    screen.pushClick(5, 0, mbLeftButton);
    screen.pushAction([&] { EXPECT_NE(screen.row(2).find("New"), std::string::npos); });
    screen.pushKey(kbEsc);
    screen.pushKey(kbEsc);
    runUntilQuit();
}

TEST_F(AppTest, HelpShowsTheTopicOfTheCurrentContext) {
    // These keys are queued before start(), since the About box they act on is open only while
    // start() runs.
    screen.pushKey(kbF1);  // inside the About box: context 150
    expectShown(screen, {"Help: About"});
    screen.pushKey(kbF1);  // help is already showing: nothing more opens
    // A single Esc must lead back to the About box, which it would not if the second F1 had opened
    // another help window.
    screen.pushKey(kbEsc);
    screen.pushAction([&] { EXPECT_TRUE(screen.contains(" About Korvane ")) << "back in the About box"; });
    screen.pushKey(kbEnter);
    // With false, closing the About box is left to the script, whose Enter is already queued.
    start(false);
    screen.pushKey(getAltCode('F'));
    screen.pushKey(kbDown);  // Close, context 25
    screen.pushKey(kbF1);
    screen.pushAction([&] {
        EXPECT_TRUE(screen.contains("Help: Close"));
        // Over the open menu: the help frame's corner, where the menu box also lies.
        EXPECT_EQ(screen.rawRow(3)[8], '\xC9') << screen.row(3);
    });
    // The first Esc closes the help window, the next two the menu that stayed open beneath it.
    screen.pushKey(kbEsc);
    screen.pushKey(kbEsc);
    screen.pushKey(kbEsc);
    // Queued as an action so that the file disappears only after the earlier help requests have
    // been played. The next F1 then fails, which shows that the file is opened anew for each
    // request.
    screen.pushAction([&] { std::remove((dir + "korhelp.hlp").c_str()); });
    screen.pushKey(kbF1);
    expectShown(screen, {"Could not open help file"});
    screen.pushKey(kbEnter);
    runUntilQuit();
}

// The list covers the contexts used in the menu table above and 160 of the Error box. A new
// context needs a topic in the help file and an entry here. The file tested is the one that
// start() has just written.
TEST_F(AppTest, EveryHelpContextHasATopic) {
    start();
    THelpFile f;
    ASSERT_EQ(f.load(dir + "korhelp.hlp"), 0);
    for (uint16_t ctx : {0,   10,  15,  20,  25,  30,  35,  40,  45,  50,  100, 102, 110, 120, 130, 135,
                         140, 145, 150, 160, 170, 200, 201, 202, 203, 220, 240, 245, 250, 340, 360})
        EXPECT_TRUE(f.hasContext(ctx)) << ctx;
}

TEST_F(AppTest, ExhaustedMemoryReserveShowsTheBoxOnce) {
    initMemoryReserve(8192);
    start();
    // Giving the reserve up by hand stands in for a real shortage; the next idle pass finds it
    // gone.
    releaseMemoryReserve();
    screen.pushIdle();
    expectShown(screen, {"Insufficient Memory."});
    screen.pushIdle();  // idle inside the box must not open another one
    screen.pushKey(kbEnter);
    // After Enter the box must be gone and stay away, because the reserve could be taken again.
    screen.pushAction([&] { EXPECT_FALSE(screen.contains("Insufficient Memory.")); });
    screen.pushKey(kbAltX);
    app->run();
    EXPECT_TRUE(memoryReserveIntact()) << "taken again once memory was there";
    EXPECT_FALSE(screen.exhausted());
    // The reserve is not part of the application object, so it is switched off here to keep it
    // from reaching into later tests.
    initMemoryReserve(0);
}

TEST_F(AppTest, DosShellSuspendsRunsTheInterpreterAndResumes) {
    start();
    std::string ran;
    // Replaces the launching of a real program. The counts are checked inside the call because
    // only there can the order be seen: the screen is already suspended and not yet resumed.
    app->runInterpreter = [&](const std::string& s) {
        ran = s;
        EXPECT_EQ(screen.suspends(), 1);
        EXPECT_EQ(screen.resumes(), 0);
        return 0;
    };
    const char* old = std::getenv("COMSPEC");
    // The value is copied because the setenv below may invalidate the pointer from getenv.
    // Afterwards the pointer only tells whether the variable was set at all.
    std::string saved = old ? old : "";
    setenv("COMSPEC", "/bin/true", 1);
    // Alt-Space opens the menu titled with the 0xF0 sign, and d picks DOS Shell there.
    screen.pushKey(getAltCode(' '));
    screen.pushKey('d');
    screen.pushKey(kbAltX);
    app->run();
    if (old)
        setenv("COMSPEC", saved.c_str(), 1);
    else
        unsetenv("COMSPEC");
    EXPECT_EQ(ran, "/bin/true");
    EXPECT_EQ(screen.resumes(), 1);
}

TEST_F(AppTest, OptionsWritesTheConfigurationOnlyWhenConfirmed) {
    start();
    std::string before = readFile("Korvane.CFG");
    ASSERT_EQ(before.size(), 234u);
    // Only queues the keys for one pass through the Defaults dialog; nothing happens until run()
    // plays them. The last key decides whether the pass is confirmed or cancelled.
    auto options = [&](const char* pageSize, uint16_t endKey) {
        screen.pushKey(getAltCode('D'));
        screen.pushKey('p');
        expectShown(screen, {" Defaults "});
        for (int i = 0; i < 5; ++i) screen.pushKey(kbTab);
        // Clears the old number first, so that the typed text replaces it instead of being added
        // to it.
        screen.pushKey(kbCtrlY);
        screen.pushText(pageSize);
        screen.pushKey(endKey);
    };
    options("2048", kbEsc);
    // This check has to sit in the queue between the two passes; after run() the file already
    // holds the confirmed value.
    screen.pushAction([&] { EXPECT_EQ(readFile("Korvane.CFG"), before) << "cancelled: not written"; });
    options("2048", kbEnter);
    screen.pushKey(kbAltX);
    app->run();
    std::string after = readFile("Korvane.CFG");
    ASSERT_EQ(after.size(), 234u);
    EXPECT_EQ(uint8_t(after[0]), 0x00);
    // 2048 is 0x0800, stored low byte first as 0x00, 0x08.
    EXPECT_EQ(uint8_t(after[1]), 0x08);
    // The other 232 bytes must survive, so a change to one setting may not disturb the rest of the
    // file.
    EXPECT_EQ(after.substr(2), before.substr(2));
    EXPECT_EQ(app->settings().btrievePageSize, 2048);
}

TEST_F(AppTest, ColorsChangeThePaletteAndItsFile) {
    // In colour the file follows the change; in monochrome only the screen does, and the
    // colour palette in the file stays.
    for (TDisplayMode mode : {dmColor, dmMonochrome}) {
        SCOPED_TRACE(int(mode));
        app.reset();
        // Without the file each round begins as a first start, so the colour change of the first
        // round cannot carry over into the second.
        std::remove((dir + "korvane.pal").c_str());
        screen = TMemoryBackend();
        screen.setDisplayMode(mode);
        start();
        std::string file = readFile("korvane.pal");
        uint8_t before = app->appPalette()[1];
        screen.pushKey(getAltCode(' '));
        screen.pushKey('o');
        expectShown(screen, {" Colors "});
        screen.pushKey(kbTab);  // items of "Menus & Status": "Desktop Background"
        screen.pushKey(kbTab);  // foreground selector
        screen.pushKey(kbRight);
        screen.pushKey(kbEnter);
        screen.pushKey(kbAltX);
        app->run();
        // The foreground is the low four bits and the background the high four. One step right
        // raises the foreground alone and wraps within its bits: 0x71 becomes 0x72, and 0x1F
        // becomes 0x10, not 0x20.
        uint8_t want = static_cast<uint8_t>((before & 0xF0) | ((before + 1) & 0x0F));
        EXPECT_EQ(app->appPalette()[1], want);
        if (mode == dmColor)
            EXPECT_EQ(static_cast<uint8_t>(readFile("korvane.pal")[1]), want);
        else
            EXPECT_EQ(readFile("korvane.pal"), file);
    }
}

TEST_F(AppTest, SmallAndResizedTerminals) {
    // Too small in both directions, so the size notice hides the About box that start() opens.
    screen = TMemoryBackend(60, 20);
    screen.pushAction([&] {
        EXPECT_TRUE(screen.contains("This terminal is 60 x 20.")) << screen.row(9);
        EXPECT_TRUE(screen.contains("It needs at least 80 x 25."));
        EXPECT_FALSE(screen.contains("About Korvane"));
    });
    screen.pushKey(kbEnter);  // unseen: nothing happens
    screen.pushResize(100, 30);
    screen.pushAction([&] {
        EXPECT_FALSE(screen.contains("This terminal is"));
        EXPECT_TRUE(screen.contains(" About Korvane ")) << "the About box is still there";
        // The fixture's own pointer is not set until start() has finished making the application,
        // so the action reaches it through the global one.
        auto* a = static_cast<TConvertApp*>(TProgram::application);  // still being made
        // The clock keeps its distance of 11 columns from the right edge: 100 - 11 is 89, just as
        // it starts at column 69 on a screen 80 wide.
        EXPECT_EQ(a->timeView()->origin.x, 89);
        EXPECT_EQ(a->freeMemoryView()->origin.y, 29);
        EXPECT_NE(screen.row(29).find("F1 Help"), std::string::npos) << screen.row(29);
    });
    screen.pushKey(kbEnter);
    // Here only the width is too small; either dimension alone is enough to bring the notice back.
    screen.pushResize(70, 30);
    expectShown(screen, {"This terminal is 70 x 30."});
    // Exactly the smallest size allowed, so the normal screen must return.
    screen.pushResize(80, 25);
    screen.pushAction([&] { EXPECT_NE(screen.row(24).find("Alt-X Exit"), std::string::npos) << screen.row(24); });
    screen.pushKey(kbAltX);
    start(false);
    app->run();
    EXPECT_FALSE(screen.exhausted());
}

// A pipe would block the open until a writer comes (and Esc with it): refused at once,
// as the command line refuses it, and the file dialog comes back.
TEST_F(AppTest, ChooseFileRefusesAPipe) {
    start();
    const std::string fifo = dir + "feed";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    writeFile("real.csv", "a\r\n");
    // Mode 1 chooses an input file and mode 5 a definition; both must refuse the pipe.
    for (int mode : {1, 5}) {
        SCOPED_TRACE(mode);
        screen.pushText(fifo);
        screen.pushKey(kbEnter);
        // Two pieces, because the Error box breaks the message: "Cannot open feed: it is not a"
        // has 29 characters, and the next word would go past 36. Only the file's name is shown,
        // not the path typed.
        expectShown(screen, {"Cannot open feed: it is not a", "regular file"});
        screen.pushKey(kbEnter);
        expectShown(screen, {mode == 1 ? " Select Input File " : " Load Definition "});
        screen.pushText(dir + "real.csv");
        screen.pushKey(kbEnter);
        std::string chosen;
        // The refusal is handled inside this one call, which asks again and returns 0 only once a
        // usable file is given.
        EXPECT_EQ(app->chooseFile(mode, "", chosen), 0);
        EXPECT_EQ(chosen, dir + "real.csv");
    }
    EXPECT_FALSE(screen.exhausted());
}

TEST_F(AppTest, ChooseFileAsksAgainForAMissingInputFile) {
    start();
    std::string existing = dir + "input.dbf";
    writeFile("input.dbf", "x");
    // A missing input file leads to a message and a fresh dialog within the same call, so the
    // caller sees only the final answer.
    screen.pushText(dir + "nothere.dbf");
    screen.pushKey(kbEnter);
    expectShown(screen, {"Unable to find file specified", "Please try again"});
    screen.pushKey(kbEnter);
    expectShown(screen, {" Select Input File "});
    screen.pushText(existing);
    screen.pushKey(kbEnter);
    std::string chosen;
    EXPECT_EQ(app->chooseFile(1, "", chosen), 0);
    EXPECT_EQ(chosen, existing);
    screen.pushKey(kbEsc);
    // Esc in the dialog comes back as cmCancel instead of 0, which is how a caller tells that no
    // file was chosen.
    EXPECT_EQ(app->chooseFile(5, "", chosen), cmCancel);
    EXPECT_FALSE(screen.exhausted());
}

}  // namespace
