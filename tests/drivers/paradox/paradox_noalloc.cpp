// Converting a Paradox table into a Paradox table allocates nothing per record, through
// the driver, the engine and pxlib (whose memory goes through the engine). In its own
// executable, since it replaces the global allocation functions.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>

#include "alloc_counter.h"
#include "core/table_field.h"
#include "core/test_support.h"
#include "drivers/paradox/paradox_engine.h"
#include "drivers/paradox/paradox_table.h"
#include "drivers/paradox/paradox_test_support.h"

TEST(ParadoxNoAlloc, ReadConvertWriteAndStepBack) {
    TScratchDir dir;
    const int n = 3000;  // dozens of data blocks each way
    ASSERT_EQ(PXInit(), pxSuccess);
    const char* names[] = {"Name", "Amount", "Qty", "Day"};
    const char* types[] = {"A30", "N", "S", "D"};
    std::string source = dir.file("IN.DB");
    ASSERT_EQ(PXTblCreate(source.c_str(), 4, names, types), pxSuccess);
    int16_t table = 0, record = 0;
    ASSERT_EQ(PXTblOpen(source.c_str(), &table, 0, 0), pxSuccess);
    ASSERT_EQ(PXRecBufOpen(table, &record), pxSuccess);
    for (int i = 0; i < n; ++i) {
        TPxDate date = 0;
        PXDateEncode(int16_t(1 + i % 12), 15, int16_t(1950 + i % 60), &date);
        PXPutAlpha(record, 1, ("name " + std::to_string(i)).c_str());
        PXPutDoub(record, 2, i * 0.5);
        PXPutShort(record, 3, int16_t(i));
        PXPutDate(record, 4, date);
        ASSERT_EQ(PXRecAppend(table, record), pxSuccess);
    }
    ASSERT_EQ(PXTblClose(table), pxSuccess);

    TParadoxTable input(source.c_str(), TSide::input);
    ASSERT_EQ(input.open(), 0);
    ASSERT_EQ(input.loadFieldsFromFile(), 0);
    TParadoxTable output(dir.file("OUT").c_str(), TSide::output);
    for (int i = 0; i < input.fieldCount(); ++i) {
        TTableField* f = input.field(i);
        ASSERT_EQ(output.addField(f->name(), f->typeCode(), f->length(), f->decimals(), f->converter()), 0);
    }
    ASSERT_EQ(output.create(), 0);
    // The first record starts the table's writing; the counting starts after it.
    ASSERT_EQ(input.readFirst(), 0);
    input.convertRecord();
    ASSERT_EQ(output.writeRecord(), 0);

    long records = 1;
    alloc_counter::TScope allocations;
    while (input.readNext() == 0) {
        input.convertRecord();
        output.writeRecord();
        ++records;
    }
    while (input.readPrevious() == 0) ++records;
    EXPECT_EQ(allocations.count(), 0);
    EXPECT_EQ(records, 2 * n - 1);
    EXPECT_EQ(output.close(), 0);
    input.close();
    PXExit();
}

// Reading memos from .MB files (plain and encrypted) allocates nothing per record once the
// buffers have grown to the longest value: a second pass counts nothing.
TEST(ParadoxNoAlloc, MemosFromTheMemoFile) {
    SKIP_WITHOUT_PARADOX_SAMPLES();
    TCaptureReporter reporter;  // the warning that long memos are cut comes in the first pass
    ASSERT_EQ(PXInit(), pxSuccess);
    for (const char* file : {"db/CUSTOMER.DB", "fields/memo.db", "encrypt/encryptedmemo.db"}) {
        TParadoxTable input((paradoxSamples() / file).c_str(), TSide::input);
        ASSERT_EQ(input.open(), 0) << file;
        ASSERT_EQ(input.loadFieldsFromFile(), 0) << file;
        long records = 0;
        for (int16_t s = input.readFirst(); s == 0; s = input.readNext()) input.convertRecord();
        alloc_counter::TScope allocations;
        for (int16_t s = input.readFirst(); s == 0; s = input.readNext(), ++records) input.convertRecord();
        EXPECT_EQ(allocations.count(), 0) << file;
        EXPECT_GT(records, 1) << file;
        input.close();
    }
    PXExit();
}
