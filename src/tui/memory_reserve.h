// The low-memory reserve: a block held back at start and given up when an allocation
// fails, so the program can still tell the user that memory ran out.
#pragma once

#include <cstddef>

// Allocates the reserve and installs the allocation-failure handler that releases it.
void initMemoryReserve(size_t bytes);
// True while the reserve has not been given up.
bool memoryReserveIntact();
// Gives the reserve up (the failure handler does this; tests call it directly).
void releaseMemoryReserve();
// Allocates the reserve again after memory was freed; false when that fails.
bool restoreMemoryReserve();
