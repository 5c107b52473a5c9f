// The checks behind the words of a wrong guess. They are strict: a file is said to be a
// format only when its header agrees with itself and with the file's size, and said not
// to be one only when it is plain text or lacks every code the format writes.
#include "cli/format_guess.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "core/file_format.h"
#include "drivers/dbase/dbase_format.h"
#include "drivers/dbase/dbase_header.h"
#include "drivers/paradox/paradox_format.h"
#include "drivers/registry.h"
#include "drivers/text/text_formats.h"
#include "types/byte_order.h"

namespace {

constexpr size_t kSniffBytes = 4096;
constexpr size_t kCodeScanBytes = 1 << 20;  // a merge record is at most this long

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

// A dBase table's header: its version byte and date, field descriptors ended by 0x0D within
// the header, and records that fill the file (an end-of-file byte may follow).
bool dbaseHeader(const std::vector<uint8_t>& h, int64_t size) {
    if (h.size() < 33 || !isDBaseVersionByte(h[0]) || h[2] < 1 || h[2] > 12 || h[3] < 1 || h[3] > 31) return false;
    const int64_t records = getU32(&h[4]), headerLength = getU16(&h[8]), recordLength = getU16(&h[10]);
    if (headerLength < 33 || recordLength < 1 || headerLength > size) return false;
    const int64_t data = headerLength + records * recordLength;
    if (size != data && size != data + 1) return false;
    for (size_t at = 32; at + 1 <= size_t(headerLength) && at < h.size(); at += 32)
        if (h[at] == 0x0D) return true;
    return false;
}

// The fixed part of a Paradox data table's header, as the Paradox reader checks it.
bool paradoxHeader(const std::vector<uint8_t>& h, int64_t size) {
    if (h.size() < 0x58) return false;
    const uint16_t recordSize = getU16(&h[0]), headerSize = getU16(&h[2]), fields = getU16(&h[0x21]);
    return recordSize >= 1 && headerSize >= 0x58 && headerSize <= size && (h[4] == 0 || h[4] == 2) && h[5] >= 1 &&
           h[5] <= 32 && fields >= 1 && fields <= 255;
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

bool contains(const std::vector<uint8_t>& bytes, std::initializer_list<uint8_t> code) {
    const std::vector<uint8_t> c(code);
    for (size_t i = 0; i + c.size() <= bytes.size(); ++i)
        if (std::memcmp(&bytes[i], c.data(), c.size()) == 0) return true;
    return false;
}

}  // namespace

int16_t formatByContent(const std::string& fileName) {
    const int64_t size = sizeOf(fileName);
    if (size <= 0) return 0;
    const std::vector<uint8_t> head = firstBytes(fileName, kSniffBytes);
    if (dbaseHeader(head, size)) return fileDbase;
    if (paradoxHeader(head, size)) return fileParadox;
    std::FILE* f = std::fopen(fileName.c_str(), "rb");
    if (!f) return 0;
    const TFileProbe probe(fileName.c_str(), f);
    int16_t found = 0;
    for (const TFileFormat* row : formatRegistry().formats())
        if (row->identify && row->identify(probe) == TFormatMatch::byContent) {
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
    if (type == fileWp50 || type == fileWp51 || type == fileWpTab) {
        if (byContent == type) return "";
        // The codes each form ends its fields and records with.
        const std::vector<uint8_t> bytes = firstBytes(fileName, kCodeScanBytes);
        const bool codes = type == fileWp51   ? contains(bytes, {0xDE, 0x31, 0x04}) || contains(bytes, {0xDE, 0x34})
                           : type == fileWp50 ? contains(bytes, {0x12}) || contains(bytes, {0x05})
                                              : contains(bytes, {0xC1});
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
