// The byte layout of an R:BASE schema file: the header, the settings block, the table
// and column directories, built and parsed byte by byte.
#pragma once

#include <cstdint>
#include <string>

namespace rbase {

constexpr int kHeaderSize = 56;
constexpr int kSettingsSize = 120;
constexpr int kTableEntrySize = 42;
constexpr int kColumnEntrySize = 18;
constexpr int kRecordHeaderSize = 10;  // next, previous (int32 positions), data length (int16)

// Positions (file offset + 1) of the parts of a schema written by Korvane.
constexpr int kBlockPosition = 138;  // the 960 zero bytes
constexpr int kSettingsPosition = 1098;
constexpr int kTableDirectoryPosition = 1218;
constexpr int kColumnDirectoryPosition = 1260;

// Added to a day number (type code 15) to make an R:BASE date.
constexpr int32_t kDateOffset = 2154566;

// The 8 bytes the format expects alike in the schema header (offset 34) and twice in
// each table entry (offsets 8 and 16). Readers ignore them; Korvane writes eight
// spaces, the blank form of the schema's other 8-byte fields, all space-padded names.
constexpr uint8_t kSchemaStamp[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};

// Column types of the column directory.
enum : int16_t {
    colInteger = 1,
    colReal = 2,
    colText = 3,
    colDate = 4,
    colTime = 5,
    colCurrency = 6,
    colDouble = 7,
    colNote = 8,
};

// The type code of a column type (negative types count as their absolute value); 0 for
// a column that is passed over.
int16_t typeCodeOfColumn(int columnType);
// The column type of a field type code; 0 when the code has no column type.
int16_t columnOfTypeCode(int16_t typeCode);

// What a reader takes from the schema header.
struct THeader {
    int64_t tableDirectory = -1;   // file offset of the first table entry
    int64_t columnDirectory = -1;  // file offset of the first column entry
    int tableCount = 0;            // never negative
};

// The header of a new schema with columnCount columns and one table.
void buildHeader(uint8_t* out, int columnCount);
// false when fewer than kHeaderSize bytes are given.
bool parseHeader(const uint8_t* bytes, size_t size, THeader& header);

void buildSettings(uint8_t* out);

// Table entry fields.
struct TTableEntry {
    static std::string name(const uint8_t* entry);  // first 8 bytes up to a zero byte
    static int16_t recordDataWords(const uint8_t* e) { return get16(e + 24); }
    static int16_t columnCount(const uint8_t* e) { return get16(e + 26); }
    static int32_t recordCount(const uint8_t* e) { return get32(e + 28); }
    static int32_t firstRecord(const uint8_t* e) { return get32(e + 32); }
    static int32_t lastRecord(const uint8_t* e) { return get32(e + 36); }
    static int16_t firstColumn(const uint8_t* e) { return get16(e + 40); }
    static int16_t get16(const uint8_t* p);
    static int32_t get32(const uint8_t* p);
};

// A new table entry: the name space-padded to 8, the stamp twice, the column count and
// first column index 1; everything else 0.
void buildTableEntry(uint8_t* out, const char* tableName, int columnCount);

// True when the entry's name begins with tableName over its length, without regard to
// case; exact is set when the names are equal but for the padding.
bool tableNameMatches(const uint8_t* entry, const char* tableName, bool& exact);

// One parsed column entry.
struct TColumn {
    char name[9];  // trailing spaces removed, zero-terminated
    int16_t wordPosition;
    int16_t type;  // as stored (may be negative)
    int16_t textLength;
};
void parseColumn(const uint8_t* entry, TColumn& column);
void buildColumn(uint8_t* out, const char* name, int16_t wordPosition, int16_t columnType, int16_t textLength);

}  // namespace rbase
