// Entry point of the korvane executable.
// Until the subcommands exist it prints its usage.
#include <cstdio>

int main(int, char**) {
    std::puts("usage: korvane <command> [options]   (commands arrive with the conversion core)");
    return 0;
}
