// The field layout of a fixed-length, binary or Btrieve input as one line of text
// ("NAME S 20, ACCT BPD 6.2, PRICE BBS"): its reader, with messages that point at the
// item, and its writer, which gives back text the reader takes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TTypeListEntry;

struct TLayoutItem {
    std::string name;
    int16_t code = 0;
    int32_t length = 0;  // 0 for a type of a size of its own
    int16_t decimals = 0;
    // The day a binary day count counts from (types with a date base; 1/1/1900 unless set).
    int baseMonth = 1, baseDay = 1, baseYear = 1900;
};

// Items are separated by commas or line ends; each is a name (in double quotes when it
// holds blanks, commas or quotes, "" for a quote), the mnemonic of a type of the list
// (any letter case), then for a type whose length is set its length, and for a type with
// decimals ".D" after it (or alone for a type of a size of its own), and for a day count
// its date base as "@MM/DD/YYYY" when it is not 01/01/1900. A line starting
// with # is a comment. false with a message naming the item and column and what was
// expected; items is then unchanged.
bool parseLayoutText(const std::string& text, const TTypeListEntry* list, std::vector<TLayoutItem>& items,
                     std::string& error);

// The items as layout text, one line; a code the list lacks is written by its number.
std::string layoutText(const std::vector<TLayoutItem>& items, const TTypeListEntry* list);
