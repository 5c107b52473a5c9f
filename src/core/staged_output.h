// TStagedOutput: the files of a run's output are written in a directory of their own beside
// their final place and moved over the old ones only when the run kept its output.
#pragma once

#include <string>
#include <vector>

class TTable;

class TStagedOutput {
public:
    // Left behind only by a run that was killed; the files in it are incomplete.
    static constexpr const char* kDirectoryPrefix = ".korvane-unfinished-";
    // Beside the output while a run writes it (removed at the end): its lock.
    static constexpr const char* kLockPrefix = ".korvane-lock-";

    TStagedOutput() = default;
    // Discards what was not committed.
    ~TStagedOutput();
    TStagedOutput(const TStagedOutput&) = delete;
    TStagedOutput& operator=(const TStagedOutput&) = delete;

    // Prepares for an output whose main file is finalName: the staging directory is made
    // in finalName's directory. A name that exists and is no regular file (a device, a
    // pipe, a link) and standard output ("-") are written in place: path() is then finalName itself. -1 with
    // error() (the system's text) when the directory cannot be made.
    int begin(const std::string& finalName);
    // Where the table writes finalName; every file the table makes beside it goes there too.
    const std::string& path() const { return path_; }
    bool staged() const { return !directory_.empty(); }
    // A name under the staging directory as it will be after commit; others unchanged.
    std::string finalNameOf(const std::string& name) const;

    // Moves every file of the staging directory over the file of its name in the target
    // directory (keeping the replaced file's permissions), then removes the directory.
    // -1 with error() and errorFile() at the first file that could not be moved.
    int commit();
    // Removes the staged files and the directory; the old output stays as it was.
    void discard();
    // The final names of the files commit moved, in name order.
    const std::vector<std::string>& committed() const { return committed_; }

    const std::string& error() const { return error_; }
    const std::string& errorFile() const { return errorFile_; }

private:
    std::vector<std::string> stagedEntries() const;
    void unlock();

    std::string target_;     // the final directory, "" for the current one, else ending in "/"
    std::string directory_;  // the staging directory ("" when writing in place)
    std::string path_;
    std::string mainEntry_;  // the main file's name in the directory
    std::string lockPath_;
    int lockFd_ = -1;
    std::vector<std::string> committed_;
    std::string error_, errorFile_;
};

// The existing files a run of output would replace under names the user did not give:
// every file of the output whose name differs from givenName (an extension added or
// changed, the files of a database). The user is asked before these are replaced.
std::vector<std::string> replacedUnnamed(const TTable& output, const std::string& givenName);
