// The user's preferences, held for the whole run and stored byte for byte as the
// 234-byte configuration file "Korvane.CFG" (little-endian).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct TSettings {
    static constexpr size_t kFileSize = 234;
    static constexpr const char* kFileName = "Korvane.CFG";

    int16_t btrievePageSize = 0;        // offset 0
    int16_t defaultOutputType = 0;      // 2: file type code
    char defaultOutputPath[80] = {};    // 4: NUL-terminated
    char definitionsPath[80] = {};      // 84
    uint8_t fieldDelimiter[33] = {};    // 164
    int16_t fieldDelimiterLength = 0;   // 197
    uint8_t recordDelimiter[33] = {};   // 199
    int16_t recordDelimiterLength = 0;  // 232

    // Korvane's own preferences, which the 234 bytes have no room for: kept beside them in
    // a text file of their own, lines "name=value".
    static constexpr const char* kOwnFileName = "korvane.ini";
    // New conversions on the screen start with the output mode for modern tools (names
    // row, ISO dates, numbers as held, empty blanks, UTF-8 text), as `korvane convert` does.
    bool modernOutput = true;

    // 1024, ASCII Comma Delimited, empty paths, ",", CR LF.
    void setDefaults();
    void encode(uint8_t out[kFileSize]) const;
    // The first n bytes replace the fields they cover; the rest stay as they are.
    void decode(const uint8_t* in, size_t n);
    // 0 when the file was read (a short file counts), -1 when it cannot be opened.
    int load(const std::string& path);
    // 0 when written, -1 when the file cannot be created or written.
    int save(const std::string& path) const;
    // The own file: 0 when read or missing (the defaults stay), -1 when it is there but
    // cannot be read. Lines of names this build does not know are kept for saveOwn.
    int loadOwn(const std::string& path);
    int saveOwn(const std::string& path) const;

    // The stored texts and byte strings, cut at their NUL or their capacity, so that
    // whatever the file said nothing reads past a field.
    std::string outputPath() const;
    std::string definitionsDirectory() const;
    std::string fieldDelimiterBytes() const;
    std::string recordDelimiterBytes() const;

private:
    std::vector<std::string> otherOwnLines_;
};
