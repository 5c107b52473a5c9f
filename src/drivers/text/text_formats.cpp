// The text family's rows, and its detection: a WordPerfect document by its bytes, comma
// and tab files by their extension.
#include "drivers/text/text_formats.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "drivers/text/comma_table.h"
#include "drivers/text/delimited_table.h"
#include "drivers/text/tab_table.h"
#include "drivers/text/wp_merge_table.h"
#include "drivers/text/wp_tab_table.h"
#include "types/byte_order.h"

namespace {

// The rows' .make members take instantiations of this, so a class listed there needs a constructor
// from a file name and a side. The caller owns the returned table through its base class.
template <class T>
std::unique_ptr<TTable> make(const char* fileName, TSide side) {
    return std::make_unique<T>(fileName, side);
}

// Matches on the name alone, without reading a byte. The comparison is exact, case included, and a
// null b means there is just one extension to try.
TFormatMatch byExtension(const TFileProbe& file, const char* a, const char* b = nullptr) {
    const std::string& ext = file.extension();
    return ext == a || (b && ext == b) ? TFormatMatch::byName : TFormatMatch::no;
}

TFormatMatch commaFile(const TFileProbe& file) {
    return byExtension(file, "CSV");
}

TFormatMatch tabFile(const TFileProbe& file) {
    return byExtension(file, "TSV", "TAB");
}

// The codes a form ends its fields and records with, looked for in the first megabyte (a
// merge record is at most that long).
bool containsCode(const TFileProbe& file, std::initializer_list<std::initializer_list<uint8_t>> codes) {
    std::vector<uint8_t> bytes(size_t(1) << 20);
    // Cut to the bytes really read, or a short file would be searched on into the buffer's zero
    // filling.
    bytes.resize(size_t(file.readAt(0, bytes.data(), int(bytes.size()))));
    // One code found anywhere is enough; they are alternatives, not a set.
    for (const auto& code : codes)
        if (std::search(bytes.begin(), bytes.end(), code.begin(), code.end()) != bytes.end()) return true;
    return false;
}

// Looser than wordPerfectForm: 0xDE 0x34 counts here whatever byte follows, and at any place in
// the bytes searched.
bool wp51Codes(const TFileProbe& file) {
    return containsCode(file, {{0xDE, 0x31, 0x04}, {0xDE, 0x34}});
}

// Either byte will do here, while wordPerfectForm wants both.
bool wp50Codes(const TFileProbe& file) {
    return containsCode(file, {{0x12}, {0x05}});
}

bool wpTabCodes(const TFileProbe& file) {
    return containsCode(file, {{0xC1}});
}

// The form is a template argument so that each row gets a plain function of its own to point to.
// Form must not be 0, which is wordPerfectForm's answer for no match.
template <int16_t Form>
TFormatMatch wordPerfectFile(const TFileProbe& file) {
    return wordPerfectForm(file) == Form ? TFormatMatch::byContent : TFormatMatch::no;
}

}  // namespace

// The tests run from the most specific to the loosest, and only the first 0xDE or 0xC1 is
// examined. The header must hold at least 8 bytes.
int16_t wordPerfectForm(const TFileProbe& file) {
    const uint8_t* h = file.head();
    if (h[0] != 0xFF || std::toupper(h[1]) != 'W' || std::toupper(h[2]) != 'P' || std::toupper(h[3]) != 'C') return 0;
    uint8_t doc[512];
    // A short document gives n below 512; the searches stop at n because the rest of doc is
    // uninitialized.
    int n = file.readAt(int64_t(getU32(h + 4)), doc, int(sizeof doc));
    const uint8_t* de = static_cast<const uint8_t*>(std::memchr(doc, 0xDE, size_t(n)));
    if (de) {
        int i = int(de - doc);
        // Keeps the bytes read after the code inside the data: with n = 512 the last position
        // accepted is 501.
        if (i < n - 10) {
            uint8_t a = doc[i + 1], b = doc[i + 2];
            if ((a == 0x31 && b == 4) || (a == 0x34 && b == 6) || (a == 0x62 && b == 4)) return fileWp51;
        }
    } else {
        // Tried only where no 0xDE occurs at all; one that fits no pair above goes straight to the
        // last test.
        const uint8_t* c1 = static_cast<const uint8_t*>(std::memchr(doc, 0xC1, size_t(n)));
        if (c1) {
            int i = int(c1 - doc);
            // The same byte must come back 8 further on: a 0xC1 at 20 needs another at 28.
            if (i < n - 9 && doc[i + 8] == 0xC1) return fileWpTab;
        }
    }
    // Also reached when a 0xDE or 0xC1 was found but did not fit. The two bytes may stand in any
    // order and at any distance.
    if (std::memchr(doc, 0x05, size_t(n)) && std::memchr(doc, 0x12, size_t(n))) return fileWp50;
    return 0;
}

