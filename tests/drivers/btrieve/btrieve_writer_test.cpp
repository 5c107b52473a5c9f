// Create and Insert: the empty file is the pre-6 layout engines write, N inserts read back
// exactly with consistent control-record counts, and bad requests get their status.
#include <gtest/gtest.h>

#include <algorithm>

#include "btrieve_test_files.h"
#include "drivers/btrieve/btrieve_data_file.h"

using namespace btrtest;

namespace {

// Six bytes of each data page are its header, so 1018 remain for records. The limits and counts in
// the tests below follow from that figure.
constexpr uint16_t kPage = 1024;

// Builds both expected pages by hand and compares them whole, so a stray byte anywhere in the new
// file fails the test.
TEST(BtrieveCreate, EmptyFileIsTheVirginPre6Layout) {
    TempDir dir;
    auto path = dir.file("EMPTY.DAT").string();
    Session s;
    ASSERT_EQ(s.create(path, 100), btrOk);
    auto f = readAll(path);
    ASSERT_EQ(f.size(), 2u * kPage);
    std::vector<uint8_t> page0(kPage, 0);
    putU16(page0.data() + 0x06, 0x0400);
    putU16(page0.data() + 0x08, kPage);
    putU32(page0.data() + 0x0C, 0xFFFFFFFF);
    putU32(page0.data() + 0x10, 0xFFFFFFFF);
    putU16(page0.data() + 0x16, 100);
    // The record length stands here twice: a slot takes no more room than its record, unlike the
    // 6.x slots of V6Builder with their 2 leading bytes.
    putU16(page0.data() + 0x18, 100);
    // Page counts and numbers are stored high word first, hence putHiLong. An empty file already
    // counts one data page here and two pages in all at 0x26.
    putHiLong(page0.data() + 0x1E, 1);
    putHiLong(page0.data() + 0x22, 1);
    putHiLong(page0.data() + 0x26, 2);
    // Free bytes on the last data page, all 1018 of them while no record is stored.
    putU16(page0.data() + 0x2A, kPage - 6);
    // Flags 4 (preallocate) were asked for: accepted, not done, not stored.
    EXPECT_EQ(std::vector<uint8_t>(f.begin(), f.begin() + kPage), page0);
    std::vector<uint8_t> page1(kPage, 0);
    // The page's own number, 1, high word first: its low byte falls at offset 2. Bit 0x80 of byte
    // 5 is set on data pages.
    page1[2] = 1;
    page1[5] = 0x80;
    EXPECT_EQ(std::vector<uint8_t>(f.begin() + kPage, f.end()), page1);
    ASSERT_EQ(s.open(path), btrOk);
    EXPECT_EQ(s.step(btrStepFirst), btrEndOfFile);
}

struct RoundTrip {
    uint16_t recordLength;
    uint32_t records;
};

// GoogleTest finds this by argument-dependent lookup and prints it for a failing parameter instead
// of raw bytes.
void PrintTo(const RoundTrip& c, std::ostream* os) {
    *os << "length " << c.recordLength << ", " << c.records << " records";
}

class BtrieveRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(BtrieveRoundTrip, InsertedRecordsReadBackWithConsistentControlRecord) {
    const auto [length, count] = GetParam();
    const uint32_t perPage = (kPage - 6u) / length;
    TempDir dir;
    auto path = dir.file("OUT.DAT").string();
    {
        // The writer is closed before the raw bytes are read, because inserts are held back until
        // a page is full and the last page may be partly filled.
        Session w;
        ASSERT_TRUE(w.createWithRecords(path, length, count));
        ASSERT_EQ(w.close(), btrOk);
    }
    auto f = readAll(path);
    // With length 100 a page holds 10 records, so 32 records need (32 + 9) / 10 = 4 pages with 2
    // on the last, leaving 1018 - 200 = 818 bytes free. No records still means one page.
    uint32_t dataPages = count == 0 ? 1 : (count + perPage - 1) / perPage;
    uint32_t onLast = count - (dataPages - 1) * perPage;
    EXPECT_EQ(f.size(), uint64_t(dataPages + 1) * kPage);
    EXPECT_EQ(getHiLong(f.data() + 0x1A), count);
    EXPECT_EQ(getHiLong(f.data() + 0x1E), dataPages);
    EXPECT_EQ(getHiLong(f.data() + 0x26), dataPages + 1);
    EXPECT_EQ(getU16(f.data() + 0x2A), kPage - 6 - onLast * length);
    for (uint32_t p = 1; p <= dataPages; ++p) {
        EXPECT_EQ(getHiLong(f.data() + p * kPage), p);
        EXPECT_TRUE(f[p * kPage + 5] & 0x80);
    }

