// The full-screen application is not part of this build yet: korvane without arguments
// prints its usage. The application plugs in here (TConvertApp over the same core).
#include "cli/app_launch.h"

#include <cstdio>

int launchApplication(int, char**, const char* usage) {
    std::fputs(usage, stdout);
    return 0;
}
