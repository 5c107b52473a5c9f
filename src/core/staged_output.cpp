// Staged outputs: a directory made with mkdtemp beside the final files, so the drivers
// write under the final names (names derived from them, such as a memo file's or a
// database's, come out right) and nothing of the old output is touched before commit.
#include "core/staged_output.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "core/data_file.h"
#include "core/error_reporter.h"
#include "core/table.h"

namespace {

std::string systemError(const std::string& what, int error) {
    return what + ": " + std::strerror(error);
}

}  // namespace

TStagedOutput::~TStagedOutput() {
    discard();
}

int TStagedOutput::begin(const std::string& givenName) {
    discard();
    error_.clear();
    errorFile_.clear();
    committed_.clear();
    path_ = givenName;
    struct stat st;
    if (givenName == TDataFile::kStandardOutput) return 0;
    // A link is followed: its target is staged and replaced like any output, and the link
    // stays. Pipes and devices (a link to one too) have nothing to stage: written in place.
    std::string finalName = givenName;
    if (lstat(givenName.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char* real = realpath(givenName.c_str(), nullptr);
        if (real) {
            finalName = real;
            std::free(real);
        }
    }
    if (stat(finalName.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return 0;
    if (lstat(finalName.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return 0;  // a dangling link
    size_t slash = finalName.rfind('/');
    target_ = slash == std::string::npos ? std::string() : finalName.substr(0, slash + 1);
    std::string pattern = target_ + kDirectoryPrefix + "XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) {
        error_ = std::strerror(errno);  // what creating the file itself would have met
        errorFile_ = finalName;
        return -1;
    }
    directory_ = buffer.data();
    mainEntry_ = finalName.substr(slash == std::string::npos ? 0 : slash + 1);
    path_ = directory_ + "/" + mainEntry_;
    // One run at a time writes an output: a second would end as a mix of both runs' files.
    lockPath_ = target_ + kLockPrefix + mainEntry_;
    for (;;) {
        lockFd_ = ::open(lockPath_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (lockFd_ < 0) break;  // a directory that takes no lock file took the staging one: go on
        if (flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
            const int why = errno;
            ::close(lockFd_);
            lockFd_ = -1;
            rmdir(directory_.c_str());
            directory_.clear();
            lockPath_.clear();
            error_ = why == EWOULDBLOCK ? "another run is writing it; try again when that run has ended"
                                        : std::strerror(why);
            errorFile_ = finalName;
            return -1;
        }
        // The lock file of a run that just ended may have been removed under us: lock the
        // file that is there now.
        struct stat held, now;
        if (fstat(lockFd_, &held) == 0 && stat(lockPath_.c_str(), &now) == 0 && held.st_dev == now.st_dev &&
            held.st_ino == now.st_ino)
            break;
        ::close(lockFd_);
        lockFd_ = -1;
    }
    return 0;
}

void TStagedOutput::unlock() {
    if (lockFd_ < 0) return;
    unlink(lockPath_.c_str());
    ::close(lockFd_);
    lockFd_ = -1;
    lockPath_.clear();
}

std::string TStagedOutput::finalNameOf(const std::string& name) const {
    if (directory_.empty() || name.compare(0, directory_.size() + 1, directory_ + "/") != 0) return name;
    return target_ + name.substr(directory_.size() + 1);
}

std::vector<std::string> TStagedOutput::stagedEntries() const {
    std::vector<std::string> names;
    if (DIR* dir = opendir(directory_.c_str())) {
        while (const dirent* e = readdir(dir))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.emplace_back(e->d_name);
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

int TStagedOutput::commit() {
    if (directory_.empty()) return 0;
    int result = 0;
    // The companion files (memo, code page, a database's others) first and the main file
    // last: a run stopped in between leaves the old main file, which no reader takes for
    // the new output, never a new main file over the old companions.
    std::vector<std::string> entries = stagedEntries();
    std::stable_partition(entries.begin(), entries.end(), [this](const std::string& n) { return n != mainEntry_; });
    for (const std::string& name : entries) {
        const std::string from = directory_ + "/" + name, to = target_ + name;
        struct stat old;
        const bool replaces = stat(to.c_str(), &old) == 0 && S_ISREG(old.st_mode);
        // On disk before it replaces an old file: a crash then leaves the old file or the
        // new. A new name has nothing to lose, and the wait for the disk is then not paid.
        if (replaces) {
            int fd = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0 || fsync(fd) != 0) {
                error_ = std::strerror(errno);
                if (fd >= 0) ::close(fd);
                errorFile_ = to;
                result = -1;
                break;
            }
            ::close(fd);
            chmod(from.c_str(), old.st_mode & 07777);
        }
        if (rename(from.c_str(), to.c_str()) != 0) {
            error_ = systemError("cannot put it in place of the old file", errno);
            errorFile_ = to;
            result = -1;
            break;
        }
        committed_.push_back(to);
    }
    std::sort(committed_.begin(), committed_.end());  // said in name order, whatever order they went in
    discard();
    return result;
}

void TStagedOutput::discard() {
    if (directory_.empty()) {
        unlock();
        return;
    }
    for (const std::string& name : stagedEntries()) unlink((directory_ + "/" + name).c_str());
    rmdir(directory_.c_str());
    directory_.clear();
    unlock();
}

std::vector<std::string> replacedUnnamed(const TTable& output, const std::string& givenName) {
    std::vector<std::string> replaced;
    struct stat st;
    for (const std::string& name : output.outputFileNames()) {
        // A code page file declares the table beside it: an old one would misdeclare the new
        // table, so it is replaced with it, unasked.
        if (name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".cpg") == 0) continue;
        if (name != givenName && lstat(name.c_str(), &st) == 0) replaced.push_back(name);
    }
    return replaced;
}
