// The file probe that format identification reads, and the extension rule it shares.
#include "core/file_format.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <cctype>
#include <cstring>

std::string fileExtension(const char* fileName) {
    if (!fileName) return "";
    const char* base = fileName;
    for (const char* p = fileName; *p; ++p)
        if (*p == '/' || *p == '\\') base = p + 1;
    const char* dot = std::strrchr(base, '.');
    std::string ext = dot ? dot + 1 : "";
    for (char& c : ext) c = char(std::toupper(static_cast<unsigned char>(c)));
    return ext;
}

TFileProbe::TFileProbe(const char* fileName) : fileName_(fileName), extension_(fileExtension(fileName)) {}

TFileProbe::TFileProbe(const char* fileName, std::FILE* file) : TFileProbe(fileName) {
    file_ = file;
    if (!file_) return;
    struct stat st;
    if (fstat(fileno(file_), &st) == 0) size_ = int64_t(st.st_size);
    // Bytes a short file does not hold stay 0; a read error (a directory) makes the file
    // unreadable, which detection takes as not openable.
    if (std::fread(head_, 1, kHeadSize, file_) != size_t(kHeadSize)) {
        readable_ = std::ferror(file_) == 0;
        std::clearerr(file_);
    }
}

int TFileProbe::readAt(int64_t offset, uint8_t* buffer, int count) const {
    if (!file_ || offset < 0 || count <= 0) return 0;
    if (fseeko(file_, off_t(offset), SEEK_SET) != 0) return 0;
    int n = int(std::fread(buffer, 1, size_t(count), file_));
    std::clearerr(file_);
    return n;
}
