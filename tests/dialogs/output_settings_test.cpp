// The Output Settings dialog: what it shows for the stored settings, and what it hands
// back — the stored form kept for whatever the user left as it was.
#include <string>

#include "dialogs/commands.h"
#include "dialogs/output_settings_dialog.h"
#include "dialogs/type_ahead_list.h"
#include "support/screen_checks.h"
#include "tui/check_boxes.h"
#include "tui/tui_fixture.h"
#include "types/code_page.h"

namespace {

using Dialog = TOutputSettingsDialog;

// Takes the stored code page names, where "" and "raw" are special. The declared input page is not
// set here; the test that needs it fills it in afterwards.
TOutputSettings settings(TOutputMode mode, const char* in, const char* out) {
    return TOutputSettings{mode, in, out};
}

// A list's choice is its focused row; comparing the text instead of the index ties the tests to
// what the user reads.
std::string focusedRow(TTypeAheadList* list) {
    return list->getText(list->focused, 40);
}

class OutputSettings : public TuiTest {};

TEST_F(OutputSettings, ShowsTheStoredSettings) {
    // utf8Text has no check box of its own. It decides how an empty output name is shown: "as
    // declared" when on, "bytes as they are" when off. The input list ignores it, so an empty
    // input name reads "as declared" in both modes. The boxes value 15 is all four boxes, with or
    // without utf8Text.
    TOutputMode modernNoUtf8 = TOutputMode::modern();
    modernNoUtf8.utf8Text = false;
    TOutputMode some = TOutputMode::classic();
    some.isoDates = some.emptyBlanks = true;
    struct Case {
        TOutputSettings stored;
        uint16_t boxes;
        const char* input;
        const char* output;
    } cases[] = {
        // A classic definition: everything off, the bytes go out as they came.
        {settings(TOutputMode::classic(), "", ""), 0, "as declared", "bytes as they are"},
        {settings(TOutputMode::modern(), "", ""), 15, "as declared", "as declared"},
        {settings(modernNoUtf8, "", ""), 15, "as declared", "bytes as they are"},
        {settings(TOutputMode::modern(), "raw", "raw"), 15, "bytes as they are", "bytes as they are"},
        {settings(some, "CP850", "CP1252"), Dialog::boxIsoDates | Dialog::boxEmptyBlanks, "CP850", "CP1252"},
        // A name this system cannot transcode still shows as stored.
        {settings(TOutputMode::modern(), "X-UNHEARD-OF", ""), 15, "X-UNHEARD-OF", "as declared"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.input) + " / " + c.output);
        Dialog d(c.stored);
        EXPECT_EQ(d.title, "Output Settings");
        EXPECT_EQ(d.helpCtx, hcOutputSettings);
        EXPECT_EQ(d.boxes->value, c.boxes);
        EXPECT_EQ(focusedRow(d.inputList), c.input);
        EXPECT_EQ(focusedRow(d.outputList), c.output);
        // Two stored forms can look alike: an empty output name with utf8Text off and the name
        // "raw" both show "bytes as they are". Each must come back in its own form, so the result
        // cannot be built from the focused row alone.
        EXPECT_EQ(d.result(), c.stored) << "nothing changed: the stored form comes back as it was";
    }
}

TEST_F(OutputSettings, AsDeclaredNamesWhatTheInputDeclares) {
    TOutputSettings stored = settings(TOutputMode::modern(), "", "");
    // Only the label of the input list's first row changes; the stored input name stays empty.
    stored.declaredInputCodePage = "CP850";
    Dialog d(stored);
    EXPECT_EQ(focusedRow(d.inputList), "as declared (CP850)");
    EXPECT_EQ(focusedRow(d.outputList), "as declared");
    EXPECT_EQ(d.result(), stored);
}

TEST_F(OutputSettings, TheCodePageListsOfferEveryKnownPage) {
    Dialog d(settings(TOutputMode::classic(), "", ""));
    // Must stop the test when it fails, since front() on an empty list is undefined.
    ASSERT_FALSE(knownCodePages().empty());
    EXPECT_EQ(knownCodePages().front(), "UTF-8");
    for (TTypeAheadList* list : {d.inputList, d.outputList}) {
        // Two fixed rows come before the pages, so page i is at row i + 2 and "UTF-8", page 0, at
        // row 2. The range is asserted first because the loop below reads that many rows.
        ASSERT_EQ(list->range, int(knownCodePages().size()) + 2);
        EXPECT_EQ(list->getText(0, 40), "as declared");
        EXPECT_EQ(list->getText(1, 40), "bytes as they are");
        for (size_t i = 0; i < knownCodePages().size(); ++i)
            EXPECT_EQ(list->getText(int(i) + 2, 40), knownCodePages()[i]);
    }
    // The loop above compares the lists with knownCodePages() itself and would not notice a page
    // absent from both, so a few are looked up by name.
    for (const char* page : {"CP437", "CP850", "CP1252", "ISO-8859-1", "MAZOVIA"})
        EXPECT_NE(std::find(knownCodePages().begin(), knownCodePages().end(), page), knownCodePages().end()) << page;
}

