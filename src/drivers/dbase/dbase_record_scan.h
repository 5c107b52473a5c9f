// scanDBaseRecords: walks a .DBF's records straight from its file in large blocks and hands
// on the live ones holding a byte from 0x80 up, passing over ASCII many bytes at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

// The whole records of recordLength bytes from file offset dataStart to the end of the
// file, as the table's reads take them (a record cut short by the end is no record). Stops
// when visit answers false; false when the file cannot be opened or read.
bool scanDBaseRecords(const char* fileName, int64_t dataStart, size_t recordLength,
                      const std::function<bool(const uint8_t* record, size_t size)>& visit);
