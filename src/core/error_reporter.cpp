// The one global error reporter and the printf-style entry point to it.
#include "core/error_reporter.h"

#include <cstdarg>
#include <cstdio>

namespace {
TErrorReporter* gReporter = nullptr;
unsigned gReported = 0;
}  // namespace

unsigned reportedMessageCount() {
    return gReported;
}

TErrorReporter* errorReporter() {
    return gReporter;
}

void setErrorReporter(TErrorReporter* reporter) {
    gReporter = reporter;
}

void reportError(const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    ++gReported;
    if (gReporter)
        gReporter->report(text, 0);
    else
        std::fprintf(stderr, "%s\n", text);
}
