// A run in blocks cancelled part way keeps whole blocks written in order: the output is
// the first records of what one thread writes, as many as the counts say.
#include "core/block_transfer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/conversion.h"
#include "core/field_shapes.h"
#include "core/table.h"
#include "core/transfer.h"
#include "drivers/registry.h"
#include "format_codes.h"
#include "support/test_support.h"

namespace {

TProcessTempDir scratch("block-transfer");

class TCancellingObserver : public TTransferObserver {
public:
    void showCounts(int32_t read, int32_t written) override {
        shown += std::to_string(read) + "/" + std::to_string(written) + " ";
        if (read > 0) ++countsShown;
    }
    bool cancelRequested() override { return cancelAfterCounts >= 0 && countsShown >= cancelAfterCounts; }
    int cancelAfterCounts = -1;
    int countsShown = 0;
    std::string shown;
};

void prepare(TConversion& c, const std::string& in, const std::string& out) {
    c.setOutputMode(TOutputMode::modern());
    c.setInputType(fileComma);
    c.setInputFileName(in.c_str());
    c.createInputTable();
    c.openInput();
    c.inputTable()->loadFieldsFromFile();
    c.setOutputType(fileTab);
    c.setOutputFileName(out.c_str());
    c.createOutputTable();
    c.buildOutputFields();
}

TTransferResult convert(const std::string& in, const std::string& out, int threads, TCancellingObserver& ui) {
    TConversion c(formatRegistry());
    prepare(c, in, out);
    TTransferOptions options;
    options.threads = threads;
    options.blockBytes = 512;
    return runTransfer(c, ui, nullptr, options);
}

int lines(const std::string& text) {
    int n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

}  // namespace

TEST(BlockTransfer, ACancelledRunKeepsTheFirstRecordsOfTheWholeOutput) {
    std::string text = "k,v\n";
    for (int i = 0; i < 5000; ++i) text += std::to_string(i) + ",\"value\n" + std::to_string(i % 97) + "\"\n";
    const std::string in = scratch.path("in.csv"), whole = scratch.path("whole.tsv"), part = scratch.path("part.tsv");
    writeBytes(in, text);
    TCancellingObserver all;
    const TTransferResult one = convert(in, whole, 1, all);
    ASSERT_TRUE(one.complete());
    ASSERT_EQ(one.recordsRead, 5000);
    const std::string expected = readBytes(whole);
    for (int threads : {2, 8}) {
        TCancellingObserver ui;
        ui.cancelAfterCounts = 3;
        const TTransferResult r = convert(in, part, threads, ui);
        EXPECT_EQ(r.end, TTransferEnd::cancelled) << threads;
        EXPECT_GT(r.recordsRead, 0) << threads;
        EXPECT_LT(r.recordsRead, 5000) << threads;
        EXPECT_EQ(r.recordsWritten, r.recordsRead) << threads;
        const std::string got = readBytes(part);
        EXPECT_EQ(got, expected.substr(0, got.size())) << threads;
        // The names row, and each record's two lines (a line end inside its quotes).
        EXPECT_EQ(lines(got), 1 + 2 * r.recordsWritten) << threads;
        // The counts were shown as the blocks were written, from 0/0 on.
        EXPECT_EQ(ui.shown.rfind("0/0 ", 0), 0u) << ui.shown;
    }
}

// An input named by a path longer than a definition file holds is still cut into blocks,
// for the layout scan and for the run: the workers' copies are told its name.
TEST(BlockTransfer, AnInputOfAnyNameLengthIsReadInBlocks) {
    std::string text = "k,v\n";
    for (int i = 0; i < 2000; ++i) text += std::to_string(i) + ",v" + std::to_string(i % 13) + "\n";
    const std::string dir = scratch.path(std::string(90, 'd'));
    std::filesystem::create_directories(dir);
    const std::string in = dir + "/" + std::string(90, 'n') + ".csv";
    const std::string whole = scratch.path("long-one.tsv"), part = scratch.path("long-blocks.tsv");
    writeBytes(in, text);
    TCancellingObserver all;
    ASSERT_TRUE(convert(in, whole, 1, all).complete());

    TConversion c(formatRegistry());
    prepare(c, in, part);
    std::vector<TFieldShape> shapes;
    EXPECT_TRUE(scanFieldShapesInBlocks(c, 3, 512, shapes));
    EXPECT_EQ(shapes, scanFieldShapes(*c.inputTable()));
    ASSERT_EQ(c.outputTable()->create(), 0);
    c.outputTable()->prefillUnmappedFields();
    TTransferOptions options;
    options.threads = 3;
    options.blockBytes = 512;
    TTransferResult r;
    TCancellingObserver ui;
    EXPECT_TRUE(runInBlocks(c, ui, options, r));
    EXPECT_EQ(c.outputTable()->close(), 0);
    EXPECT_EQ(r.recordsWritten, 2000);
    EXPECT_TRUE(readBytes(part) == readBytes(whole));
}
