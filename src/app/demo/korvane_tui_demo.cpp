// A stand-alone starter of the full-screen application, for trying it and for the
// terminal test, until the korvane executable starts it with no arguments.
#include "app/app_main.h"

int main(int argc, char** argv) { return runFullScreenApp(argc, argv); }
