// The transfer run: copies every record of a conversion's input into its output, shows
// its progress through TTransferObserver and answers what happened as a TTransferResult.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "types/value_loss.h"

class TConversion;

class TTransferObserver {
public:
    virtual ~TTransferObserver() = default;
    // At the start (0, 0) and after every tenth record read.
    virtual void showCounts(int32_t recordsRead, int32_t recordsWritten) = 0;
    // Polled once per record; true when the user asked to cancel and confirmed it.
    virtual bool cancelRequested() = 0;
    // The same, asked by a run that writes blocks of records at its own pace (every block,
    // and while it waits for one): an observer that looks only at every so many records
    // looks now.
    virtual bool cancelRequestedNow() { return cancelRequested(); }
    // Where reading has got to in the input's file, when the records are read elsewhere
    // than on the observer's thread (blocks converted by workers); just before showCounts.
    virtual void showBytesRead(int64_t) {}
    // Whether a cancelled run keeps what it wrote (the screen's cancel), or leaves the old
    // output as it was (a signal on the command line).
    virtual bool cancelKeepsOutput() const { return true; }
};

// Why the run stopped.
enum class TTransferEnd : uint8_t {
    complete,     // the input reported the end of its data and the output closed whole
    cancelled,    // the user confirmed the cancel question
    readFailed,   // a record could not be read
    writeFailed,  // a record could not be written, or the output not closed whole
    notStarted,   // nothing was read: see the problem (no conversion, output is input, not created)
};

enum class TTransferProblemKind : uint8_t {
    noConversion,      // no input or no output table
    outputIsInput,     // a file of the output is a file of the input (fileName: the output's)
    outputNotCreated,  // the output table's create failed
    readFailed,        // record: the one that could not be read (0: the input changed while read)
    writeFailed,       // record: the one that could not be written
    closeFailed,       // the output's last writes, made when it was closed, failed
    trailingBytes,     // bytes at the end of the input that make no whole record
    codePageUnusable,  // text cannot be converted between the tables' code pages (reason)
    inputHasNoFields,  // the input has no fields and no output field is in use: nothing to write
};

struct TTransferProblem {
    TTransferProblemKind kind = TTransferProblemKind::noConversion;
    int32_t record = 0;    // the record it concerns, counted from 1; 0 for none
    int64_t bytes = 0;     // trailingBytes: how many
    std::string fileName;  // the file concerned
    std::string reason;    // the system's or the driver's reason; "" when none is known
    // The table's own account of the failure (its last error: a message, and a detail when
    // it has one), said as it is in place of the kind's words, before the closing message.
    std::vector<std::string> messages;
};

// The values of one output field that were cut or changed because it could not hold them.
struct TFieldLoss {
    std::string field;  // the output field's name
    TValueLoss loss;
};

struct TTransferResult {
    int32_t recordsRead = 0;
    int32_t recordsWritten = 0;
    TTransferEnd end = TTransferEnd::complete;
    bool inputNotOpen = false;               // the input could not be opened: nothing was read
    std::vector<TTransferProblem> problems;  // in the order they happened
    std::vector<TFieldLoss> losses;          // the output fields that cut or changed a value, in field order
    // Input records that held values past the input's last field, which were left out.
    int32_t recordsWithValuesPastFields = 0;
    int32_t firstRecordWithValuesPastFields = 0;  // its number, from 1
    int32_t inputFieldCount = 0;
    // Input records that ended before the input's last field: the fields past the end were empty.
    int32_t recordsWithFewerValues = 0;
    int32_t firstRecordWithFewerValues = 0;  // its number, from 1
    // The code page the input's text was read in, guessed from its bytes because nothing
    // declared one ("" when nothing was guessed).
    std::string guessedCodePage;
    // The files the run put in place of the old output (none when it left the old output).
    std::vector<std::string> outputFiles;

    // "Data Transfer Complete!" rather than "Partial Transfer Complete".
    bool complete() const { return end == TTransferEnd::complete; }
    bool started() const { return end != TTransferEnd::notStarted; }
    // Some value reached the output cut or changed, or was left out.
    bool valuesChanged() const {
        return !losses.empty() || recordsWithValuesPastFields > 0 || recordsWithFewerValues > 0;
    }
    // The first problem of that kind, or null.
    const TTransferProblem* find(TTransferProblemKind kind) const;
};

// How a run reads its input: a part of it, and on how many threads.
struct TTransferOptions {
    static constexpr int kMaxThreads = 16;
    // The records before firstRecord (from 0, as the input counts them: every record of a
    // file of fixed-length records, deleted ones too; a names row is none) are passed over,
    // and at most recordCount are read from there (-1: all to the end). Filters apply after.
    int64_t firstRecord = 0;
    int64_t recordCount = -1;
    // 1 reads, converts and writes on this thread; more cut an input of whole records into
    // blocks converted by that many workers and written in order (the same bytes); 0 takes
    // the cores available, at most kMaxThreads.
    int threads = 1;
    // The input bytes a block holds (0: the run's own choice); tests cut small inputs with it.
    int64_t blockBytes = 0;
};

// The threads a run with that setting uses at most.
int transferThreads(int setting);

// Where the output of each of the latest records ended, so that a failed write names the
// first record that did not reach the file whole, however many the file's buffer held.
// Records are noted in order; one not noted (filtered out) ended where the one before it.
class TRecentEnds {
public:
    TRecentEnds() : ends_(kKept) {}
    void note(int64_t record, int64_t end) {
        for (int64_t r = std::max(last_ + 1, record - int64_t(kKept) + 1); r < record; ++r) at(r) = lastEnd_;
        at(record) = end;
        last_ = record;
        lastEnd_ = end;
    }
    // Of records (.., failed], the first whose output ends past `lost` (failed when none of
    // those noted does).
    int64_t firstPast(int64_t failed, int64_t lost) {
        if (failed - 1 > last_) note(failed - 1, lastEnd_);  // records filtered out just before it
        int64_t first = failed;
        while (first > 1 && failed - first < int64_t(kKept) - 1 && first - 1 <= last_ && at(first - 1) > lost) --first;
        return first;
    }

private:
    static constexpr size_t kKept = size_t(1) << 16;  // a full buffer of records of one byte
    int64_t& at(int64_t record) { return ends_[size_t(record) & (kKept - 1)]; }
    std::vector<int64_t> ends_;
    int64_t last_ = 0, lastEnd_ = 0;
};

// Runs the conversion once. outputFileName, when given, is the output name the caller
// shows (the window's path and name); a different one is handed to the output table.
// Reports nothing itself: the caller puts the result into words (transfer_report.h).
TTransferResult runTransfer(TConversion& conversion, TTransferObserver& observer, const char* outputFileName = nullptr,
                            const TTransferOptions& options = {});
