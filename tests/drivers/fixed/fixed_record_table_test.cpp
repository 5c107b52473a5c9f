// Fixed-record drivers: reading and seeking around the header and a trailing part
// record, read errors kept apart from the end, creation, and the add-field mappings.
#include "drivers/fixed/fixed_record_table.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "core/error_reporter.h"
#include "support/table_error.h"
#include "support/test_support.h"
#include "types/field_types.h"

namespace {

// Runs the binary and ASCII fixed tables over files made for each test, mostly ones whose bytes
// tell their own offset, so the first byte in the record buffer shows where a read landed. Header
// length and fields are set before records are read or written, because together they fix where
// each record starts and how long it is. Other tests cover creation, field mappings, raw samples
// and a record that fills the whole buffer.
TProcessTempDir scratch("fixed");
std::string tempPath(const char* name) {
    return scratch.path(name);
}

// Every byte tells its own offset: offset / 100 (so a record's first byte names it).
std::string writeNumbered(const char* name, int size) {
    std::string path = tempPath(name);
    std::ofstream out(path, std::ios::binary);
    // Byte 400 holds 4 and byte 999 holds 9. The stream closes when the function returns, so a
    // table opened on the returned path finds the complete file.
    for (int i = 0; i < size; ++i) out.put(char(i / 100));
    return path;
}

// Header 100, record length 300 (a 255-byte and a 45-byte string).
void layout300(TTable& t) {
    t.setHeaderLength(100);
    t.addField("A", ftStrPadded, 255, 0, nullptr);
    t.addField("B", ftStrPadded, 45, 0, nullptr);
    // A failed ASSERT leaves only this helper; the calling test would still run on.
    ASSERT_EQ(t.recordLength(), 300);
}

// With layout300 the records start at 100, 400 and 700, so this gives 1, 4 and 7.
int firstByte(TTable& t) {
    return t.recordBuffer()[0];
}

}  // namespace

TEST(FixedRecordTable, ReadsRecordsAfterTheHeaderAndSeeksBack) {
    // 1000 bytes are the 100 of the header and exactly 3 records of 300, so nothing trails.
    TBinaryTable t(writeNumbered("fixed1000.bin", 1000).c_str(), TSide::input);
    layout300(t);
    ASSERT_EQ(t.open(), 0);
    EXPECT_EQ(t.open(), -1);  // already open: refused, stays open
    EXPECT_EQ(t.isOpen(), 1);
    EXPECT_EQ(t.readPrevious(), -1);  // nothing before the first record yet
    ASSERT_EQ(t.readFirst(), 0);
    EXPECT_EQ(firstByte(t), 1);
    EXPECT_EQ(t.readPrevious(), -1);  // right after readFirst: none, position kept
    ASSERT_EQ(t.readNext(), 0);
    EXPECT_EQ(firstByte(t), 4);
    ASSERT_EQ(t.readNext(), 0);
    EXPECT_EQ(firstByte(t), 7);
    // The end and a read error both return -1; the empty readError() below marks this one as the
    // end.
    EXPECT_EQ(t.readNext(), -1);
    EXPECT_EQ(t.trailingBytes(), 0);
    EXPECT_STREQ(t.readError(), "");
    // Running into the end leaves the third record current, so stepping back gives the second, not
    // the third again.
    ASSERT_EQ(t.readPrevious(), 0);  // bytes 400 to 699
    EXPECT_EQ(firstByte(t), 4);
    t.close();
    EXPECT_EQ(t.isOpen(), 0);
}

TEST(FixedRecordTable, TrailingPartRecordIsNotARecordButIsCounted) {
    // 1050 - 100 = 950 bytes make 3 records of 300 and 50 bytes left over.
    TAsciiFixedTable t(writeNumbered("fixed1050.txt", 1050).c_str(), TSide::input);
    layout300(t);
    ASSERT_EQ(t.open(), 0);
    int records = 0;
    for (int s = t.readFirst(); s == 0; s = t.readNext()) ++records;
    EXPECT_EQ(records, 3);
    EXPECT_EQ(t.trailingBytes(), 50);
    ASSERT_EQ(t.readPrevious(), 0);  // the position stayed in front of the 50 bytes
    EXPECT_EQ(firstByte(t), 4);
    t.close();
}

