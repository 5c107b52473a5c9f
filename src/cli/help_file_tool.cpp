// korvane_help_file FILE: writes the help file the application ships inside it, so that
// an installation carries a copy of it beside the manual page.
#include <cstdio>

#include "app/help_text.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: korvane_help_file FILE\n");
        return 2;
    }
    std::FILE* f = std::fopen(argv[1], "wb");
    if (!f) {
        std::perror(argv[1]);
        return 1;
    }
    const bool written = std::fputs(kHelpFileText, f) >= 0;
    if (std::fclose(f) != 0 || !written) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
