// The file a Paradox table is written through: a stdio stream over a small page cache,
// because pxlib rewrites the header and re-reads block heads for every record it adds.
#pragma once

#include <cstdio>

// Creates (or truncates) the file and answers a read/write stream on it, or nullptr.
// Pages are written out when evicted and at fclose, whose result tells whether every
// byte reached the file.
FILE* openWriteFile(const char* path);