// The extension is spelled both here and in commaFile, so a change to one needs the other.
// Designated initializers must keep the order in which TFileFormat declares its members.
const TFileFormat kCommaFormat = {
    .code = fileComma,
    .listName = "ASCII Comma Delimited",
    .optionName = "csv",
    .extensions = {"CSV"},
    .identify = commaFile,
    .make = make<TCommaTable>,
    .typeList = variableTypeList,
    .mapField = mapToVariableType,
    .streamsOutput = true,
    .textRecords = true,
    .layoutEditable = true,
};

// With no extension and a null identify, this row offers detection nothing to match, so callers
// must check identify before calling it.
const TFileFormat kDelimitedFormat = {
    .code = fileDelimited,
    .listName = "ASCII Delimited",
    .optionName = "delimited",
    .extensions = {},
    .identify = nullptr,
    .make = make<TDelimitedTable>,
    .typeList = variableTypeList,
    .mapField = mapToVariableType,
    .streamsOutput = true,
    .textRecords = true,
    .layoutEditable = true,
    .takesDelimiters = true,
};

const TFileFormat kTabFormat = {
    .code = fileTab,
    .listName = "ASCII Tab Delimited",
    .optionName = "tab",
    .extensions = {"TSV", "TAB"},
    .identify = tabFile,
    .make = make<TTabTable>,
    .typeList = variableTypeList,
    .mapField = mapToVariableType,
    .streamsOutput = true,
    .textRecords = true,
    .layoutEditable = true,
};

// Unlike the other rows, this one leaves layoutEditable at its default.
const TFileFormat kWp50Format = {
    .code = fileWp50,
    .listName = "WordPerfect 5.0 Merge",
    .optionName = "wp50",
    .extensions = {},
    .identify = wordPerfectFile<fileWp50>,
    .make = make<TWP50MergeTable>,
    .typeList = variableTypeList,
    .mapField = mapToVariableType,
    .streamsOutput = true,
    .textRecords = true,
    .characterSets = true,
    .holdsItsCodes = wp50Codes,
};

const TFileFormat kWp51Format = {
    .code = fileWp51,
    .listName = "WordPerfect 5.1 Merge",
    .optionName = "wp51",
    .extensions = {},
    .identify = wordPerfectFile<fileWp51>,
    .make = make<TWPMergeTable>,
    .typeList = variableTypeList,
    .mapField = mapToVariableType,
    .streamsOutput = true,
    .textRecords = true,
    .layoutEditable = true,
    .characterSets = true,
    .holdsItsCodes = wp51Codes,
};

const TFileFormat kWpTabFormat = {
    .code = fileWpTab,
    .listName = "WordPerfect 5.x Tab",
    .optionName = "wptab",
    .extensions = {},
    .identify = wordPerfectFile<fileWpTab>,
    .make = make<TWPTabTable>,
    .typeList = variableTypeList,
    .mapField = mapToVariableType,
    .streamsOutput = true,
    .textRecords = true,
    .layoutEditable = true,
    .characterSets = true,
    .holdsItsCodes = wpTabCodes,
};
