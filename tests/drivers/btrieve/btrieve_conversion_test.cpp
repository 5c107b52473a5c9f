// Btrieve through the conversion: a binary file into a Btrieve output and that back into a
// binary output with a transfer run each way. Skips until the table factory makes
// TBtrieveTable for file type code 3.
#include <gtest/gtest.h>

#include "btrieve_test_files.h"
#include "core/conversion.h"
#include "core/table.h"
#include "core/transfer.h"
#include "drivers/btrieve/btrieve_table.h"
#include "drivers/registry.h"
#include "format_codes.h"
#include "support/conversion_setup.h"
#include "types/field_types.h"

using namespace btrtest;

namespace {

class QuietObserver : public TTransferObserver {
public:
    void showCounts(int32_t, int32_t) override {}
    bool cancelRequested() override { return false; }
};

// One conversion from a file of 12-byte records (text 8, 32-bit integer) to another format.
TTransferResult convert(int16_t fromType, const std::string& from, int16_t toType, const std::string& to) {
    TConversion c(formatRegistry());
    EXPECT_TRUE(makeInput(c, fromType, from));
    c.inputTable()->addField("NAME", ftStrPadded, 8, 0, nullptr);
    c.inputTable()->addField("NUMBER", ftInt32, 4, 0, nullptr);
    c.openInput();
    EXPECT_TRUE(makeOutput(c, toType, to));
    QuietObserver ui;
    return runTransfer(c, ui);
}

TEST(BtrieveConversion, BinaryToBtrieveAndBack) {
    TempDir dir;
    std::vector<uint8_t> binary;
    for (uint32_t i = 0; i < 250; ++i) {
        std::string name = "REC" + std::to_string(i);
        name.resize(8, ' ');
        binary.insert(binary.end(), name.begin(), name.end());
        uint8_t n[4];
        putU32(n, i * 1000);
        binary.insert(binary.end(), n, n + 4);
    }
    writeAll(dir.file("IN.BIN"), binary);
    TTransferResult there = convert(fileBinary, dir.file("IN.BIN"), fileBtrieve, dir.file("MID.DAT"));
    EXPECT_EQ(there.recordsRead, 250);
    EXPECT_EQ(there.recordsWritten, 250);
    EXPECT_TRUE(there.complete());
    TTransferResult back = convert(fileBtrieve, dir.file("MID.DAT"), fileBinary, dir.file("OUT.BIN"));
    EXPECT_EQ(back.recordsRead, 250);
    EXPECT_TRUE(back.complete());
    EXPECT_EQ(readAll(dir.file("OUT.BIN")), binary);
}

}  // namespace
