// TDBaseMemoFile: the memo file beside a .DBF (.DBT of dBase III or IV/7, .FPT of FoxPro),
// read one memo at a time by block number, and the dBase III memo file the driver writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/data_file.h"

class TDBaseMemoFile {
public:
    enum class Kind : uint8_t {
        dbt3,  // 512-byte blocks, a memo ended by 0x1A
        dbt4,  // block size in the header; a memo starts FF FF 08 00 and its length
        fpt,   // big-endian block size in the header; a memo starts with type and length
    };

    // The memo file of a table: the table's name with the extension .DBT or .FPT (the
    // one FoxPro versions use first), in whatever case it exists; "" when there is none.
    static std::string findBeside(const std::string& tableName, bool foxPro);
    // The file beside a table named as the table with this extension (".CPG"), in whatever
    // case it exists; "" when there is none.
    static std::string findWithExtension(const std::string& tableName, const char* extension);

    // 0, or -1 with the reason in error(). A .DBT is dBase IV's when its header gives a
    // block size and dbase4 says the table is of that family.
    int open(const std::string& path, bool dbase4);
    void close() { file_.close(); }
    bool isOpen() const { return file_.isOpen(); }
    Kind kind() const { return kind_; }
    uint32_t blockSize() const { return blockSize_; }

    // Reads the memo at block into out (at most capacity bytes, the rest counted), sets
    // length to the memo's whole length; text memos of dBase IV end at their terminator. 0 when read (block 0 is the
    // empty memo), -1 with the reason in error() when the block lies past the end or the memo runs past it; what could
    // be read is still in out.
    int read(uint32_t block, bool text, uint8_t* out, size_t capacity, size_t& stored, uint64_t& length);
    const char* error() const { return error_; }

private:
    TDataFile file_;
    Kind kind_ = Kind::dbt3;
    uint32_t blockSize_ = 512;
    int64_t size_ = 0;
    char error_[160] = {};
};

// The dBase III memo file written beside an output table: block 0 holds the next free
// block, each memo starts on a block of its own and ends with 0x1A 0x1A.
class TDBaseMemoWriter {
public:
    int create(const std::string& path);
    // Appends a memo and answers its block number (0 for an empty text, which takes no
    // block), or -1 when the file could not be written.
    int64_t append(const uint8_t* text, size_t n);
    // Writes the next free block into the header and closes; 0 or -1.
    int close();
    bool isOpen() const { return file_.isOpen(); }
    const char* errorText() const { return file_.errorText(); }

private:
    TDataFile file_;
    uint32_t nextBlock_ = 1;
    bool failed_ = false;
};
