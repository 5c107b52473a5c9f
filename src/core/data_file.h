// TDataFile: a small buffered binary file with 64-bit offsets, used by the stream-based
// drivers and the definition file. Distinguishes the end of the data from a read error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

class TDataFile {
public:
    enum class Mode {
        read,    // existing file, reading only
        update,  // existing file, reading and writing ("rb+")
        create,  // created or truncated, reading and writing ("wb+")
    };

    TDataFile() = default;
    ~TDataFile();
    TDataFile(const TDataFile&) = delete;
    TDataFile& operator=(const TDataFile&) = delete;

    // 0 on success, -1 on failure (errorText() says why). An open file is closed first.
    // Existing files (read, update) must be regular files; a directory is never opened.
    // Created files may be a pipe, a socket or a terminal, written as a stream: bytes go
    // out in order and a seek anywhere but the current position fails. The name "-"
    // (kStandardOutput) creates nothing: it writes standard output as a stream.
    int open(const char* path, Mode mode);
    static constexpr const char* kStandardOutput = "-";
    // Written as a stream (see open).
    bool streamed() const { return streamed_; }
    // Flushes pending writes and closes; 0, or -1 when any write since open failed (an
    // earlier failed flush is not forgotten because a later one went through) or the
    // close failed.
    int close();
    bool isOpen() const { return fd_ >= 0; }

    // Reads up to count bytes; answers the count read. Fewer than asked means the end of
    // the file or a read error: failed() tells them apart.
    size_t read(void* dst, size_t count);
    // Writes count bytes (buffered); answers the count accepted. A failed flush sets failed()
    // and writeFailed(); from then on nothing more is accepted, so a file never gets a gap.
    // Text writers hand over a field at a time, so appending to pending bytes is inline.
    size_t write(const void* src, size_t count) {
        if (writeLength_ && count < kBufferSize - writeLength_) {
            std::memcpy(buffer_ + writeLength_, src, count);
            writeLength_ += count;
            position_ += int64_t(count);
            return count;
        }
        return writeSlow(src, count);
    }
    // Writes one byte (a delimiter's or a quote), as write(&byte, 1) does but without a
    // copy call: text writers put several of these into every record.
    void put(uint8_t byte) {
        if (writeLength_ && writeLength_ + 1 < kBufferSize) {
            buffer_[writeLength_++] = byte;
            ++position_;
            return;
        }
        writeSlow(&byte, 1);
    }
    // Room for `count` bytes (at most 64 KiB) at the end of the pending writes, for a
    // writer that builds its bytes in place and hands their end to commit; null when the
    // file cannot take writes (not open, or a flush failed). Bytes left uncommitted are
    // not written.
    uint8_t* reserve(size_t count) {
        if (writeLength_ && kBufferSize - writeLength_ >= count) return buffer_ + writeLength_;
        return reserveSlow(count);
    }
    void commit(const uint8_t* end) {
        const size_t n = size_t(end - (buffer_ + writeLength_));
        writeLength_ += n;
        position_ += int64_t(n);
    }
    // Absolute seek; 0 or -1. Seeking past the end is allowed (as for stdio).
    int seek(int64_t offset);
    int seekEnd();
    int64_t tell() const { return position_; }
    // Size of the file including unflushed writes, or -1.
    int64_t size();
    int flush();

    // From offset `from` on, flushed writes are appended to *into instead of going to the
    // file (null: to the file again); they must then follow one another from there. For a
    // table whose records are taken as they are written (a worker of a parallel run).
    void captureWrites(std::vector<uint8_t>* into, int64_t from) {
        capture_ = into;
        captureFrom_ = from;
    }

    // True once an operation failed for a reason other than the end of the file.
    bool failed() const { return errno_ != 0; }
    // True once a write failed since open; clearError() does not clear it.
    bool writeFailed() const { return writeErrno_ != 0; }
    // After the first failed write: the offset of the first byte it did not write (bytes
    // before it reached the file); -1 while no write failed.
    int64_t unwrittenFrom() const { return unwrittenFrom_; }
    // The reason of the last failure ("" when none).
    const char* errorText() const;
    void clearError() { errno_ = 0; }

private:
    int adopt(int fd, bool streamed);
    size_t writeSlow(const void* src, size_t count);
    uint8_t* reserveSlow(size_t count);
    int flushWrites();
    int writeOut(const uint8_t* bytes, size_t count, int64_t at);
    void dropReadBuffer();

    static constexpr size_t kBufferSize = 64 * 1024;
    static constexpr int kNotRegularFile = -1;  // errno_ for a pipe, socket or device
    int fd_ = -1;
    bool streamed_ = false;
    int64_t streamedBytes_ = 0;  // what a stream has taken so far
    int errno_ = 0;
    int writeErrno_ = 0;  // the first failed write's reason, kept until open
    int64_t unwrittenFrom_ = -1;
    std::vector<uint8_t>* capture_ = nullptr;
    int64_t captureFrom_ = 0;
    int64_t position_ = 0;  // logical position of the caller
    uint8_t* buffer_ = nullptr;
    // Read buffer: bytes [bufferStart_, bufferStart_ + readLength_) of the file.
    int64_t bufferStart_ = 0;
    size_t readLength_ = 0;
    // Write buffer: writeLength_ bytes pending at bufferStart_; while any are pending,
    // position_ is their end (seeks and reads flush them first).
    size_t writeLength_ = 0;
};
