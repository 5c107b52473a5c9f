// The Field Formats dialog and the edit of an output table's field through it.
#include <memory>
#include <string>
#include <vector>

#include "core/table.h"
#include "core/type_lists.h"
#include "dialogs/commands.h"
#include "dialogs/field_formats_dialog.h"
#include "drivers/registry.h"
#include "format_codes.h"
#include "tui/check_boxes.h"
#include "tui/input_line.h"
#include "tui/tui_fixture.h"
#include "types/field_types.h"

namespace {

class FieldFormats : public TuiTest {
protected:
    void SetUp() override {
        TuiTest::SetUp();
        table = formatRegistry().makeTable(fileDbase, "out.dbf", TSide::output);
        ASSERT_NE(table, nullptr);
        ASSERT_EQ(table->addField("NAME", ftStrPadded, 10, 0, nullptr), 0);
        ASSERT_EQ(table->addField("PRICE", ftNumText, 8, 2, nullptr), 0);
    }
    std::unique_ptr<TTable> table;
};

TEST_F(FieldFormats, OpensWithTheFieldAndItsTypesEditableLines) {
    TOutputFieldValues s;
    s.name = "PRICE";
    s.typeCode = ftNumText;
    s.length = 8;
    s.decimals = 2;
    s.format = "#,##0.00";
    TFieldFormatsDialog d(table->typeList(), table->maxFieldNameLength(), s);
    EXPECT_EQ(d.title, "Field Formats");
    EXPECT_EQ(d.helpCtx, hcFieldFormats);
    EXPECT_EQ(d.typeLine->text(), "Numeric String");
    EXPECT_EQ(d.lengthLine->text(), "8");
    EXPECT_EQ(d.decimalsLine->text(), "2");
    EXPECT_EQ(d.formatLine->text(), "#,##0.00");
    EXPECT_TRUE(TFieldEditDialog::isSelectable(d.formatLine));
    EXPECT_FALSE(TFieldEditDialog::isSelectable(d.dateBaseLine));
    // A code the list does not offer: no type name and only name and filter to edit.
    s.typeCode = ftPacked;
    TFieldFormatsDialog other(table->typeList(), table->maxFieldNameLength(), s);
    EXPECT_EQ(other.typeLine->text(), "");
    for (TInputLine* l : {other.lengthLine, other.decimalsLine, other.formatLine, other.dateBaseLine})
        EXPECT_FALSE(TFieldEditDialog::isSelectable(l));
    EXPECT_TRUE(TFieldEditDialog::isSelectable(other.filterLine));
}

TEST_F(FieldFormats, ATypeWithoutTheLengthFlagEmptiesTheLengthAndOkWritesTheField) {
    // Tab to the arrow button, Field Types on the dBase list, "Date" is the second entry.
    screen.pushKey(kbTab);
    screen.pushKey(kbEnter);
    screen.pushKey(kbDown);
    screen.pushKey(kbEnter);
    TFieldFormatsDialog* seen = nullptr;
    screen.pushAction([&] {
        seen = dynamic_cast<TFieldFormatsDialog*>(TView::theTopView);
        ASSERT_NE(seen, nullptr);
        EXPECT_EQ(seen->typeLine->text(), "Date");
        EXPECT_EQ(seen->lengthLine->text(), "");
        EXPECT_FALSE(TFieldEditDialog::isSelectable(seen->lengthLine));
    });
    // From the arrow button Tab skips Length, Decimals and Date Base: Format comes next.
    screen.pushKey(kbTab);
    screen.pushText("MM/DD/YY");
    screen.pushKey(kbEnter);
    EXPECT_EQ(editOutputField(*table, 0), cmSave);
    TTableField* f = table->field(0);
    EXPECT_EQ(f->typeCode(), ftDateYmd);
    EXPECT_STREQ(f->mnemonic(), "D");
    EXPECT_STREQ(f->formatText(), "MM/DD/YY");
    EXPECT_STREQ(f->name(), "NAME");
}

TEST_F(FieldFormats, NotUsedExcludesAndIncludesTheField) {
    // Down moves the focus like Tab, except where a control takes it (the arrow button
    // opens the types, the Format line its history): name, arrow, length, decimals,
    // format, filter, check box; Up goes back one.
    for (uint16_t k : {kbDown, kbTab, kbDown, kbDown, kbTab, kbDown, kbUp, kbDown}) screen.pushKey(k);
    screen.pushKey(' ');
    screen.pushKey(kbEnter);
    EXPECT_EQ(editOutputField(*table, 1), cmSave);
    EXPECT_FALSE(table->field(1)->isUsed());
    screen.pushKey(getAltCode('N'));
    screen.pushKey(kbEnter);
    EXPECT_EQ(editOutputField(*table, 1), cmSave);
    EXPECT_TRUE(table->field(1)->isUsed());
}

TEST_F(FieldFormats, CancelAfterChangingTheTypeChangesNothing) {
    screen.pushText("RENAMED");
    screen.pushKey(kbTab);
    screen.pushKey(kbEnter);
    screen.pushKey(kbCtrlPgDn);
    screen.pushKey(kbEnter);
    screen.pushKey(kbEsc);
    EXPECT_EQ(editOutputField(*table, 1), cmCancel);
    TTableField* f = table->field(1);
    EXPECT_STREQ(f->name(), "PRICE");
    EXPECT_EQ(f->typeCode(), ftNumText);
    EXPECT_EQ(f->length(), 8);
    EXPECT_EQ(f->decimals(), 2);
}

TEST_F(FieldFormats, TheDateBaseIsReadByTheDateTextParser) {
    TOutputFieldValues s;
    s.name = "HIRED";
    s.typeCode = ftDateInt;
    const TTypeListEntry* binary = kBinaryFormat.types();
    struct Case {
        const char* typed;
        int16_t m, d, y;
    } cases[] = {{"7/4/1776", 7, 4, 1776}, {"15-MAR-1992", 3, 15, 1992}};
    for (const Case& c : cases) {
        TOutputFieldValues edited = s;
        screen.pushAction([] {
            auto* d = dynamic_cast<TFieldFormatsDialog*>(TView::theTopView);
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->dateBaseLine->text(), "1/1/1900");
            d->dateBaseLine->select();
        });
        screen.pushKey(kbCtrlY);
        screen.pushText(c.typed);
        screen.pushKey(kbEnter);
        EXPECT_EQ(runFieldFormats(binary, 26, edited), cmSave);
        EXPECT_EQ(edited.baseMonth, c.m) << c.typed;
        EXPECT_EQ(edited.baseDay, c.d) << c.typed;
        EXPECT_EQ(edited.baseYear, c.y) << c.typed;
    }
}

// A click on "Not Used" (its box or its words) toggles it, from whichever control had
// the focus; Ok keeps what the clicks left.
TEST_F(FieldFormats, AClickOnNotUsedTogglesIt) {
    TOutputFieldValues s;
    s.name = "NAME";
    s.typeCode = ftStrPadded;
    s.length = 10;
    struct Case {
        std::vector<int> columns;  // clicks, by column inside the check box
        bool notUsed;
    } cases[] = {{{2}, true}, {{8}, true}, {{2, 10}, false}};
    for (const Case& c : cases) {
        TOutputFieldValues edited = s;
        screen.pushAction([&] {
            auto* d = dynamic_cast<TFieldFormatsDialog*>(TView::theTopView);
            ASSERT_NE(d, nullptr);
            for (int x : c.columns) {
                TPoint p = d->notUsedBox->makeGlobal({x, 0});
                screen.pushClick(p.x, p.y);
            }
            screen.pushKey(kbEnter);
        });
        EXPECT_EQ(runFieldFormats(table->typeList(), table->maxFieldNameLength(), edited), cmSave);
        EXPECT_EQ(edited.notUsed, c.notUsed) << c.columns.size();
    }
}

}  // namespace
