// The "Data Transfer" dialog: shows the two counts of a running transfer and asks
// whether to cancel when a key or the mouse is pressed; then the run's closing messages.
#pragma once

#include <chrono>
#include <cstdint>

#include "core/transfer.h"
#include "tui/dialog.h"

class TStaticText;

class TDataTransferDialog : public TDialog, public TTransferObserver {
public:
    TDataTransferDialog();
    // Writes both counts into the two display fields.
    void setCounts(int32_t recordsRead, int32_t recordsWritten);

    // The observer: the counts reach the screen at most every countsIntervalMs, input is
    // looked at on the first record and then at most every pollIntervalMs (0: whenever
    // the run asks).
    void showCounts(int32_t recordsRead, int32_t recordsWritten) override;
    bool cancelRequested() override;

    int countsIntervalMs = 100;
    int pollIntervalMs = 20;
    TStaticText* readText = nullptr;
    TStaticText* writtenText = nullptr;

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point lastCounts_{};
    std::chrono::nanoseconds lastPoll_{};  // on the coarse clock
    bool polled_ = false;
};

// A finished run in message boxes: the closing counts (unless the run never started),
// then every problem the drivers have not shown themselves.
void showTransferResult(const TTransferResult& result);
