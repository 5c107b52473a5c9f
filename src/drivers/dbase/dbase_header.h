// The .DBF header and field descriptors as bytes: decoding what other programs wrote,
// encoding what TDBaseTable writes, and the checks that keep the reader inside its buffers.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kDBaseHeaderSize = 32;
constexpr int kDBaseDescriptorSize = 32;
constexpr uint8_t kDBaseHeaderEnd = 0x0D;
constexpr uint8_t kDBaseLive = 0x20;
constexpr uint8_t kDBaseDeleted = '*';
constexpr uint8_t kDBaseVersionWritten = 3;
constexpr uint8_t kDBaseVersionWithMemo = 0x83;
// Records are read whole into the table's record buffer (64 KiB): whatever the 16-bit
// record length or the descriptors of FoxPro's long C fields say, up to that.
constexpr int kDBaseRecordLimit = 65536;
// What a written table can hold: its header keeps the record length and its own length
// in 16 bits, so at most 65,535 bytes a record and (65,535 - 33) / 32 = 2,046 fields.
constexpr int kDBaseWrittenRecordLimit = 65535;
constexpr int kDBaseWrittenFieldLimit = (0xFFFF - kDBaseHeaderSize - 1) / kDBaseDescriptorSize;
// dBase III itself opens at most 128 fields of 4,000 bytes a record (FoxPro 255 fields
// and 65,500 bytes); a larger table is written for the readers that take it, with a warning.
constexpr int kDBaseIIIFieldLimit = 128;
constexpr int kDBaseIIIRecordLimit = 4000;

struct TDBaseHeader {
    uint8_t version = 0;
    uint8_t year = 0;  // years since 1900 (see encodeDBaseDate)
    uint8_t month = 0;
    uint8_t day = 0;
    uint32_t recordCount = 0;
    uint16_t headerLength = 0;
    uint16_t recordLength = 0;
    uint8_t languageDriver = 0;  // byte 29: the code page of the text (0 none declared)
};

struct TDBaseDescriptor {
    char name[33] = {};  // up to 11 characters (32 in dBase 7), zero-terminated
    char type = 0;
    uint8_t length = 0;
    uint8_t decimals = 0;
    uint8_t flags = 0;  // Visual FoxPro: 0x01 system field, 0x02 may be null, 0x04 binary
};

// dBase 7 tables: a 68-byte header (the language driver name follows the 32 bytes) and
// 48-byte descriptors.
constexpr int kDBase7HeaderSize = 68;
constexpr int kDBase7DescriptorSize = 48;
// Visual FoxPro keeps the path of its database container after the descriptors.
constexpr int kFoxProContainerSize = 263;

// 32 bytes in, 32 bytes out; reserved bytes are written as zero.
void decodeDBaseHeader(const uint8_t* bytes, TDBaseHeader& header);
void encodeDBaseHeader(const TDBaseHeader& header, uint8_t* bytes);

// The date of last update as stored in bytes 1-3. The year byte counts years since 1900,
// as every reader interprets it; a year modulo 100 would read back a century early.
void encodeDBaseDate(TDBaseHeader& header, int year, int month, int day);
void encodeDBaseToday(TDBaseHeader& header);

// Version bytes this driver reads: FoxBase (0x02, 0xFB), dBase III (0x03, 0x83), dBase IV
// and 5 (0x04 without dBase 7's layout, 0x05, 0x43, 0x63, 0x8B, 0xCB), dBase 7 (0x04,
// 0x8C), Visual FoxPro (0x30, 0x31, 0x32) and FoxPro 2 (0xF5).
// The version bytes (byte 0) of the .DBF family: FoxBase, dBase III, IV, 5 and 7, their
// SQL and memo variants, FoxPro 2 and Visual FoxPro.
bool isDBaseVersionByte(uint8_t version);
bool isReadableDBaseVersion(uint8_t version);

// How the versions lay out their descriptors and memo fields.
bool isDBase7Version(uint8_t version);
bool isVisualFoxProVersion(uint8_t version);

void decodeDBaseDescriptor(const uint8_t* bytes, TDBaseDescriptor& descriptor);
// The 48-byte form of dBase 7: a 32-byte name, then type, length and decimals.
void decodeDBase7Descriptor(const uint8_t* bytes, TDBaseDescriptor& descriptor);
void encodeDBaseDescriptor(const TDBaseDescriptor& descriptor, uint8_t* bytes);

// The letter create writes for a type code; 0 when the code has none.
char dbaseTypeLetter(int16_t code);

// Field names as the driver stores them: cut to 11 characters, upper-cased, spaces to "_".
void normaliseDBaseFieldName(const char* name, char out[12]);

// Forces the ".DBF" extension on the last path component ("/" or "\" separate components):
// a name without "." gains ".DBF"; otherwise everything from its last "." is replaced
// (a "." that starts the component is part of the name).
// An extension that already reads ".dbf" in any case is kept as written, since POSIX names
// are case-sensitive and the user's file would otherwise be missed. The result is cut to
// capacity - 1 characters. An empty name stays empty.
void forceDBaseExtension(const char* name, char* out, size_t capacity);
