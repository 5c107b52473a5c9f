// Korvane's own Paradox table engine: the table-access calls the Paradox driver makes, on
// pxlib, with a sequential block cursor (reading is linear) and a reader of .MB blob files.
#pragma once

#include <cstdint>

// Engine status numbers. Every call answers one of them; 0 is success. They are
// Korvane's own numbers (the driver shows them as "Paradox Engine reports error #n").
enum : int16_t {
    pxSuccess = 0,
    pxErrNotInitialized = 1,      // a call other than PXInit while the engine is not started
    pxErrAlreadyInitialized = 2,  // PXInit while the engine runs; it keeps running unchanged
    pxErrFileNotFound = 3,        // the table file cannot be opened for reading
    pxErrNotATable = 4,           // pxlib rejects the file, or its header is not a usable data table
    pxErrCorruptData = 5,         // the block chain is broken or runs past the end of the file
    pxErrTooManyTables = 6,       // more than pxMaxTables tables open at once
    pxErrTooManyRecordBuffers = 7,
    pxErrBadTableHandle = 8,
    pxErrBadRecordHandle = 9,
    pxErrBadFieldNumber = 10,   // field numbers run from 1 to the table's field count
    pxErrFieldType = 11,        // the get/put call does not match the field's type
    pxErrBufferTooSmall = 12,   // a name or type string was cut to the given buffer size
    pxErrEndOfTable = 13,       // PXRecNext on the last record
    pxErrStartOfTable = 14,     // PXRecPrev on the first record
    pxErrEmptyTable = 15,       // PXRecFirst on a table without records
    pxErrNoCurrentRecord = 16,  // PXRecGet before a successful move
    pxErrBadArgument = 17,      // null pointer, bad name, bad field list, unknown type string
    pxErrBadDate = 18,          // a date outside 1 Jan 1 .. 31 Dec 9999, or not a calendar date
    pxErrCreateFailed = 19,     // the table file cannot be created
    pxErrWriteFailed = 20,      // pxlib or the file system refused a record or the final flush
    pxErrTableNotEmpty = 21,    // PXRecAppend is offered for tables that hold no records yet
    pxErrAppending = 22,        // moves on a table that records are being appended to
    pxErrFieldCount = 23,       // no fields, more than 255, or a record longer than a block allows
    pxErrBlobFileMissing = 24,  // a blob's bytes are in the .MB file, which is missing
};

// Whether a table's blobs can be read (PXTblBlobFile).
enum : int16_t {
    pxBlobFileNotNeeded = 0,  // the table has no blob fields
    pxBlobFileOpen = 1,
    pxBlobFileMissing = 2,  // no .MB file beside the table
};

constexpr int pxMaxTables = 64;
constexpr int pxMaxRecordBuffers = 128;
constexpr int pxMaxFields = 255;
// The longest record PXTblCreate makes: pxlib writes new tables in 16 KB blocks.
constexpr int pxMaxRecordSize = 16 * 1024 - 6;
// As PXTblCreate's code page: the header declares none (0) instead of the default 1252.
constexpr int16_t pxNoCodePage = -1;
constexpr int pxMaxFieldNameLength = 25;

// The engine date: days counted from 1 January of year 1 (that day is 1), as the table
// files store them. 0 is the blank date; it decodes to month, day and year 0 and encodes
// from them, so blank dates survive a round trip.
using TPxDate = int32_t;

// The system's error number of the last table create or write that failed (0 when none
// is known), for messages that say why.
int PXLastSystemError();

// Start and stop. PXExit closes every open table (finishing any table being written).
int16_t PXInit();
int16_t PXExit();

// Open an existing table for reading. name: the table file; ".DB" is appended when the
// last component has no extension, and a file whose name differs only in letter case is
// found too. indexId must be 0 (the table itself); saveEveryChange is accepted and ignored.
int16_t PXTblOpen(const char* name, int16_t* tableHandle, int16_t indexId, int16_t saveEveryChange);
// Close a table and release its record buffers; a table being written is finished here
// (pxErrWriteFailed when its data could not be written completely).
int16_t PXTblClose(int16_t tableHandle);
// Create (or replace) an empty table. types: "A1".."A255", "N", "$", "S", "D" or "I"
// (letters in either case); names: 1..25 characters. codePage: the DOS or Windows code
// page number the header declares for the text (0: the library's default), its 16 bits
// unsigned as the header holds them (65001, UTF-8, is negative here).
int16_t PXTblCreate(const char* name, int16_t fieldCount, const char* const* fieldNames, const char* const* fieldTypes,
                    int16_t codePage = 0);

// A record buffer of the table, blank (all fields empty) when opened.
int16_t PXRecBufOpen(int16_t tableHandle, int16_t* recordHandle);
int16_t PXRecBufEmpty(int16_t recordHandle);

// The table's header: its DOS code page (0 when the header has none; 16 bits, unsigned in the
// header) and its own name.
int16_t PXTblCodePage(int16_t tableHandle, int16_t* codePage);
int16_t PXTblName(int16_t tableHandle, int16_t bufferSize, char* buffer);
int16_t PXTblBlobFile(int16_t tableHandle, int16_t* state);
// The records the cursor has passed in the table's block chain and the count its header
// announces: at the end of the data, the two differ for a damaged table.
int16_t PXTblRecordsPassed(int16_t tableHandle, int64_t* passed, int64_t* announced);
// What the last move that answered pxErrCorruptData found ("" when none).
int16_t PXTblDamage(int16_t tableHandle, int16_t bufferSize, char* buffer);

