// TProgressLine: what a long run shows on standard error while it reads: records, bytes
// read of the input's size, rate and time left, redrawn at most 10 times a second.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// How the command line reports a run: --quiet, --progress.
struct TReportCliOptions {
    bool quiet = false;     // no progress line and no closing counts (NOTE lines and errors stay)
    bool progress = false;  // the progress line also when standard error is no terminal
};

class TProgressLine {
public:
    // Shown after this long on a terminal (a short run shows nothing), and redrawn no
    // oftener than kRedrawNs; written as log lines (forced, no terminal) every kLogNs.
    static constexpr int64_t kDelayNs = 1'000'000'000;
    static constexpr int64_t kRedrawNs = 100'000'000;
    static constexpr int64_t kLogNs = 5'000'000'000;

    // terminal: the line is redrawn in place and cleared at the end; forced: shown from
    // the start, also on a stream that is no terminal (one line each kLogNs). inputSize is
    // the input's bytes (0: unknown).
    TProgressLine(std::FILE* out, bool terminal, bool forced, int64_t inputSize);
    ~TProgressLine() { clear(); }

    bool active() const { return active_; }
    // Cheap between redraws: one look at a coarse clock. bytesRead is asked only when the
    // line is drawn (-1: unknown).
    template <typename BytesRead>
    void update(int64_t records, BytesRead bytesRead) {
        if (!active_ || records == 0) return;
        const int64_t now = clockNs();
        if (now < next_) return;
        draw(now, records, bytesRead());
    }
    // Removes the line from a terminal.
    void clear();

    // The line's text at elapsed nanoseconds ("12,345 records, 1.2 of 4.5 MB (27%), ...").
    static std::string text(int64_t elapsedNs, int64_t records, int64_t bytesRead, int64_t inputSize);

private:
    static int64_t clockNs();
    void draw(int64_t now, int64_t records, int64_t bytesRead);

    std::FILE* out_;
    bool terminal_, active_;
    int64_t inputSize_, start_, next_;
    bool shown_ = false;
};
