// The table model: names, lengths, layout and moves, fields not in use, converter
// ownership in either order of destruction, record conversion, filters and prefill.
#include "core/table.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/memory_table.h"
#include "types/field_types.h"
#include "types/value_converter.h"

namespace {

struct Layout {
    int offset;
    int length;
};

std::vector<Layout> layoutOf(TTable& t) {
    std::vector<Layout> out;
    for (TTableField* f : t.fields()) out.push_back({int(f->data() - t.recordBuffer()), f->length()});
    return out;
}

// A(0,5) B(5,3) C(8,4) as blank-padded strings.
std::unique_ptr<TMemoryTable> abc(TSide side = TSide::input) {
    auto t = std::make_unique<TMemoryTable>(side);
    t->addField("A", ftStrPadded, 5, 0, nullptr);
    t->addField("B", ftStrPadded, 3, 0, nullptr);
    t->addField("C", ftStrPadded, 4, 0, nullptr);
    return t;
}

}  // namespace

TEST(TableField, NameIsCutTo19OnCreationAnd25BySetName) {
    TMemoryTable t(TSide::input);
    t.addField("ABCDEFGHIJKLMNOPQRSTUVWX", ftStrPadded, 4, 0, nullptr);
    EXPECT_STREQ(t.field(0)->name(), "ABCDEFGHIJKLMNOPQRS");
    t.field(0)->setName("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123");
    EXPECT_STREQ(t.field(0)->name(), "ABCDEFGHIJKLMNOPQRSTUVWXY");
}

TEST(TableField, SetFieldCapsLengthAndFixedTypesKeepTheirWidth) {
    auto t = abc();
    // A text is as long as its field; a number's text 255 at most.
    t->setField(1, "B", ftStrPadded, "S", 300, 0, 1, 1, 1900, "", "");
    EXPECT_EQ(t->field(1)->length(), 300);
    EXPECT_EQ(t->recordLength(), 5 + 300 + 4);
    EXPECT_EQ(t->field(2)->data() - t->recordBuffer(), 305);  // laid out again after the change
    t->setField(1, "B", ftNumText, "N", 300, 0, 1, 1, 1900, "", "");
    EXPECT_EQ(t->field(1)->length(), 255);
    EXPECT_EQ(t->field(2)->data() - t->recordBuffer(), 260);
    t->setField(1, "B", ftInt16, "I", 40, 3, 1, 1, 1900, "", "");
    EXPECT_EQ(t->field(1)->length(), 2);
    EXPECT_EQ(t->field(1)->decimals(), 0);
    EXPECT_EQ(t->field(2)->data() - t->recordBuffer(), 7);
}

TEST(TableLayout, MovesSwapFieldsAndLayThemOutAgain) {
    auto t = abc();
    t->moveField(0, -1);  // first up: nothing
    t->moveField(2, +1);  // last down: nothing
    EXPECT_STREQ(t->field(0)->name(), "A");
    EXPECT_STREQ(t->field(2)->name(), "C");

    t->moveField(2, -1);
    ASSERT_STREQ(t->field(1)->name(), "C");
    ASSERT_STREQ(t->field(2)->name(), "B");
    auto l = layoutOf(*t);
    EXPECT_EQ(l[0].offset, 0);
    EXPECT_EQ(l[1].offset, 5);
    EXPECT_EQ(l[2].offset, 9);
    EXPECT_EQ(t->recordLength(), 12);

    t->moveField(0, +1);  // A down: C(0) A(4) B(9)
    l = layoutOf(*t);
    EXPECT_STREQ(t->field(0)->name(), "C");
    EXPECT_EQ(l[0].offset, 0);
    EXPECT_EQ(l[1].offset, 4);
    EXPECT_EQ(l[2].offset, 9);
}