// The field list. Field numbers count from 1. PXFldName writes the zero-terminated name,
// PXFldType the type string: A<n>, N, $, S, D for the types the engine reads and writes,
// and for the types it only reads I (long integer), L (logical), M<n> (memo), F<n>
// (formatted memo), B<n> (binary), O<n> (OLE), G<n> (graphic), T (time), @ (timestamp),
// + (autoincrement), #<n> (BCD, n decimals), Y<n> (bytes); ?<code> for a type code no
// reader knows.
int16_t PXRecNFlds(int16_t tableHandle, int16_t* fieldCount);
int16_t PXFldName(int16_t tableHandle, int16_t fieldNumber, int16_t bufferSize, char* buffer);
int16_t PXFldType(int16_t tableHandle, int16_t fieldNumber, int16_t bufferSize, char* buffer);

// The record cursor: it walks the table's data blocks in chain order, each block read
// once per pass. A failed move leaves the current record where it was.
int16_t PXRecFirst(int16_t tableHandle);
int16_t PXRecNext(int16_t tableHandle);
int16_t PXRecPrev(int16_t tableHandle);
// Copy the current record into the record buffer.
int16_t PXRecGet(int16_t tableHandle, int16_t recordHandle);
// Add the record buffer as a new record of a table created empty (see pxErrTableNotEmpty).
int16_t PXRecAppend(int16_t tableHandle, int16_t recordHandle);

// Field values of a record buffer. The destination of PXGetShort and PXGetDoub is any
// address: the value is stored little-endian byte by byte (2 bytes; 8-byte IEEE double).
// A blank number reads as 0. PXGetAlpha writes at most bufferSize bytes: the text, which
// ends at the field's first zero byte or its length, then zero bytes up to bufferSize or
// the field length + 1, whichever is less.
int16_t PXGetAlpha(int16_t recordHandle, int16_t fieldNumber, int16_t bufferSize, char* dest);
int16_t PXGetShort(int16_t recordHandle, int16_t fieldNumber, void* dest);
int16_t PXGetDoub(int16_t recordHandle, int16_t fieldNumber, void* dest);
int16_t PXGetDate(int16_t recordHandle, int16_t fieldNumber, TPxDate* date);
int16_t PXDateDecode(TPxDate date, int16_t* month, int16_t* day, int16_t* year);

// PXPutAlpha stores the text up to its zero byte but never more than the field length;
// an empty text makes the field blank.
int16_t PXPutAlpha(int16_t recordHandle, int16_t fieldNumber, const char* text);
int16_t PXPutShort(int16_t recordHandle, int16_t fieldNumber, int16_t value);
// I: a long integer; -2 147 483 648 is the field's blank, as -32 768 is a short's.
int16_t PXPutLong(int16_t recordHandle, int16_t fieldNumber, int32_t value);
int16_t PXPutDoub(int16_t recordHandle, int16_t fieldNumber, double value);
// An invalid date gives pxErrBadDate and the blank date.
int16_t PXDateEncode(int16_t month, int16_t day, int16_t year, TPxDate* date);
int16_t PXPutDate(int16_t recordHandle, int16_t fieldNumber, TPxDate date);
// Makes the field hold Paradox's blank value (no value), whatever its type.
int16_t PXPutBlank(int16_t recordHandle, int16_t fieldNumber);

// The other field types, read only. PXFldBlank answers 1 for a field that holds
// Paradox's blank value (which the getters above read as 0), for any type.
int16_t PXFldBlank(int16_t recordHandle, int16_t fieldNumber, int16_t* isBlank);
// I and +: a 32-bit integer stored little-endian at dest.
int16_t PXGetLong(int16_t recordHandle, int16_t fieldNumber, void* dest);
// L: one byte at dest, 1 true, 0 false.
int16_t PXGetLogical(int16_t recordHandle, int16_t fieldNumber, void* dest);
// T: milliseconds since midnight; pxErrCorruptData (and the value) beyond a day.
int16_t PXGetTime(int16_t recordHandle, int16_t fieldNumber, int32_t* milliseconds);
// @: the engine date and the milliseconds of that day; pxErrCorruptData (and 0, 0) for a
// value outside years 1..9999.
int16_t PXGetTimeStamp(int16_t recordHandle, int16_t fieldNumber, TPxDate* date, int32_t* milliseconds);
// #: the value as decimal text ("-1.23"; "" when blank) in at least 36 bytes;
// pxErrCorruptData (and "") when its count of decimals is above 32.
int16_t PXGetBcd(int16_t recordHandle, int16_t fieldNumber, int16_t bufferSize, char* dest);
// M, F, B, O, G (from the record and the .MB file) and Y: the value's bytes, valid until
// the next PXGetBlob on the same record buffer. pxErrBlobFileMissing when the bytes lie in
// a .MB file that is missing, pxErrCorruptData when they cannot be read from it;
// the value is then empty.
int16_t PXGetBlob(int16_t recordHandle, int16_t fieldNumber, const uint8_t** data, int32_t* size);