TEST(FixedRecordTable, ReadErrorIsNotTheEndOfTheData) {
    // Reading this process's memory at address 0 fails with an I/O error.
    TBinaryTable t("/proc/self/mem", TSide::input);
    // No header length is set, so the first record is read at offset 0, the address that cannot be
    // read.
    t.addField("A", ftStrPadded, 10, 0, nullptr);
    ASSERT_EQ(t.open(), 0);
    EXPECT_EQ(t.readFirst(), -1);
    EXPECT_STRNE(t.readError(), "");
    t.close();
}

TEST(FixedRecordTable, OpensReadOnlyInputAndRefusesMissingOnes) {
    std::string path = writeNumbered("fixedro.bin", 300);
    // Opening for input must work without write permission on the file.
    chmod(path.c_str(), 0444);
    TBinaryTable t(path.c_str(), TSide::input);
    t.addField("A", ftStrPadded, 100, 0, nullptr);
    EXPECT_EQ(t.open(), 0);
    EXPECT_EQ(t.readFirst(), 0);
    t.close();
    TBinaryTable missing(tempPath("no-such-file.bin").c_str(), TSide::input);
    EXPECT_EQ(missing.open(), -1);
    EXPECT_EQ(missing.isOpen(), 0);
}

TEST(FixedRecordTable, WithoutFieldsThereIsNoRecord) {
    TBinaryTable t(writeNumbered("fixednofields.bin", 300).c_str(), TSide::input);
    ASSERT_EQ(t.open(), 0);
    // A table without fields opens, but its record length is 0. Reading must fail at once, or a
    // loop over the records would never come to an end.
    EXPECT_EQ(t.readFirst(), -1);
    t.close();
}

TEST(FixedRecordTable, CreateWritesTheHeaderAsZerosThenRecords) {
    std::string path = tempPath("fixedout.bin");
    TBinaryTable t(path.c_str(), TSide::output);
    t.setHeaderLength(16);
    t.addField("A", ftStrPadded, 3, 0, nullptr);
    ASSERT_EQ(t.create(), 0);
    // The caller fills the record buffer and writeRecord() puts out recordLength() bytes of it,
    // here 3.
    std::memcpy(t.recordBuffer(), "abc", 3);
    EXPECT_EQ(t.writeRecord(), 0);
    t.close();
    EXPECT_EQ(t.writeRecord(), -1);  // closed
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // 16 header bytes and 3 record bytes; the write refused after close() added nothing.
    EXPECT_EQ(bytes, std::string(16, '\0') + "abc");
    TBinaryTable bad("/nonexistent-dir/out.bin", TSide::output);
    EXPECT_EQ(bad.create(), -1);
}

TEST(FixedRecordTable, AddFieldMappings) {
    // The name "x" is never opened, since adding fields needs no file.
    TBinaryTable bin("x", TSide::input);
    bin.addField("Odd", 5, 7, 2, nullptr);  // a code the binary mapping lacks
    // The unknown code still yields a field at index 0, but with type 0 and length 0, so it takes
    // no room in the record.
    EXPECT_EQ(bin.field(0)->typeCode(), 0);
    EXPECT_EQ(bin.field(0)->length(), 0);
    EXPECT_STREQ(bin.field(0)->mnemonic(), "");
    EXPECT_EQ(bin.recordLength(), 0);

    TAsciiFixedTable ascii("x", TSide::input);
    // Both kinds spend one byte of their length on something other than text, a length byte or a
    // closing zero. The ASCII table keeps them as padded text of 10 - 1 = 9 bytes, and two of them
    // make 18.
    for (int16_t code : {ftStrPascal, ftStrC}) {
        ascii.addField("S", code, 10, 0, nullptr);
        EXPECT_EQ(ascii.fields().back()->typeCode(), ftStrPadded);
        EXPECT_EQ(ascii.fields().back()->length(), 9);
    }
    EXPECT_EQ(ascii.recordLength(), 18);
    EXPECT_EQ(ascii.fileType(), fileAsciiFixed);
    EXPECT_EQ(bin.fileType(), fileBinary);
}