// A field inserted takes the place of the one there and the rest move along; a field
// removed leaves no gap. The names and offsets after each step, A(5) B(3) C(4) N(2).
TEST(TableLayout, InsertAndRemoveAtKeepTheRecordContiguous) {
    struct Case {
        const char* what;
        int insertAt;  // -1: none
        int removeAt;  // -1: none
        std::vector<std::pair<const char*, int>> expected;
    } cases[] = {
        {"insert first", 0, -1, {{"N", 0}, {"A", 2}, {"B", 7}, {"C", 10}}},
        {"insert between", 2, -1, {{"A", 0}, {"B", 5}, {"N", 8}, {"C", 10}}},
        {"insert past the last", 3, -1, {{"A", 0}, {"B", 5}, {"C", 8}, {"N", 12}}},
        {"remove first", -1, 0, {{"B", 0}, {"C", 3}}},
        {"remove between", -1, 1, {{"A", 0}, {"C", 5}}},
        {"remove last", -1, 2, {{"A", 0}, {"B", 5}}},
        {"insert, then remove it", 1, 1, {{"A", 0}, {"B", 5}, {"C", 8}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto t = abc();
        if (c.insertAt >= 0) {
            ASSERT_EQ(t->insertFieldAt(c.insertAt, "N", ftStrPadded, 2, 0, nullptr), 0);
        }
        if (c.removeAt >= 0) t->removeFieldAt(c.removeAt);
        ASSERT_EQ(t->fieldCount(), int(c.expected.size()));
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_STREQ(t->field(int(i))->name(), c.expected[i].first);
            EXPECT_EQ(layoutOf(*t)[i].offset, c.expected[i].second) << c.expected[i].first;
        }
    }
    // The first field of an empty table starts the record.
    TMemoryTable empty(TSide::output);
    ASSERT_EQ(empty.insertFieldAt(0, "N", ftStrPadded, 2, 0, nullptr), 0);
    EXPECT_EQ(empty.field(0)->data(), empty.recordBuffer());
}

TEST(TableLayout, FieldNotInUseTakesNoRoomAndNeverStopsARecord) {
    auto t = abc(TSide::output);
    uint8_t* bAddress = t->field(1)->data();
    t->field(1)->setFilterText("X");
    t->field(1)->exclude();
    t->layoutFields(0);
    EXPECT_EQ(t->recordLength(), 9);
    EXPECT_EQ(t->field(1)->data(), bAddress);               // keeps its address
    EXPECT_EQ(t->field(2)->data() - t->recordBuffer(), 5);  // C takes B's place
    EXPECT_FALSE(t->field(1)->converter()->isEnabled());
    EXPECT_EQ(t->field(1)->filterVerdict(), 1);
    EXPECT_EQ(t->recordPassesFilters(), 1);
    t->field(1)->include();
    t->layoutFields(0);
    EXPECT_EQ(t->recordLength(), 12);
    EXPECT_TRUE(t->field(1)->converter()->isEnabled());
}

// The editor widens the last field and then adds one: the new field starts after the
// widened one instead of overlapping its last bytes.
TEST(TableLayout, AFieldAddedAfterALengthChangeStartsAfterTheLayout) {
    auto t = abc(TSide::output);
    t->setField(2, "C", ftStrPadded, "S", 9, 0, 1, 1, 1900, "", "");
    t->addField("D", ftStrPadded, 2, 0, nullptr);
    EXPECT_EQ(layoutOf(*t)[3].offset, 17);
    EXPECT_EQ(t->recordLength(), 19);
}

TEST(TableLayout, AFieldPastTheRecordBufferIsTakenOutOfUse) {
    TMemoryTable t(TSide::input);
    for (int i = 0; i < 257; ++i) t.addField("F", ftStrPadded, 255, 0, nullptr);  // 65,535 bytes
    EXPECT_EQ(t.addField("G", ftStrPadded, 1, 0, nullptr), 0);                    // ends at 65,536 exactly
    EXPECT_EQ(t.addField("H", ftStrPadded, 10, 0, nullptr), -1);                  // would end past it
    EXPECT_EQ(t.fieldCount(), 258);
    EXPECT_EQ(t.recordLength(), TTable::kRecordBufferSize);
    t.setField(257, "G", ftStrPadded, "S", 100, 0, 1, 1, 1900, "", "");
    EXPECT_EQ(t.field(257)->isUsed(), 0);
    EXPECT_LE(t.recordLength(), TTable::kRecordBufferSize);
}

// Output fields share the input fields' converters; one output field has its own.
// Destroying the tables in either order destroys every converter exactly once (ASan
// reports a double free or a leak otherwise) and never reads a destroyed converter.
TEST(TableOwnership, EveryConverterDiesOnceInEitherOrder) {
    for (bool inputFirst : {true, false}) {
        SCOPED_TRACE(inputFirst ? "input first" : "output first");
        auto in = abc(TSide::input);
        auto out = std::make_unique<TMemoryTable>(TSide::output);
        for (int i = 0; i < in->fieldCount(); ++i) {
            out->addField(in->field(i)->name(), ftStrPadded, 6, 0, in->field(i)->converter());
            out->field(i)->setSourceIndex(int16_t(i));
        }
        out->addField("Own", ftStrPadded, 4, 0, nullptr);
        std::weak_ptr<TValueConverter> shared = in->field(0)->converter();
        std::weak_ptr<TValueConverter> own = out->field(3)->converter();
        EXPECT_EQ(shared.use_count(), 2);
        EXPECT_EQ(own.use_count(), 1);
        if (inputFirst) {
            in.reset();
            EXPECT_EQ(shared.use_count(), 1);
            EXPECT_EQ(out->field(0)->converter()->address(0), nullptr);  // no address into the dead table
            out.reset();
        } else {
            out.reset();
            EXPECT_EQ(in->field(0)->converter()->address(1), nullptr);
            in.reset();
        }
        EXPECT_TRUE(shared.expired());
        EXPECT_TRUE(own.expired());
    }
}

// A field that takes another converter lets go of the old one, which lives on with the
// input field but no longer writes into this table.
TEST(TableOwnership, SetConverterLetsGoOfTheOldOne) {
    auto in = abc(TSide::input);
    TMemoryTable t(TSide::output);
    t.addField("A", ftStrPadded, 4, 0, in->field(0)->converter());
    std::weak_ptr<TValueConverter> old = in->field(0)->converter();
    auto replacement = std::make_shared<TValueConverter>();
    t.field(0)->setConverter(replacement);
    EXPECT_EQ(t.field(0)->converter(), replacement);
    EXPECT_EQ(replacement.use_count(), 2);
    EXPECT_EQ(old.use_count(), 1);
    EXPECT_EQ(in->field(0)->converter()->address(1), nullptr);
}

TEST(TableField, OutputVariableTextFieldsLiveInTheirValueBuffer) {
    TMemoryTable t(TSide::output);
    t.addField("V", ftStrVar, 0, 0, nullptr);
    TTableField* f = t.field(0);
    ASSERT_NE(f->valueBuffer(), nullptr);
    EXPECT_EQ(f->data(), f->valueBuffer());
    f->setData(t.recordBuffer());  // ignored while the type is variable text
    EXPECT_EQ(f->data(), f->valueBuffer());
    f->setType(ftStrPadded);
    EXPECT_EQ(f->valueBuffer(), nullptr);
    f->setData(t.recordBuffer());
    EXPECT_EQ(f->data(), t.recordBuffer());
    f->setType(ftNumVar);
    EXPECT_NE(f->valueBuffer(), nullptr);
}

TEST(TableConversion, ConvertRecordMovesEveryInputFieldIntoTheOutputRecord) {
    TMemoryTable in(TSide::input, {"HELLOabcWXYZ"});
    in.addField("A", ftStrPadded, 5, 0, nullptr);
    in.addField("B", ftStrPadded, 3, 0, nullptr);
    in.addField("C", ftStrPadded, 4, 0, nullptr);
    TMemoryTable out(TSide::output);
    out.addField("C", ftStrPadded, 6, 0, in.field(2)->converter());
    out.addField("A", ftStrPadded, 5, 0, in.field(0)->converter());
    out.convertRecord();  // an output table converts nothing
    in.open();
    ASSERT_EQ(in.readFirst(), 0);
    in.convertRecord();
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out.recordBuffer()), 11), "WXYZ  HELLO");
    EXPECT_STREQ(in.field(1)->valueText(), "abc");
}

