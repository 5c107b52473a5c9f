// The full-screen application's entry: what "korvane" runs when it is started with no
// command (or only --home DIR).
#pragma once

// Takes over the terminal, runs the application until Exit and gives the terminal
// back; the answer is the process exit status.
int runFullScreenApp(int argc, char** argv);
