// The stdio streams pxlib works on: a guarded stream for reading tables and a stream over
// a small page cache for writing them.
#pragma once

#include <cstdint>
#include <cstdio>

// What the engine controls of a read stream while it is open (valid until fclose).
struct TReadFileState {
    int64_t size = 0;
    int fd = -1;  // the file itself, for reading blocks past stdio
    // Positioning calls left before they fail; -1 = no limit. pxlib follows a table's
    // block chain while opening it without noticing a chain that runs in a circle, so
    // the engine limits the calls for the open, and seeking past the end always fails.
    int64_t seekBudget = -1;
    int64_t refusedSeeks = 0;  // past the end or over the budget
};

// Opens a regular file for reading; nullptr when it cannot (missing, a directory, ...).
FILE* openReadFile(const char* path, TReadFileState** state);

// Creates (or truncates) the file and answers a read/write stream on it, or nullptr.
// pxlib rewrites the header and re-reads block heads for every record it adds, so the
// stream keeps the pages in use in memory; they are written out when evicted and at
// fclose, whose result tells whether every byte reached the file.
// With direct, also answers the file under the stream: the calls below reach its pages
// without stdio, whose buffer must be empty (fflush) before switching to them.
struct TWriteFile;
FILE* openWriteFile(const char* path, TWriteFile** direct = nullptr);
size_t writeFileRead(TWriteFile* f, void* buffer, size_t length);
size_t writeFileWrite(TWriteFile* f, const void* buffer, size_t length);
int writeFileSeek(TWriteFile* f, int64_t offset, int whence);
int64_t writeFileTell(TWriteFile* f);
bool writeFileFailed(const TWriteFile* f);  // a page could not be written out
