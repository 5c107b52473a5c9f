// The checks behind the words of a wrong guess. They are strict: a file is said to be a
// format only when its header agrees with itself and with the file's size, and said not
// to be one only when it is plain text or lacks every code the format writes.
#include "cli/format_guess.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "core/file_format.h"
#include "drivers/registry.h"

namespace {

constexpr size_t kSniffBytes = 4096;

std::vector<uint8_t> firstBytes(const std::string& fileName, size_t count) {
    std::vector<uint8_t> bytes(count);
    std::FILE* f = std::fopen(fileName.c_str(), "rb");
    if (!f) return {};
    bytes.resize(std::fread(bytes.data(), 1, count, f));
    std::fclose(f);
    return bytes;
}

int64_t sizeOf(const std::string& fileName) {
    struct stat st;
    return stat(fileName.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? int64_t(st.st_size) : -1;
}

// Text: no zero bytes and no control characters but tabs and line ends.
bool plainText(const std::vector<uint8_t>& h) {
    if (h.empty()) return false;
    for (uint8_t b : h)
        if (b == 0 || (b < 0x20 && b != '\t' && b != '\n' && b != '\r' && b != 0x0C && b != 0x1A)) return false;
    return true;
}

const char* nameOf(int16_t type) {
    const char* name = formatRegistry().fileTypeName(type);
    return name ? name : "another format";
}

}  // namespace

int16_t formatByContent(const std::string& fileName) {
    const int64_t size = sizeOf(fileName);
    if (size <= 0) return 0;
    std::FILE* f = std::fopen(fileName.c_str(), "rb");
    if (!f) return 0;
    const TFileProbe probe(fileName.c_str(), f);
    int16_t found = 0;
    for (const TFileFormat* row : formatRegistry().formats())
        if (row->isItsContent(probe)) {
            found = row->code;
            break;
        }
    std::fclose(f);
    return found;
}

std::string whatItLooksLike(const std::string& fileName) {
    if (const int16_t type = formatByContent(fileName)) {
        const TFileFormat* f = formatRegistry().find(type);
        return std::string(f && f->describesOwnFields ? "a table of " : "a file of ") + nameOf(type);
    }
    const std::vector<uint8_t> head = firstBytes(fileName, kSniffBytes);
    if (head.empty()) return "an empty file";
    if (!plainText(head)) return "binary data of no format Korvane knows by its bytes";
    size_t end = 0;
    while (end < head.size() && head[end] != '\n' && head[end] != '\r') ++end;
    int commas = 0, tabs = 0, semicolons = 0;
    for (size_t i = 0; i < end; ++i) {
        commas += head[i] == ',';
        tabs += head[i] == '\t';
        semicolons += head[i] == ';';
    }
    if (tabs > 0 && tabs >= commas) return "tab-delimited text";
    if (commas > 0 && commas >= semicolons) return "comma-delimited text";
    if (semicolons > 0) return "text delimited by semicolons";
    return "text";
}

std::string plainlyNot(const std::string& fileName, int16_t type) {
    const TFileFormat* format = formatRegistry().find(type);
    if (!format || sizeOf(fileName) <= 0) return "";
    const std::string looks = "; it looks like " + whatItLooksLike(fileName);
    const int16_t byContent = formatByContent(fileName);
    if (format->holdsItsCodes) {
        if (byContent == type) return "";
        std::FILE* f = std::fopen(fileName.c_str(), "rb");
        if (!f) return "";
        const bool codes = format->holdsItsCodes(TFileProbe(fileName.c_str(), f));
        std::fclose(f);
        if (codes) return "";
        return std::string("no ") + format->listName + " codes were found in " + fileName + looks;
    }
    // A table that describes its own fields is binary: plain text, or another format's
    // bytes, is plainly not one. Fixed-length and binary records may be any bytes.
    if (!format->describesOwnFields || byContent == type) return "";
    if (byContent != 0 || plainText(firstBytes(fileName, 512)))
        return fileName + " is not a " + std::string(format->listName) + " table" + looks;
    return "";
}

std::string tableOfNoDatabase(const std::string& outputName, int16_t type) {
    const size_t slash = outputName.find_last_of('/');
    const size_t colon = outputName.rfind(':');
    if (colon == std::string::npos || (slash != std::string::npos && colon < slash)) return "";
    const std::string database = outputName.substr(0, colon), table = outputName.substr(colon + 1);
    if (table.empty() || table.find('.') != std::string::npos) return "";
    const TFileFormat* named = formatRegistry().findByExtension(fileExtension(database.c_str()).c_str());
    const TFileFormat* format = formatRegistry().find(type);
    if (!named || !named->hasTables || !format || format->hasTables) return "";
    return outputName + " names the table " + table + " of the " + named->listName + " database " + database +
           ", but " + format->listName + " output has no tables; give --to " + named->optionName +
           ", or a name without ':'";
}
