// A run in blocks cancelled part way keeps whole blocks written in order: the output is
// the first records of what one thread writes, as many as the counts say.
#include "core/block_transfer.h"

#include <gtest/gtest.h>

#include <string>

#include "core/conversion.h"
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

TTransferResult convert(const std::string& in, const std::string& out, int threads, TCancellingObserver& ui) {
    TConversion c(formatRegistry());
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
