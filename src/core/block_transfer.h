// The transfer run on several threads: the input cut into blocks of whole records, each
// converted by a worker into the output's bytes, and the blocks written in input order.
#pragma once

#include <vector>

#include "core/field_shapes.h"
#include "core/transfer.h"

class TConversion;

// Reads, converts and writes the records the options name in blocks, when the run can:
// more than one thread, an input read by record number or by bytes, and more than one
// block of it. An output of independent records takes each block's bytes; any other is
// handed the converted records one by one in input order. The output, the counts, the
// problems and the values counted as changed are what one thread gives. False, with
// nothing read or written, when it cannot: the caller then reads on its own thread. The
// conversion's output is created, prefilled and open; its input is open.
bool runInBlocks(TConversion& conversion, TTransferObserver& observer, const TTransferOptions& options,
                 TTransferResult& result);

// The shapes of a text input's fields (scanFieldShapes) read in parts on that many threads
// (transferThreads), each part kept only when the one before it ended where it starts.
// The same shapes as one thread's; false (shapes untouched) when the input cannot be read
// in parts, or is too small to: the caller scans it on its own thread.
bool scanFieldShapesInBlocks(TConversion& conversion, int threads, int64_t blockBytes,
                             std::vector<TFieldShape>& shapes);
