// formattedText: printf into a std::string of whatever length the text needs, for the
// messages the drivers and the core compose.
#pragma once

#include <string>

std::string formattedText(const char* format, ...) __attribute__((format(printf, 1, 2)));
