// The launch of the full-screen application, which korvane starts when it is given no
// arguments.
#pragma once

// Answers the process exit status. Until the full-screen application is built in, it
// prints the command-line usage.
int launchApplication(int argc, char** argv, const char* usage);