TEST(TableConversion, PrefillGivesUnmappedFieldsTheirBlankValueOnce) {
    TMemoryTable out(TSide::output);
    out.addField("S", ftStrPadded, 3, 0, nullptr);
    out.addField("I", ftInt16, 2, 0, nullptr);
    std::memset(out.recordBuffer(), 0x55, 5);
    out.prefillUnmappedFields();
    const uint8_t* r = out.recordBuffer();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r), 3), "   ");
    EXPECT_EQ(r[3], 0);
    EXPECT_EQ(r[4], 0);
    EXPECT_FALSE(out.field(0)->converter()->hasSource());
    EXPECT_EQ(out.field(0)->converter()->typeCode(0), 0);
}

// A text input points its fields only when it reads, so before the first record an
// output field's shared converter has no source address yet: it is still not prefilled.
TEST(TableConversion, PrefillSkipsFieldsThatHaveAnInputField) {
    TMemoryTable in(TSide::input);
    in.addField("A", ftStrPadded, 3, 0, nullptr);
    in.field(0)->setData(nullptr);
    TMemoryTable out(TSide::output);
    out.addField("A", ftInt16, 2, 0, in.field(0)->converter());
    out.field(0)->setSourceIndex(0);
    std::memset(out.recordBuffer(), 0x55, 2);
    out.prefillUnmappedFields();
    EXPECT_EQ(out.recordBuffer()[0], 0x55);
    EXPECT_EQ(in.field(0)->typeCode(), ftStrPadded);
}

// Text tables point input fields at pieces of their window, which carry no terminator:
// the piece length bounds every read, an empty piece reads as empty, in either order of
// setting the address and the length, and for Date and Time pieces as well.
TEST(TableField, TextPiecesAreBoundedByTheirLength) {
    uint8_t window[] = "3/15/1992,12:30:00,rest";
    TMemoryTable in(TSide::input);
    in.addField("D", ftDateVar, 0, 0, nullptr);
    in.addField("T", ftTimeVar, 0, 0, nullptr);
    in.addField("S", ftStrVar, 0, 0, nullptr);
    TMemoryTable out(TSide::output);
    out.addField("D", ftStrPadded, 10, 0, in.field(0)->converter());
    out.addField("T", ftStrPadded, 8, 0, in.field(1)->converter());
    out.addField("S", ftStrPadded, 4, 0, in.field(2)->converter());
    out.field(0)->setFormatText("YYYY-MM-DD");
    in.field(0)->setLength(9, 0);
    in.field(0)->setData(window);
    in.field(1)->setData(window + 10);  // address first, then length
    in.field(1)->setLength(8, 0);
    in.field(2)->setLength(0, 0);  // an empty piece
    in.field(2)->setData(window + 19);
    EXPECT_EQ(in.field(0)->length(), 9);
    in.convertRecord();
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out.recordBuffer()), 22), "1992-03-1512:30:00    ");
    EXPECT_STREQ(in.field(2)->valueText(), "");
    in.field(2)->setData(window + 19);  // the same field in the next record
    in.field(2)->setLength(4, 0);
    EXPECT_STREQ(in.field(2)->valueText(), "rest");
}