// Keys as a user types them, and the settings Ok hands back.
TEST_F(OutputSettings, OkHandsBackWhatWasChosen) {
    // Returns a changed copy of the modern mode, so that a case spells out only what differs from
    // it.
    auto modernWith = [](auto change) {
        TOutputMode m = TOutputMode::modern();
        change(m);
        return m;
    };
    // Choosing an output row can change utf8Text as well as the name. From modern, Home and Down
    // reach row 1: the name becomes "raw" and utf8Text goes off. From classic, Home reaches row 0:
    // the name stays empty, but utf8Text goes on while the four boxes stay off. Checking all four
    // boxes from classic leaves utf8Text off, as the output list was not touched. Choices in the
    // input list change the input name alone.
    struct Case {
        const char* what;
        TOutputSettings start;
        std::vector<uint16_t> keys;  // from the check boxes, which have the focus
        TOutputSettings want;
    } cases[] = {
        {"each box by its letter",
         settings(TOutputMode::classic(), "", ""),
         {getAltCode('N'), getAltCode('D'), getAltCode('S'), getAltCode('B')},
         settings(modernWith([](TOutputMode& m) { m.utf8Text = false; }), "", "")},
        {"Space on the second box",
         settings(TOutputMode::modern(), "", ""),
         {kbDown, ' '},
         settings(modernWith([](TOutputMode& m) { m.isoDates = false; }), "", "")},
        {"the output code page to bytes as they are",
         settings(TOutputMode::modern(), "", ""),
         {getAltCode('U'), kbHome, kbDown},
         settings(modernWith([](TOutputMode& m) { m.utf8Text = false; }), "", "raw")},
        {"the output code page to as declared",
         settings(TOutputMode::classic(), "", ""),
         {getAltCode('U'), kbHome},
         settings(modernWith([](TOutputMode& m) { m.namesRow = m.isoDates = m.sourceNumbers = m.emptyBlanks = false; }),
                  "", "")},
        {"code pages by their names",
         settings(TOutputMode::modern(), "", ""),
         {getAltCode('I'), 'C', 'P', '8', '5', '0', getAltCode('U'), 'C', 'P', '1', '2', '5', '2'},
         settings(TOutputMode::modern(), "CP850", "CP1252")},
        {"the input code page back to as declared",
         settings(TOutputMode::modern(), "CP850", "UTF-8"),
         {getAltCode('I'), kbHome},
         settings(TOutputMode::modern(), "", "UTF-8")},
        {"the input code page to bytes as they are",
         settings(TOutputMode::classic(), "", ""),
         {getAltCode('I'), kbHome, kbDown},
         settings(TOutputMode::classic(), "raw", "")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TOutputSettings s = c.start;
        for (uint16_t k : c.keys) screen.pushKey(k);
        // Enter has to act as Ok from the check boxes and from either list, because the cases end
        // with the focus in different places.
        screen.pushKey(kbEnter);
        EXPECT_EQ(runOutputSettings(s), cmOK);
        EXPECT_EQ(s, c.want);
        // The same keys, then Esc: nothing changes.
        TOutputSettings kept = c.start;
        // The second run starts from a fresh copy, as the first has already written its choices
        // into s.
        for (uint16_t k : c.keys) screen.pushKey(k);
        screen.pushKey(kbEsc);
        EXPECT_EQ(runOutputSettings(kept), cmCancel);
        EXPECT_EQ(kept, c.start);
    }
}

// A click on a box, or on its item's text, toggles that item, whichever control had the focus.
TEST_F(OutputSettings, ClicksToggleTheItemClicked) {
    TOutputSettings s = settings(TOutputMode::classic(), "", "");
    // Declared out here so that the inner action can use it too. It points to the dialog that
    // runOutputSettings shows, so it is used only by actions that run before that call returns.
    TOutputSettingsDialog* shown = nullptr;
    // The clicks need screen positions, which can be worked out only once the dialog is on the
    // desktop, so they are queued from inside an action.
    screen.pushAction([&] {
        shown = static_cast<TOutputSettingsDialog*>(TProgram::deskTop->current);
        // Takes the focus away from the check boxes, so that the first click has to work on a
        // control without it.
        shown->outputList->select();
        TPoint box = shown->boxes->makeGlobal({2, 0});    // the [ ] of the first item
        TPoint text = shown->boxes->makeGlobal({12, 3});  // the words of the fourth
        screen.pushClick(box.x, box.y);
        screen.pushClick(text.x, text.y);
        // Queued between the second and the third click, so it sees the first and fourth items on.
        // Checked directly, the value would still be the one from before the clicks.
        screen.pushAction([&] { EXPECT_EQ(shown->boxes->value, Dialog::boxNamesRow | Dialog::boxEmptyBlanks); });
        // A second click on the first item turns it off again, which is why namesRow ends false
        // while emptyBlanks stays true.
        screen.pushClick(box.x, box.y);
        screen.pushKey(kbEnter);
    });
    EXPECT_EQ(runOutputSettings(s), cmOK);
    EXPECT_FALSE(s.mode.namesRow);
    EXPECT_TRUE(s.mode.emptyBlanks);
}

}  // namespace
