// The bytes under one Btrieve file: a POSIX file, or a buffer in memory for tests and
// the fuzzer. Every read is exact and bounds-checked here; callers never see short reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class TBtrieveStorage {
public:
    virtual ~TBtrieveStorage() = default;
    virtual uint64_t size() const = 0;
    // Reads exactly count bytes at offset; false when they are not all there.
    virtual bool read(uint64_t offset, uint8_t* buffer, size_t count) = 0;
    // Writes count bytes at offset, growing the storage; answers a status (0, 18 disk full, 2).
    virtual int16_t write(uint64_t offset, const uint8_t* buffer, size_t count) = 0;
    virtual bool writable() const = 0;
    // Device and inode of a real file, so the record manager can tell two names of one file apart.
    virtual bool identity(uint64_t& device, uint64_t& inode) const;
};

class TBtrieveFdStorage : public TBtrieveStorage {
public:
    // Takes ownership of fd.
    TBtrieveFdStorage(int fd, bool writable);
    ~TBtrieveFdStorage() override;
    uint64_t size() const override { return size_; }
    bool read(uint64_t offset, uint8_t* buffer, size_t count) override;
    int16_t write(uint64_t offset, const uint8_t* buffer, size_t count) override;
    bool writable() const override { return writable_; }
    bool identity(uint64_t& device, uint64_t& inode) const override;

private:
    int fd_;
    bool writable_;
    uint64_t size_ = 0;
    uint64_t device_ = 0, inode_ = 0;
};

class TBtrieveMemoryStorage : public TBtrieveStorage {
public:
    explicit TBtrieveMemoryStorage(std::vector<uint8_t> bytes, bool writable = true)
        : bytes_(std::move(bytes)), writable_(writable) {}
    uint64_t size() const override { return bytes_.size(); }
    bool read(uint64_t offset, uint8_t* buffer, size_t count) override;
    int16_t write(uint64_t offset, const uint8_t* buffer, size_t count) override;
    bool writable() const override { return writable_; }
    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
    bool writable_;
};
