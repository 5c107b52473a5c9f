// The launch of the full-screen application, which korvane starts when it is given no
// arguments.
#pragma once

// Answers the process exit status.
int launchApplication(int argc, char** argv, const char* usage);
