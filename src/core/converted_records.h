// TConvertedRecords: records converted on one thread for an output written on another: each
// output field's value as the conversion left it, kept in one buffer and put back in order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class TTable;

class TConvertedRecords {
public:
    // Whether a copy of the output (the same definition, loaded apart) holds every field's
    // value as the output does: the same types, lengths and kinds of storage, so that its
    // converted records can be put into the output's fields.
    static bool sameFields(const TTable& output, const TTable& copy);

    // Forgets the records kept; the buffers stay for the next block.
    void clear();
    // Keeps the copy's current record: every field's bytes, its blank and its text. number
    // is the record's place among those read for the block, from 1.
    void add(const TTable& copy, int32_t number);
    size_t size() const { return starts_.size(); }
    int32_t number(size_t record) const { return numbers_[record]; }
    // Puts that record's values into the output's fields, as converting it there would
    // have left them (the filters passed: only records that pass are kept).
    void restore(size_t record, TTable& output) const;

private:
    std::vector<uint8_t> bytes_;
    std::vector<size_t> starts_;
    std::vector<int32_t> numbers_;
};
