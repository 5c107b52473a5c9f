// korvane btrieve-info FILE: what users check first on an unknown Btrieve file (version,
// page size, record length, record count, keys, flags, and whether Korvane can read it).
#pragma once

// Prints the facts to standard output and answers 0, also for a file whose records Korvane
// cannot read (it says why); 1, with the reason on standard error, when there is no
// Btrieve control record to show.
int runBtrieveInfo(const char* path);