    Session r;
    ASSERT_EQ(r.open(path, btrModeReadOnly), btrOk);
    std::vector<std::vector<uint8_t>> want;
    for (uint32_t i = 0; i < count; ++i) want.push_back(testRecord(i, length));
    int16_t end;
    EXPECT_EQ(r.readAllForward(&end), want);
    EXPECT_EQ(end, btrEndOfFile);
    // Read-only: no insert.
    EXPECT_EQ(r.insert(testRecord(0, length)), btrAccessDenied);
    // Reopened for writing, the file takes more records after the old ones.
    Session a;
    ASSERT_EQ(a.open(path), btrOk);
    ASSERT_EQ(a.insert(testRecord(count, length)), btrOk);
    EXPECT_EQ(a.step(btrStepNext), btrEndOfFile);  // the insert made the new record current
    // Step Next ran off the end, so Step Previous comes back to the last record, the new one, and
    // not to the one before it.
    EXPECT_EQ(a.step(btrStepPrevious), btrOk);
    EXPECT_EQ(a.record(), testRecord(count, length));
    want.push_back(testRecord(count, length));
    EXPECT_EQ(a.readAllForward(), want);
}

std::vector<RoundTrip> roundTrips() {
    std::vector<RoundTrip> out;
    // Records per page are 254, 10, 3, 2 and 1. Lengths 509 and 1018 fill the page to its last
    // byte, the others leave a remainder.
    for (uint16_t length : {4, 100, 333, 509, 1018}) {
        uint32_t perPage = (kPage - 6u) / length;
        std::vector<uint32_t> counts = {0u, 1u, perPage - 1, perPage, perPage + 1, 3 * perPage + 2};
        // Small pages give equal counts: one record per page yields 0, 1, 0, 1, 2, 5. Duplicates
        // would make two tests of the same name, which GoogleTest rejects, and unique drops only
        // neighbours, so the sort comes first.
        std::sort(counts.begin(), counts.end());
        counts.erase(std::unique(counts.begin(), counts.end()), counts.end());
        for (uint32_t n : counts) out.push_back({length, n});
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(PageSize1024, BtrieveRoundTrip, ::testing::ValuesIn(roundTrips()), [](const auto& info) {
    return "L" + std::to_string(info.param.recordLength) + "_N" + std::to_string(info.param.records);
});

TEST(BtrieveCreate, RefusedRequestsTouchNothing) {
    struct Case {
        const char* what;
        uint16_t length, page, flags;
        uint8_t keys;
        int16_t status;
    };
    const Case cases[] = {
        {"page size 1000", 100, 1000, 0, 0, btrInvalidPageSize},
        {"page size 8192", 100, 8192, 0, 0, btrInvalidPageSize},
        {"record of 3 bytes", 3, 1024, 0, 0, btrInvalidRecordLength},
        {"record longer than a page holds", 1019, 1024, 0, 0, btrInvalidRecordLength},
        {"keys", 100, 1024, 0, 1, btrInvalidKeyCount},
        {"variable length", 100, 1024, btrFlagVariable, 0, btrInvalidOperation},
        {"compression", 100, 1024, btrFlagCompression, 0, btrInvalidOperation},
    };
    TempDir dir;
    auto path = dir.file("KEEP.DAT").string();
    // Three known bytes stand in the way, so a create that truncates the file before checking its
    // request is caught.
    writeAll(path, {1, 2, 3});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session s;
        EXPECT_EQ(s.create(path, c.length, c.page, c.flags, c.keys), c.status);
        EXPECT_FALSE(s.manager.lastMessage().empty());
        EXPECT_EQ(readAll(path), (std::vector<uint8_t>{1, 2, 3}));
    }
    Session s;
    // Key number -1 forbids replacing an existing file; the default 0 allows it.
    EXPECT_EQ(s.create(path, 100, 1024, 0, 0, /*keyNumber=*/-1), btrFileExists);
    uint16_t shortLength = 10;
    uint8_t createBlock[16] = {};
    char key[256] = {};
    path.copy(key, 255);
    // Called directly because Session::create passes a length of 16 every time.
    EXPECT_EQ(s.manager.call(btrCreate, s.block, createBlock, &shortLength, key, 0), btrDataBufferShort);
    EXPECT_EQ(s.create(dir.file("no/such/dir/X.DAT").string(), 100), btrCreateIoError);
}

TEST(BtrieveCreate, ReplacingAFileOpenInTheRecordManagerIsRefused) {
    TempDir dir;
    auto path = dir.file("IN.DAT").string();
    Session s;
    ASSERT_TRUE(s.createWithRecords(path, 10, 1));
    // The same manager still holds the file open from createWithRecords; once closed, the same
    // request succeeds.
    EXPECT_EQ(s.create(path, 10), btrFileLocked);
    ASSERT_EQ(s.close(), btrOk);
    EXPECT_EQ(s.create(path, 10), btrOk);
}

TEST(BtrieveInsert, ShortRecordIsRefused) {
    TempDir dir;
    auto path = dir.file("S.DAT").string();
    Session s;
    ASSERT_TRUE(s.createWithRecords(path, 10, 0));
    EXPECT_EQ(s.insert(std::vector<uint8_t>(9, 1)), btrDataBufferShort);
    // A longer buffer stores the record length.
    ASSERT_EQ(s.insert(std::vector<uint8_t>(12, 7)), btrOk);
    // Step First finds the 12-byte insert cut to 10 bytes, which also shows that the refused one
    // stored nothing.
    EXPECT_EQ(s.step(btrStepFirst), btrOk);
    EXPECT_EQ(s.record(), std::vector<uint8_t>(10, 7));
}

// Storage whose writes fail as on a full disk once armed.
class FullDisk : public TBtrieveMemoryStorage {
public:
    using TBtrieveMemoryStorage::TBtrieveMemoryStorage;
    bool full = false;
    int16_t write(uint64_t offset, const uint8_t* buffer, size_t count) override {
        // A refused write never reaches the base class, so the stored bytes stay as they were.
        return full ? btrDiskFull : TBtrieveMemoryStorage::write(offset, buffer, count);
    }
};

TEST(BtrieveInsert, AFullDiskShowsAndLeavesTheOldFile) {
    TBtrieveMemoryStorage empty({});
    uint8_t createBlock[16] = {};
    putU16(createBlock, 100);
    putU16(createBlock + 2, kPage);
    std::string message;
    ASSERT_EQ(TBtrieveDataFile::create(empty, createBlock, 16, message), btrOk);
    auto storage = std::make_unique<FullDisk>(empty.bytes());
    // Taken before the move below hands ownership to the file; the pointer is valid only as long
    // as the file keeps its storage.
    FullDisk* disk = storage.get();
    TBtrieveDataFile file;
    ASSERT_EQ(file.open(std::move(storage), false), btrOk);
    std::vector<uint8_t> record(100, 9);
    disk->full = true;
    // Records held back until the page is full meet the full disk at the tenth insert.
    for (int i = 0; i < 9; ++i) ASSERT_EQ(file.insert(record.data(), 100), btrOk);
    EXPECT_EQ(file.insert(record.data(), 100), btrDiskFull);
    // Later inserts answer btrIoError, so only the first failure names the cause.
    EXPECT_EQ(file.insert(record.data(), 100), btrIoError);
    EXPECT_EQ(file.flush(), btrOk);  // nothing left to write
    // The nine inserts that answered btrOk are not in the storage either: success of an insert
    // alone does not mean its record was written.
    EXPECT_EQ(disk->bytes(), empty.bytes());
}

}  // namespace