TEST(FixedRecordTable, LoadSampleReadsRawBytesAfterTheHeader) {
    TCaptureReporter reporter;
    TBinaryTable t(writeNumbered("fixedsample.bin", 5000).c_str(), TSide::input);
    // No fields are added: a sample is raw bytes and needs no record layout.
    t.setHeaderLength(100);
    EXPECT_EQ(t.loadSample(), 0);  // opens the closed table
    EXPECT_EQ(t.isOpen(), 1);
    EXPECT_EQ(t.sampleLength(), 4900);  // the rest of the file: it fits in the buffer
    EXPECT_EQ(t.recordBuffer()[0], 1);
    // The header now covers all 5000 bytes. Nothing is left to sample, which is reported as a
    // message while the call still returns 0.
    t.setHeaderLength(5000);
    EXPECT_EQ(t.loadSample(), 0);
    EXPECT_EQ(t.sampleLength(), 0);
    EXPECT_EQ(reporter.all(), "Unable to read file\n");
    t.close();

    reporter.messages.clear();
    TBinaryTable missing(tempPath("no-such-sample.bin").c_str(), TSide::input);
    EXPECT_EQ(missing.loadSample(), -1);
    // A failed open is kept in the table's own error lines, and the reporter stays empty.
    EXPECT_EQ(lastErrorLines(missing), std::vector<std::string>{"Unable to open file"});
    EXPECT_EQ(reporter.all(), "");
}

// A record may fill the whole 64 KiB record buffer: 257 fields of 255 bytes and one of
// 1 are read and written whole; a field more does not fit.
TEST(FixedRecordTable, RecordsAsLongAsTheRecordBufferAreReadAndWritten) {
    constexpr int kLength = TTable::kRecordBufferSize;
    std::string bytes;
    // Neighbouring bytes differ, and r makes the two records differ at every offset, so a shifted
    // or repeated record fails the comparison.
    for (int r = 0; r < 2; ++r)
        for (int i = 0; i < kLength; ++i) bytes += char((i * 7 + r) % 251);
    std::string in = tempPath("long.bin"), out = tempPath("long-out.bin");
    // The temporary stream closes at the end of this statement, before the reader opens the file.
    std::ofstream(in, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    auto lay = [](TTable& t) {
        // 257 * 255 = 65535, and the 1-byte field G brings the record to 65536.
        for (int i = 0; i < 257; ++i) ASSERT_EQ(t.addField("F", ftStrPadded, 255, 0, nullptr), 0);
        ASSERT_EQ(t.addField("G", ftStrPadded, 1, 0, nullptr), 0);
        ASSERT_EQ(t.recordLength(), TTable::kRecordBufferSize);
        EXPECT_EQ(t.addField("H", ftStrPadded, 1, 0, nullptr), -1);
    };
    TBinaryTable reader(in.c_str(), TSide::input), writer(out.c_str(), TSide::output);
    lay(reader);
    lay(writer);
    ASSERT_EQ(reader.open(), 0);
    ASSERT_EQ(writer.create(), 0);
    int read = 0;
    // read goes up after the body, so inside it is the index of the current record.
    for (int16_t s = reader.readFirst(); s == 0; s = reader.readNext(), ++read) {
        EXPECT_EQ(std::memcmp(reader.recordBuffer(), bytes.data() + size_t(read) * kLength, kLength), 0) << read;
        std::memcpy(writer.recordBuffer(), reader.recordBuffer(), kLength);
        ASSERT_EQ(writer.writeRecord(), 0);
    }
    EXPECT_EQ(read, 2);
    EXPECT_EQ(reader.trailingBytes(), 0);
    // The writer must be closed before its file is read back, and its result is checked because
    // buffered bytes may fail to be written only then.
    ASSERT_EQ(writer.close(), 0);
    reader.close();
    std::ifstream written(out, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), bytes);
}
