// The application-wide error reporter: the core, the dialogs and the callers of a table
// hand their messages to it; the full-screen application shows them, the command line prints them.
#pragma once

class TErrorReporter {
public:
    virtual ~TErrorReporter() = default;
    // kind 0, the only one used, is a plain error message.
    virtual void report(const char* text, int kind) = 0;
};

// The one global reporter; nullptr until someone registers. Reporting with none
// registered writes the text to standard error.
TErrorReporter* errorReporter();
void setErrorReporter(TErrorReporter* reporter);
// A reporter for the calling thread alone, ahead of the global one (nullptr: none): a
// worker thread of a run keeps its messages to be said in order by the run's own thread.
void setThreadErrorReporter(TErrorReporter* reporter);
TErrorReporter* threadErrorReporter();
// Whether one of the last messages handed to the global reporter was this text: a worker's
// copy of a table says again what the table said once (a warning of its file).
bool reportedRecently(const char* text);
// Formats like printf and hands the text to the registered reporter (kind 0).
void reportError(const char* format, ...) __attribute__((format(printf, 1, 2)));