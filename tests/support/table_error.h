// What a table said of its last failure, as its caller would report it: its message, then
// its detail when it has one; none when it has no error.
#pragma once

#include <string>
#include <vector>

#include "core/table.h"

inline std::vector<std::string> lastErrorLines(const TTable& table) {
    std::vector<std::string> lines;
    if (!table.lastErrorMessage().empty()) lines.push_back(table.lastErrorMessage());
    if (!table.lastErrorDetail().empty()) lines.push_back(table.lastErrorDetail());
    return lines;
}
