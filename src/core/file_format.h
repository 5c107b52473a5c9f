// TFileFormat: one data format as a row — its code and names, how its files are
// recognised, and what callers need to know of it. Driver families declare the rows.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "core/table_side.h"
#include "core/type_lists.h"

class TTable;

// The last component's extension after its last "." ("sales.2024.dbf" gives "DBF"), in
// capitals; "" when it has none. "/" and "\" both separate components.
std::string fileExtension(const char* fileName);

// What identification may look at: the file's name and first bytes (zeros past the end
// of a short file), and further bytes read on demand.
class TFileProbe {
public:
    static constexpr int kHeadSize = 32;

    // A name that is not opened (an R:BASE database, named by any of its files).
    explicit TFileProbe(const char* fileName);
    TFileProbe(const char* fileName, std::FILE* file);

    const char* fileName() const { return fileName_; }
    const std::string& extension() const { return extension_; }
    // Its first three characters, as the formats of three-letter names compare it
    // ("long.dbfx" is a .DBF).
    std::string shortExtension() const { return extension_.substr(0, 3); }
    bool hasContent() const { return file_ != nullptr; }
    const uint8_t* head() const { return head_; }
    // False when the file could not be read (a directory, a device failing).
    bool readable() const { return readable_; }
    // Reads up to count bytes at offset; the bytes read (0 past the end or without content).
    int readAt(int64_t offset, uint8_t* buffer, int count) const;
    // The file's size in bytes (-1 without content).
    int64_t size() const { return size_; }

private:
    const char* fileName_;
    std::string extension_;
    std::FILE* file_ = nullptr;
    uint8_t head_[kHeadSize] = {};
    bool readable_ = true;
    int64_t size_ = -1;
};

// What a format says of a file: not its own, its own by its name, or its own by its bytes.
// Bytes outrank a name: a WordPerfect document named "x.csv" is a document.
enum class TFormatMatch : int8_t { no, byName, byContent };

struct TFileFormat {
    static constexpr int kMaxExtensions = 3;

    int16_t code;
    const char* listName;    // as in the File Types list
    const char* optionName;  // as the command line takes it
    // The extensions that suggest the format for an output, in capitals, without the dot.
    const char* extensions[kMaxExtensions];
    // The family's own detection (nullptr: a format only ever named, never detected).
    TFormatMatch (*identify)(const TFileProbe& file);
    std::unique_ptr<TTable> (*make)(const char* fileName, TSide side);
    // The type list the screen offers for the format's fields, and the add-field mapping
    // by which the format turns a requested type into one it stores.
    const TTypeListEntry* (*typeList)();
    TFieldMapping (*mapField)(int16_t code, int32_t length, int16_t decimals);
    // An output is written front to back, never sought back into: it can go to a pipe.
    bool streamsOutput = false;

    // Every file of the format holds its field list.
    bool describesOwnFields = false;
    // Fields are delimited, variable-length texts: default fields come from the first
    // record, a names row can lead the records, and values are written as text for
    // modern tools.
    bool textRecords = false;
    // The user may edit the input's layout on the screen (Edit Format).
    bool layoutEditable = false;
    // The user chooses the field and record delimiters.
    bool takesDelimiters = false;
    // A database of several tables behind a catalog: its table is chosen before it is read.
    bool hasTables = false;
    // Named by any name of its files, which need not exist itself (an R:BASE database).
    bool namedByAnyOfItsFiles = false;
    // An input can read the result of a query instead of a table.
    bool takesQuery = false;
    // The file can say which code page its text is in.
    bool declaresCodePage = false;
    // Text is written as the format's own character sets (UTF-8 in, extended characters out).
    bool characterSets = false;
    // Text-length policy for fields measured from the data: a table's variable text (a
    // memo) becomes a fixed text of its longest length...
    bool memoAsFixedText = false;
    // ...and a text file's fields stay texts of any length (only dates take the shape found).
    bool keepsMeasuredText = false;
    // Numbers measured from the data stay numeric only where the output holds them exactly:
    // the widest number its numeric text field holds (0: any; a .DBF's N holds 20)...
    int16_t numberWidth = 0;
    // ...or numbers stored binary, small whole ones as a short, others as a double (a
    // column of more digits than a double holds exactly stays text).
    bool binaryNumbers = false;
    // ...and whole numbers beyond a short as a long integer, not a double.
    bool longIntegers = false;
    // The type list names Currency first among its doubles: a number made from a source of
    // no currency is a plain Number.
    bool currencyListedFirst = false;
    // The driver names its file with this extension ("DBF"): a file of another name is
    // read through a link of that name (nullptr: any name).
    const char* forcedExtension = nullptr;
    // Whether the bytes plainly are the format's, whatever the name, for saying what a
    // file looks like (nullptr: identify's answer by content says so).
    bool (*bytesShowIt)(const TFileProbe& file) = nullptr;
    // A document form: whether the file holds the codes it ends fields and records with.
    bool (*holdsItsCodes)(const TFileProbe& file) = nullptr;
    // Whether an output's name is a connection of the format's, not a file.
    bool (*namesConnection)(const char* name) = nullptr;

    // The file's bytes are the format's, whatever its name.
    bool isItsContent(const TFileProbe& file) const {
        if (bytesShowIt) return bytesShowIt(file);
        return identify && identify(file) == TFormatMatch::byContent;
    }

    // The user describes the fields (fixed-length, binary, Btrieve).
    bool needsLayout() const { return !describesOwnFields && !textRecords; }
    const TTypeListEntry* types() const { return typeList(); }
    TFieldMapping mapAddField(int16_t code, int32_t length, int16_t decimals) const {
        return mapField(code, length, decimals);
    }
};
