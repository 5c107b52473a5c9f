// A transfer run's result in the system's own words, for the screen's message boxes and
// the command line alike: the closing message and one text per problem.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/transfer.h"

enum class TMessageKind { information, warning, error };

// What a run's closing message says, as data: the screen and the command line each lay
// the counts out their own way; the headline and the loss lines read the same in both.
struct TTransferClosing {
    bool complete = false;
    int32_t recordsRead = 0;
    int32_t recordsWritten = 0;
    std::vector<std::string> losses;  // transferLossLines

    // "Data Transfer Complete!" or "Partial Transfer Complete".
    const char* headline() const { return complete ? "Data Transfer Complete!" : "Partial Transfer Complete"; }
};

TTransferClosing transferClosing(const TTransferResult& result);

// A problem's lines: the refusals' two-line warnings ("Unable to open output file.",
// "Please check the path and try again"), one line for every other kind
// ("Error writing OUT.DBF at record 12: File too large").
std::vector<std::string> transferProblemLines(const TTransferProblem& problem);

// One line per output field that cut or changed values, in field order: "NOTE: NAME: 12
// values cut to 30 characters (longest 1,000)", further kinds joined with "; ".
std::vector<std::string> transferLossLines(const TTransferResult& result);

// How a problem is shown: refusals and trailing bytes as warnings, read and write
// failures as errors (the screen's Error box, after the closing message).
TMessageKind transferProblemKind(const TTransferProblem& problem);
