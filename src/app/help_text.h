// The help file "korhelp.hlp" as it ships inside the program; written to the program
// directory when missing.
#pragma once

inline constexpr const char* kHelpFileName = "korhelp.hlp";
extern const char* const kHelpFileText;
