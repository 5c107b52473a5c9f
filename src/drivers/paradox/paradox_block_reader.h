// The sequential record cursor of the Paradox engine: walks a table's chain of data
// blocks once in order, one block in memory, distrusting every number the file holds.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Where the data blocks are, from the table header (as pxlib read it) and the file size.
struct TParadoxBlockGeometry {
    int64_t headerSize = 0;   // offset of block 1
    int32_t blockSize = 0;    // bytes per block, 1024 * n
    int32_t recordSize = 0;   // bytes per record
    int64_t recordCount = 0;  // records the header announces; the chain's records are read all the same
    int32_t firstBlock = 0;   // number of the first block of the chain (1-based), 0 = none
    int32_t usedBlocks = 0;   // blocks the header says are in use; 0 = unknown
    int64_t fileSize = 0;
};

class TParadoxBlockReader {
public:
    // Reads block n (1-based) whole into the buffer; false when it cannot.
    using TBlockSource = std::function<bool(int32_t block, uint8_t* buffer)>;

    enum TMove : int16_t { moved = 0, atEnd = 1, atStart = 2, empty = 3, corrupt = 4 };

    // Checks the geometry (false when it cannot describe a table in a file of that size)
    // and sets up an unpositioned cursor.
    bool reset(const TParadoxBlockGeometry& geometry, TBlockSource source);

    TMove first();
    TMove next();
    TMove previous();

    bool positioned() const { return positioned_; }
    // The current record: recordSize bytes, valid until the next move.
    const uint8_t* record() const;
    // Records of the chain passed so far (the current one included): after the last move
    // forward answered atEnd or corrupt, those the file holds before its end or its damage.
    int64_t recordsPassed() const { return positioned_ ? recordIndex_ + 1 : 0; }
    // What the last corrupt answer met ("" when none), for a message.
    const std::string& damage() const { return damage_; }

private:
    struct TBlock {
        int32_t number = 0;
        int32_t next = 0;
        int32_t records = 0;
    };
    bool load(int32_t number, TBlock& block);
    // The chain index after chain_[index] (whose block is given), walking the chain
    // further when it has not been walked that far yet.
    TMove stepForward(size_t& index, const TBlock& block);
    // The block just loaded into scratch_ becomes current, at one of its records.
    void enter(size_t index, const TBlock& block, int32_t recordInBlock);
    // From chain_[index] forward to the first block with records; it becomes current.
    TMove enterForward(size_t index);
    bool blockInFile(int32_t number) const;

    TParadoxBlockGeometry g_;
    TBlockSource source_;
    int32_t blocksInFile_ = 0;
    std::vector<uint8_t> buffer_;   // the current block
    std::vector<uint8_t> scratch_;  // blocks being looked at; swapped in on success
    std::vector<int32_t> chain_;    // block numbers in chain order, as far as walked
    std::vector<uint8_t> seen_;     // per block number: already in chain_
    bool chainEnded_ = false;       // the chain's end (or a break) has been reached
    bool chainBroken_ = false;
    TBlock current_;
    size_t chainIndex_ = 0;
    int32_t recordInBlock_ = 0;
    int64_t recordIndex_ = 0;
    bool positioned_ = false;
    std::string damage_;
};
