// scanFixedRecords: walks fixed-length records straight from their file in large blocks and
// hands on those holding a byte from 0x80 up within given spans, passing ASCII over quickly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/table.h"

// Up to count (all when negative) whole records of recordLength bytes from file offset
// start, as the table's reads take them (a record cut short by the end is no record).
// Stops when visit answers false; false when the file cannot be opened or read.
bool scanFixedRecords(const char* fileName, int64_t start, int64_t count, size_t recordLength,
                      const std::vector<TTable::TByteSpan>& spans,
                      const std::function<bool(const uint8_t* record, size_t size)>& visit);
