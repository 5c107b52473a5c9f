// Helpers of the Btrieve tests: temporary files, the shared sample folder, and builders of
// small synthetic 6.x and pre-6 files whose every byte the test decides.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "drivers/btrieve/btrieve_codes.h"
#include "drivers/btrieve/btrieve_record_manager.h"
#include "types/byte_order.h"

namespace btrtest {

inline void putHiLong(uint8_t* p, uint32_t v) {
    putU16(p, uint16_t(v >> 16));
    putU16(p + 2, uint16_t(v));
}
inline uint32_t getHiLong(const uint8_t* p) {
    return (uint32_t(getU16(p)) << 16) | getU16(p + 2);
}

// The shared sample folder: $KORVANE_SHARED_SAMPLES when set, else the build's default.
inline std::filesystem::path samplesDir() {
    if (const char* env = std::getenv("KORVANE_SHARED_SAMPLES")) return env;
    return KORVANE_SHARED_SAMPLES;
}

inline std::vector<uint8_t> readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}
inline void writeAll(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A text as a test name: every character but letters and digits becomes "_".
inline std::string testNameOf(std::string text) {
    for (char& ch : text)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return text;
}

// A fresh directory per test under the system's temporary folder.
class TempDir {
public:
    TempDir() {
        char pattern[] = "/tmp/korvane-btrieve-XXXXXX";
        path_ = ::mkdtemp(pattern);
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    std::filesystem::path file(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Record i of a test file of record length L: every byte derived from i and its position.
inline std::vector<uint8_t> testRecord(uint32_t i, uint16_t length) {
    std::vector<uint8_t> r(length);
    for (uint32_t j = 0; j < length; ++j) r[j] = uint8_t(i * 7 + j * 13 + (i >> 8));
    return r;
}

// The record manager with a position block of its own and short-hand calls.
struct Session {
    TBtrieveRecordManager manager;
    uint8_t block[kBtrievePositionBlockSize] = {};
    std::vector<uint8_t> buffer = std::vector<uint8_t>(65535);
    uint16_t length = 0;

    int16_t open(const std::string& path, int16_t mode = 0) {
        char key[256] = {};
        path.copy(key, 255);
        uint16_t zero = 0;
        return manager.call(btrOpen, block, nullptr, &zero, key, mode);
    }
    int16_t close() { return manager.call(btrClose, block, nullptr, nullptr, nullptr, 0); }
    int16_t step(int16_t op, uint16_t capacity = 4096) {
        length = capacity;
        return manager.call(op, block, buffer.data(), &length, nullptr, 0);
    }
    std::vector<uint8_t> record() const { return std::vector<uint8_t>(buffer.begin(), buffer.begin() + length); }
    int16_t insert(const std::vector<uint8_t>& data) {
        uint16_t n = uint16_t(data.size());
        return manager.call(btrInsert, block, const_cast<uint8_t*>(data.data()), &n, nullptr, 0);
    }
    int16_t create(const std::string& path, uint16_t recordLength, uint16_t pageSize = 1024, uint16_t flags = 4,
                   uint8_t keys = 0, int16_t keyNumber = 0) {
        uint8_t createBlock[16] = {};
        putU16(createBlock, recordLength);
        putU16(createBlock + 2, pageSize);
        createBlock[4] = keys;
        putU16(createBlock + 10, flags);
        putU16(createBlock + 14, 10);
        char key[256] = {};
        path.copy(key, 255);
        uint16_t n = 16;
        return manager.call(btrCreate, block, createBlock, &n, key, keyNumber);
    }
    // Creates the file, opens it and inserts records 0 to count - 1 of testRecord.
    ::testing::AssertionResult createWithRecords(const std::string& path, uint16_t recordLength, uint32_t count) {
        if (int16_t status = create(path, recordLength))
            return ::testing::AssertionFailure() << "create answered " << status;
        if (int16_t status = open(path)) return ::testing::AssertionFailure() << "open answered " << status;
        for (uint32_t i = 0; i < count; ++i)
            if (int16_t status = insert(testRecord(i, recordLength)))
                return ::testing::AssertionFailure() << "insert of record " << i << " answered " << status;
        return ::testing::AssertionSuccess();
    }
    // Every record from Step First on, Step Next until the status is not 0.
    std::vector<std::vector<uint8_t>> readAllForward(int16_t* endStatus = nullptr) {
        std::vector<std::vector<uint8_t>> out;
        int16_t s = step(btrStepFirst, 65535);
        while (s == btrOk) {
            out.push_back(record());
            s = step(btrStepNext, 65535);
        }
        if (endStatus) *endStatus = s;
        return out;
    }
};

// A 6.x file assembled page by page: two control-record copies (pages 0, 1), one page
// table pair (pages 2, 3), then pages the test adds and maps.
class V6Builder {
public:
    V6Builder(uint16_t pageSize, uint16_t recordLength, bool variable = false)
        : size_(pageSize), length_(recordLength), variable_(variable) {
        pages_.assign(4, std::vector<uint8_t>(size_, 0));
        slot_ = 2 + length_ + (variable_ ? 4 : 0);
    }
    uint16_t slotLength() const { return slot_; }
    uint32_t slotsPerPage() const { return (size_ - 6u) / slot_; }
    uint32_t addPage() {
        pages_.emplace_back(size_, 0);
        return uint32_t(pages_.size() - 1);
    }
    std::vector<uint8_t>& page(uint32_t physical) { return pages_[physical]; }
    void map(uint32_t logical, uint8_t type, uint32_t physical) {
        uint8_t* e = pages_[2].data() + 8 + (logical - 1) * 4;
        e[0] = uint8_t(physical >> 16);
        e[1] = type;
        putU16(e + 2, uint16_t(physical));
    }
    // A data page named logical, holding the given records in its first slots.
    uint32_t addDataPage(uint32_t logical, const std::vector<std::vector<uint8_t>>& records, bool mapIt = true,
                         const std::vector<std::array<uint8_t, 4>>* pointers = nullptr) {
        uint32_t physical = addPage();
        uint8_t* p = pages_[physical].data();
        p[0] = uint8_t(logical >> 16);
        p[1] = 'D';
        putU16(p + 2, uint16_t(logical));
        putU16(p + 4, 0x8000);
        for (size_t i = 0; i < records.size(); ++i) {
            uint8_t* s = p + 6 + i * slot_;
            putU16(s, 1);
            std::copy(records[i].begin(), records[i].end(), s + 2);
            if (variable_) {
                std::array<uint8_t, 4> none = {0xFF, 0xFF, 0xFF, 0xFF};
                const auto& ptr = pointers ? (*pointers)[i] : none;
                std::copy(ptr.begin(), ptr.end(), s + 2 + length_);
            }
        }
        if (mapIt) map(logical, 'D', physical);
        return physical;
    }
    std::vector<uint8_t> bytes(uint32_t recordCount, uint32_t currentCopy = 0, uint16_t flags = 0) {
        for (uint32_t c = 0; c < 2; ++c) {
            uint8_t* f = pages_[c].data();
            f[0] = 'F';
            f[1] = 'C';
            putU16(f + 8, size_);
            putU16(f + 0x4A, 0x0600);
            if (c != currentCopy) continue;  // the other copy stays blank, as in a fresh file
            putU32(f + 4, 5);
            putU32(f + 0x10, 0xFFFFFFFF);
            putU16(f + 0x16, length_);
            putU16(f + 0x18, slot_);
            putHiLong(f + 0x1A, recordCount);
            f[0x38] = variable_ ? 0xFF : 0;
            putU16(f + 0x106, uint16_t(flags | (variable_ ? btrFlagVariable : 0)));
        }
        for (uint32_t c = 2; c < 4; ++c) {
            uint8_t* p = pages_[c].data();
            p[0] = 'P';
            p[1] = 'P';
            putU16(p + 2, 1);
            putU32(p + 4, c == 2 ? 3 : 2);
        }
        std::vector<uint8_t> out;
        for (const auto& p : pages_) out.insert(out.end(), p.begin(), p.end());
        return out;
    }

private:
    uint16_t size_, length_;
    bool variable_;
    uint16_t slot_;
    std::vector<std::vector<uint8_t>> pages_;
};

}  // namespace btrtest
