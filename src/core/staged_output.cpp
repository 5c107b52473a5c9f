// Staged outputs: a directory made with mkdtemp beside the final files, so the drivers
// write under the final names (names derived from them, such as a memo file's or a
// database's, come out right) and nothing of the old output is touched before commit.
#include "core/staged_output.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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

int TStagedOutput::begin(const std::string& finalName) {
    discard();
    error_.clear();
    errorFile_.clear();
    committed_.clear();
    path_ = finalName;
    struct stat st;
    if (finalName == TDataFile::kStandardOutput) return 0;
    if (lstat(finalName.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return 0;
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
    path_ = directory_ + "/" + finalName.substr(slash == std::string::npos ? 0 : slash + 1);
    return 0;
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
    for (const std::string& name : stagedEntries()) {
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
    discard();
    return result;
}

void TStagedOutput::discard() {
    if (directory_.empty()) return;
    for (const std::string& name : stagedEntries()) unlink((directory_ + "/" + name).c_str());
    rmdir(directory_.c_str());
    directory_.clear();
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
