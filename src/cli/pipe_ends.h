// The command line's pipe ends: "-" (and /dev/stdout) as the output, "-" and pipes as the
// input, kept in a temporary file while the run reads it, and the names messages show.
#pragma once

#include <cstdint>
#include <string>

// "-" when the name is standard output ("-", /dev/stdout, /dev/fd/1, /proc/self/fd/1),
// else the name: standard output is then written where it stands, never reopened.
std::string outputName(const std::string& name);
// The output is standard output (after outputName).
bool isStandardOutput(const std::string& name);
// The output takes its bytes in order only: standard output, or a pipe or socket by name.
bool isStreamOutput(const std::string& name);
// The output type writes its file front to back (text, fixed-length and binary records);
// the others go back to fill in a header, or write several files.
bool writesAsStream(int16_t fileType);

// An input that is standard input ("-", /dev/stdin) or a pipe by name is read once into a
// temporary file (in $TMPDIR, else /tmp, with the extension of the name given), so its
// type can be detected and a fixed-width output laid out from its values without a
// second read; the file is removed at the end, also when a closed pipe ends the run.
class TPipedInput {
public:
    TPipedInput() = default;
    ~TPipedInput();
    TPipedInput(const TPipedInput&) = delete;
    TPipedInput& operator=(const TPipedInput&) = delete;

    // name itself when it is no pipe; else the temporary file's name, "" with the reason
    // said (exitFileError) when standard input could not be read or kept.
    std::string take(const std::string& name);
    // A name the driver of type reads the file under: a dBase or Paradox table is opened by
    // its extension, so a table under another name (a .DBF renamed x.csv, standard input)
    // is read through a link of that extension in a temporary directory. name itself when
    // it needs none; "" with the reason said when the link cannot be made.
    std::string readableAs(const std::string& name, int16_t type);

private:
    std::string path_;        // the kept copy of a piped input
    std::string link_, dir_;  // the link to an input under another extension, and its directory
};

// How messages name a file: a piped input's temporary file as "standard input" or the
// pipe's name, other names as they are.
std::string shownName(const std::string& text);
