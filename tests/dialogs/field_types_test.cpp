// The type-ahead list and the Field Types dialog.
#include <string>
#include <vector>

#include "core/type_lists.h"
#include "dialogs/field_types_dialog.h"
#include "dialogs/type_ahead_list.h"
#include "drivers/registry.h"
#include "format_codes.h"
#include "tui/scroll_bar.h"
#include "tui/tui_fixture.h"

namespace {

std::vector<std::string> fileTypeNames() {
    std::vector<std::string> names;
    for (const TFileFormat* f : formatRegistry().formats()) names.push_back(f->listName);
    return names;
}

class TypeAhead : public TuiTest {
protected:
    // Types the keys into a list of the names (inside a dialog, as it is used) and
    // answers the focused name and the search text after each key.
    std::vector<std::pair<std::string, std::string>> type(const std::vector<std::string>& names,
                                                          const std::vector<uint16_t>& keys) {
        TDialog d(TRect(0, 0, 40, 14), "");
        auto* bar = new TScrollBar(TRect(38, 1, 39, 13));
        d.insert(bar);
        auto* list = new TTypeAheadList(TRect(1, 1, 38, 13), bar);
        d.insert(list);
        list->newList(names);
        std::vector<std::pair<std::string, std::string>> seen;
        for (uint16_t k : keys) {
            screen.pushKey(k);
            screen.pushAction([&] { seen.emplace_back(names[size_t(list->focused)], list->searchText()); });
        }
        screen.pushKey(kbEsc);
        exec(&d);
        return seen;
    }
};

TEST_F(TypeAhead, FocusesTheFirstNameNotLessThanTheSearchText) {
    using Seen = std::vector<std::pair<std::string, std::string>>;
    // The lists are not sorted: PR goes past "Paradox" to "R:BASE".
    EXPECT_EQ(type(fileTypeNames(), {'p', 'r', kbBack, kbBack, kbBack}), (Seen{{"Paradox", "P"},
                                                                               {"R:BASE", "PR"},
                                                                               {"Paradox", "P"},
                                                                               {"ASCII Comma Delimited", ""},
                                                                               {"ASCII Comma Delimited", ""}}));
    std::vector<std::string> btrieve;
    const TTypeListEntry* l = kBtrieveFormat.types();
    for (int i = 0; i < typeListCount(l); ++i) btrieve.emplace_back(l[i].name, typeNameLength(l[i]));
    // B: the first entry, "Character String", is already not less than B.
    EXPECT_EQ(type(btrieve, {'B'}), (Seen{{"Character String", "B"}}));
    // A space is part of the text; no name qualifies for "Z": the focus stays.
    EXPECT_EQ(type(fileTypeNames(), {'w', 'o', 'r', 'd', 'p', 'e', 'r', 'f', 'e', 'c', 't', ' ', 'z'}).back(),
              (std::pair<std::string, std::string>{"WordPerfect 5.0 Merge", "WORDPERFECT Z"}));
    // Any other key clears the text; the list then moves as usual.
    EXPECT_EQ(type(fileTypeNames(), {'p', kbDown, 'a'}),
              (Seen{{"Paradox", "P"}, {"R:BASE", ""}, {"ASCII Comma Delimited", "A"}}));
}

TEST_F(TypeAhead, StopsSearchingAtThirtyCharacters) {
    std::vector<uint16_t> keys(31, 'x');
    auto seen = type(fileTypeNames(), keys);
    EXPECT_EQ(seen[29].second, std::string(30, 'X'));
    // The 31st letter goes to the list, which takes no letters: the text is dropped.
    EXPECT_EQ(seen[30].second.size(), 0u);
}

class FieldTypes : public TuiTest {};

TEST_F(FieldTypes, EndsWithTheFocusedEntryOrCancel) {
    const TTypeListEntry* binary = kBinaryFormat.types();
    const int last = typeListCount(binary) - 1;
    ASSERT_GT(last, 11) << "longer than the list's rows";
    struct Case {
        std::vector<TEvent> events;
        int start;
        uint16_t result;
        int index;
    } cases[] = {
        {{TEvent::key(kbEnter)}, 0, cmDefault, 0},
        {{TEvent::key(kbDown), TEvent::key(kbEnter)}, 4, cmDefault, 5},
        // "String - ..." is already not less than D; T passes the strings and dates.
        {{TEvent::key('D'), TEvent::key(kbEnter)}, 4, cmDefault, 0},
        {{TEvent::key('T'), TEvent::key(kbEnter)}, 0, cmDefault, 9},
        {{TEvent::key(kbDown), TEvent::key(kbEsc)}, 2, cmCancel, 3},
        // End and Home reach the last and the first type, beyond the rows shown.
        {{TEvent::key(kbEnd), TEvent::key(kbEnter)}, 0, cmDefault, last},
        {{TEvent::key(kbHome), TEvent::key(kbEnter)}, last, cmDefault, 0},
        // The dialog sits centred: rows 6.. of the screen; the third row of the list.
        {{TEvent::mouseDown({24, 9}, mbLeftButton, true)}, 0, cmListItemSelected, 2},
    };
    for (const Case& c : cases) {
        for (const TEvent& e : c.events) screen.push(e);
        int index = c.start;
        EXPECT_EQ(runFieldTypes(binary, index), c.result);
        EXPECT_EQ(index, c.index);
    }
}

TEST_F(FieldTypes, ShowsEveryNameOfTheList) {
    TFieldTypesDialog d(kParadoxFormat.types());
    EXPECT_EQ(d.list->range, 5);
    EXPECT_EQ(d.title, "Field Types");
    EXPECT_EQ(d.size.x, 34);
    EXPECT_EQ(d.size.y, 13);
    screen.pushAction([&] { EXPECT_TRUE(screen.contains("Short Numeric")) << screen.row(6); });
    exec(&d);
}

}  // namespace
