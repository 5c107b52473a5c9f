// The transfer run: copies every record of a conversion's input into its output and
// talks to its caller (a dialog, a progress line) only through TTransferObserver.
#pragma once

#include <cstdint>

class TConversion;

enum class TMessageKind { information, warning, error };

class TTransferObserver {
public:
    virtual ~TTransferObserver() = default;
    // At the start (0, 0) and after every tenth record read.
    virtual void showCounts(int32_t recordsRead, int32_t recordsWritten) = 0;
    // Polled once per record; true when the user asked to cancel and confirmed it.
    virtual bool cancelRequested() = 0;
    // Lines separated by '\n'; a line beginning with 0x03 is centred.
    virtual void showMessage(const char* text, TMessageKind kind) = 0;
};

struct TTransferResult {
    int32_t recordsRead = 0;
    int32_t recordsWritten = 0;
    bool cancelled = false;
    bool outputNotCreated = false;  // nothing was read
    bool inputNotOpen = false;      // the input could not be opened: nothing was read
    bool readFailed = false;        // a read error ended the run early (reported)
    bool writeFailed = false;       // the output could not be completed (reported)
    // "Data Transfer Complete!" rather than "Partial Transfer Complete".
    bool complete() const { return !cancelled && !readFailed && !writeFailed && !outputNotCreated; }
};

// Runs the conversion once. outputFileName, when given, is the output name the caller
// shows (the window's path and name); a different one is handed to the output table.
TTransferResult runTransfer(TConversion& conversion, TTransferObserver& observer,
                            const char* outputFileName = nullptr);
