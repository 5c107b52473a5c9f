// TDefinitionExtension: the block a definition file may carry after its output table
// block, holding the settings the classic layout has no room for (output mode, code pages).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/output_mode.h"

// The block: the magic "KVX1", a 32-bit little-endian length of the items that follow,
// then the items, each a tag byte, a 16-bit little-endian length and that many bytes.
// Items of tags this build does not know are kept and written back as they came, so a
// later build's settings survive a load and save here.
struct TDefinitionExtension {
    static constexpr uint8_t kMagic[4] = {'K', 'V', 'X', '1'};
    static constexpr size_t kHeaderSize = 8;
    static constexpr size_t kMaxItemsSize = 65536;  // longer blocks are refused as damage
    enum : uint8_t {
        tagMode = 1,
        tagInputCodePage = 2,
        tagOutputCodePage = 3,
        tagOutputDatabase = 4,
        tagOutputTable = 5
    };

    TOutputMode mode;
    std::string inputCodePage;  // as TConversion holds it: "", "raw" or a canonical name
    std::string outputCodePage;
    // A database output: its connection or file (never with a password) and its table,
    // which the table block's 80-byte name may not hold.
    std::string outputDatabase, outputTable;
    std::vector<uint8_t> unknownItems;  // whole items of other tags, in their order

    // Whether there is anything to store: a classic definition has no block at all.
    bool empty() const {
        return mode.isClassic() && inputCodePage.empty() && outputCodePage.empty() && outputDatabase.empty() &&
               outputTable.empty() && unknownItems.empty();
    }
    std::vector<uint8_t> encode() const;
    // Reads a whole block (all the bytes after the output table block). false with the
    // reason when the bytes are no block or are damaged; the extension is then unchanged.
    bool decode(const uint8_t* bytes, size_t size, std::string& reason);
};
