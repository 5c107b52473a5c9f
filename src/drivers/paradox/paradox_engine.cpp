#include "drivers/paradox/paradox_engine.h"

extern "C" {
#include <paradox.h>
}
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "drivers/paradox/paradox_blob_file.h"
#include "drivers/paradox/paradox_block_reader.h"
#include "drivers/paradox/paradox_engine_detail.h"
#include "drivers/paradox/paradox_field_codec.h"
#include "drivers/paradox/paradox_file_stream.h"
#include "types/byte_order.h"

using namespace paradox_codec;
using namespace paradox_engine;

namespace {

// The system's error number of the last create or write that failed (0: none known).
int gLastSystemError = 0;

void noteSystemError() {
    if (errno != 0) gLastSystemError = errno;
}

// pxlib reports through a handler; the engine answers status numbers instead, so the
// library's own messages are dropped rather than written over the screen.
void quietHandler(pxdoc_t*, int, const char*, void*) {}

// pxlib's memory goes through these. On some failures while opening a damaged table
// pxlib frees a block and later frees it again, or leaves blocks behind; so every block
// is recorded with its document, a second free is ignored and what is left when the
// document is deleted is released then.
// Defined before the engine, so that it outlives the engine's own clean-up at exit.
std::unordered_map<void*, pxdoc_t*> theLiveBlocks;

std::unordered_map<void*, pxdoc_t*>& liveBlocks() {
    return theLiveBlocks;
}

void* pxAllocate(pxdoc_t* doc, size_t size, const char*) {
    // Zeroed: pxlib writes header fields it never sets (0x55 among them) from this memory,
    // so a new table's bytes would otherwise depend on what the heap held before.
    void* block = std::calloc(1, size ? size : 1);
    // The first block of a document is the document itself.
    if (block) liveBlocks()[block] = doc ? doc : static_cast<pxdoc_t*>(block);
    return block;
}

void* pxReallocate(pxdoc_t* doc, void* old, size_t size, const char* caller) {
    if (!old) return pxAllocate(doc, size, caller);
    auto it = liveBlocks().find(old);
    pxdoc_t* owner = it != liveBlocks().end() ? it->second : doc;
    void* block = std::realloc(old, size ? size : 1);
    if (!block) return nullptr;
    if (it != liveBlocks().end()) liveBlocks().erase(it);
    liveBlocks()[block] = owner;
    return block;
}

void pxFree(pxdoc_t*, void* block) {
    if (block && liveBlocks().erase(block)) std::free(block);
}

pxdoc_t* newDoc() {
    return PX_new2(quietHandler, pxAllocate, pxReallocate, pxFree);
}

void deleteDoc(pxdoc_t* doc) {
    PX_close(doc);
    PX_delete(doc);
    for (auto it = liveBlocks().begin(); it != liveBlocks().end();) {
        if (it->second == doc) {
            std::free(it->first);
            it = liveBlocks().erase(it);
        } else {
            ++it;
        }
    }
}

void releaseDoc(TPxTable& t) {
    if (t.doc) {
        deleteDoc(t.doc);
        t.doc = nullptr;
    }

    if (t.file) {
        errno = 0;
        if (std::fclose(t.file) != 0 && t.appending) {
            t.writeFailed = true;
            noteSystemError();
        }
        t.file = nullptr;
        t.direct = nullptr;
    }
}

// pxlib writes the addresses of its own memory into a new table's header (the field info
// and name pointers real tables also hold junk in) and the time of the write: zeros go
// there instead, so that the same records give the same bytes every run.
bool clearHeaderAddresses(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    uint8_t head[0x78] = {};
    bool ok = pread(fd, head, sizeof head, 0) == ssize_t(sizeof head);
    if (ok) {
        const int fields = getU16(head + 0x21);
        const int64_t fieldInfo = head[0x39] >= 5 ? 0x78 : 0x58;  // version 4 and later have the longer header
        const uint8_t zeros[4 * (pxMaxFields + 1)] = {};
        auto clear = [&](int64_t at, size_t n) { ok = ok && pwrite(fd, zeros, n, off_t(at)) == ssize_t(n); };
        clear(0x30, 8);
        if (head[0x39] >= 5) clear(0x60, 4);
        if (fields >= 1 && fields <= pxMaxFields) clear(fieldInfo + 2 * int64_t(fields), 4 * size_t(fields + 1));
    }
    return ::close(fd) == 0 && ok;
}

struct TEngine {
    bool started = false;
    std::unique_ptr<TPxTable> tables[pxMaxTables];
    std::unique_ptr<TPxRecord> records[pxMaxRecordBuffers];

    ~TEngine() { shutdown(); }

    int16_t closeTable(int16_t handle) {
        TPxTable& t = *tables[handle - 1];
        errno = 0;
        if (t.appending && t.file && std::fflush(t.file) != 0) {
            t.writeFailed = true;
            noteSystemError();
        }
        const bool written = t.appending;
        releaseDoc(t);
        if (written && !t.writeFailed && !clearHeaderAddresses(t.path)) {
            t.writeFailed = true;
            noteSystemError();
        }
        bool failed = t.writeFailed;
        tables[handle - 1].reset();
        for (auto& r : records)
            if (r && r->table == handle) r.reset();
        return failed ? pxErrWriteFailed : pxSuccess;
    }

    void shutdown() {
        for (int i = 0; i < pxMaxTables; ++i)
            if (tables[i]) closeTable(int16_t(i + 1));
        started = false;
    }
};

TEngine theEngine;

TEngine& engine() {
    return theEngine;
}

}  // namespace

namespace paradox_engine {

bool engineStarted() {
    return engine().started;
}

TPxTable* tableOf(int16_t handle) {
    if (handle < 1 || handle > pxMaxTables) return nullptr;
    return engine().tables[handle - 1].get();
}

// The record buffer and its table, or a status.
int16_t recordOf(int16_t handle, TPxRecord*& record, TPxTable*& table) {
    if (!engine().started) return pxErrNotInitialized;
    if (handle < 1 || handle > pxMaxRecordBuffers || !engine().records[handle - 1]) return pxErrBadRecordHandle;
    record = engine().records[handle - 1].get();
    table = tableOf(record->table);
    return table ? pxSuccess : pxErrBadRecordHandle;
}

// The field and its bytes in the record buffer, if the field exists and has one of the types.
int16_t fieldOf(int16_t recordHandle, int16_t number, std::initializer_list<int> types, TPxTable*& table,
                const TPxField*& field, uint8_t*& bytes) {
    TPxRecord* record = nullptr;
    if (int16_t status = recordOf(recordHandle, record, table)) return status;
    if (number < 1 || number > int(table->fields.size())) return pxErrBadFieldNumber;
    field = &table->fields[size_t(number - 1)];
    if (std::find(types.begin(), types.end(), field->type) == types.end()) return pxErrFieldType;
    bytes = record->data.data() + field->offset;
    return pxSuccess;
}

}  // namespace paradox_engine

namespace {

char* chars(uint8_t* p) {
    return reinterpret_cast<char*>(p);
}

size_t lastComponentStart(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? 0 : slash + 1;
}

bool equalsIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// A name whose last component has no extension names a ".DB" file.
std::string tableFileName(const char* name) {
    std::string path = name;
    if (path.find('.', lastComponentStart(path)) == std::string::npos) path += ".DB";
    return path;
}

// Tables come from DOS, where letter case does not matter: when the name is not there
// as given, a file of the same directory whose name differs only in case is taken
// (the first in name order, so the choice is stable).
std::string existingFileName(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) return path;
    size_t start = lastComponentStart(path);
    std::string dir = start == 0 ? "." : path.substr(0, start);
    std::string leaf = path.substr(start);
    std::string found;
    for (auto it = std::filesystem::directory_iterator(dir, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        std::string candidate = it->path().filename().string();
        if (equalsIgnoringCase(candidate, leaf) && (found.empty() || candidate < found)) found = candidate;
    }
    return found.empty() ? path : path.substr(0, start) + found;
}

int fixedLength(int type) {
    switch (type) {
        case pxfLogical:
            return 1;
        case pxfShort:
            return 2;
        case pxfDate:
        case pxfLong:
        case pxfAutoInc:
        case pxfTime:
            return 4;
        case pxfNumber:
        case pxfCurrency:
        case pxfTimestamp:
            return 8;
        case pxfBCD:
            return kBcdBytes;
        default:
            return 0;
    }
}

// pxlib trusts the header it reads (a field count of 65535 makes it read and keep that
// many names), so the fixed part of the header is looked at first: a data table
// (file type 0 or 2) with 1..255 fields, a record size, blocks of 1..32 KB and a
// header that fits in the file.
bool plausibleHeader(int fd, int64_t size, int& fieldCount) {
    constexpr size_t fixedPart = 0x58;
    uint8_t h[fixedPart];
    if (size < int64_t(fixedPart) || pread(fd, h, fixedPart, 0) != ssize_t(fixedPart)) return false;
    uint16_t recordSize = getU16(h + 0x00), headerSize = getU16(h + 0x02), fields = getU16(h + 0x21);
    uint8_t fileType = h[0x04], blockKb = h[0x05];
    fieldCount = fields;
    return recordSize >= 1 && headerSize >= fixedPart && headerSize <= size && (fileType == 0 || fileType == 2) &&
           blockKb >= 1 && blockKb <= 32 && fields >= 1 && fields <= pxMaxFields;
}

// While pxlib reads a header it writes some findings (a record count that does not match
// the blocks) straight to standard error, which would land on the full-screen display;
// the engine reports by status instead, so standard error goes to /dev/null meanwhile.
class TQuietStandardError {
public:
    TQuietStandardError() {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    ~TQuietStandardError() {
        std::fflush(stderr);
        if (saved_ >= 0) {
            dup2(saved_, STDERR_FILENO);
            close(saved_);
        }
    }
    TQuietStandardError(const TQuietStandardError&) = delete;
    TQuietStandardError& operator=(const TQuietStandardError&) = delete;

private:
    int saved_ = -1;
};

// Blocks of a plain table come straight from the file, through a window of 64 KB: a
// chain in file order (the usual case) costs one read per window instead of per block.
class TReadWindow {
public:
    TReadWindow(int fd, int64_t blockSize) : fd_(fd), bytes_(size_t(std::max<int64_t>(64 * 1024, blockSize))) {}

    // Reads length bytes at position; what lies past the end of the file reads as zeros
    // (the block cursor checks that the records it uses are inside the file).
    bool read(int64_t position, size_t length, uint8_t* buffer) {
        if (position < start_ || position + int64_t(length) > start_ + filled_) {
            start_ = position;
            filled_ = 0;
            while (filled_ < int64_t(bytes_.size())) {
                ssize_t n =
                    pread(fd_, bytes_.data() + filled_, bytes_.size() - size_t(filled_), off_t(start_ + filled_));
                if (n < 0 && errno == EINTR) continue;
                if (n < 0) {
                    filled_ = 0;
                    return false;
                }
                if (n == 0) break;
                filled_ += n;
            }
        }
        size_t have = size_t(std::clamp<int64_t>(start_ + filled_ - position, 0, int64_t(length)));
        std::memcpy(buffer, bytes_.data() + (position - start_), have);
        std::memset(buffer + have, 0, length - have);
        return true;
    }

private:
    int fd_;
    int64_t start_ = 0;
    int64_t filled_ = 0;
    std::vector<uint8_t> bytes_;
};

// The blobs of a table with blob fields lie in the .MB file of the same name, in any
// letter case.
void openBlobFile(TPxTable& t, uint32_t encryption) {
    bool needed = false;
    for (const TPxField& f : t.fields) needed = needed || isBlobType(f.type);
    if (!needed) return;
    size_t start = lastComponentStart(t.path);
    size_t dot = t.path.rfind('.');
    std::string stem = dot == std::string::npos || dot < start ? t.path : t.path.substr(0, dot);
    t.blobState = t.blobs.open(existingFileName(stem + ".MB"), encryption) ? pxBlobFileOpen : pxBlobFileMissing;
}

// Reads the header through pxlib and sets up the block cursor.
int16_t openForReading(TPxTable& t) {
    TReadFileState* state = nullptr;
    t.file = openReadFile(t.path.c_str(), &state);
    if (!t.file) return pxErrFileNotFound;
    int fieldCount = 0;
    if (!plausibleHeader(state->fd, state->size, fieldCount)) return pxErrNotATable;
    t.doc = newDoc();
    if (!t.doc) return pxErrNotATable;
    // A few positioning calls per block that could be in the file and per field the
    // header describes (pxlib takes about a dozen for each), and some for the rest.
    state->seekBudget = 8 * (state->size / 1024 + 1) + 32 * int64_t(fieldCount) + 256;
    int opened;
    {
        TQuietStandardError quiet;
        opened = PX_open_fp(t.doc, t.file);
    }
    if (opened < 0 || !t.doc->px_head || !t.doc->px_stream)
        return state->refusedSeeks > 0 ? pxErrCorruptData : pxErrNotATable;
    state->seekBudget = -1;
    const pxhead_t& h = *t.doc->px_head;
    if (h.px_filetype != pxfFileTypIndexDB && h.px_filetype != pxfFileTypNonIndexDB) return pxErrNotATable;
    if (h.px_numfields < 1 || h.px_numfields > pxMaxFields || !h.px_fields) return pxErrNotATable;
    int offset = 0;
    for (int i = 0; i < h.px_numfields; ++i) {
        const pxfield_t& f = h.px_fields[i];
        int fixed = fixedLength(f.px_ftype);
        if (f.px_flen < 1 || f.px_flen > 0xFFFF || (fixed && f.px_flen != fixed)) return pxErrNotATable;
        if ((f.px_ftype == pxfAlpha || f.px_ftype == pxfBytes) && f.px_flen > 255) return pxErrNotATable;
        if (isBlobType(f.px_ftype) && f.px_flen < blobPointerSize) return pxErrNotATable;
        TPxField field;
        if (f.px_fname) field.name.assign(f.px_fname, strnlen(f.px_fname, 255));
        field.type = f.px_ftype;
        field.length = f.px_flen;
        field.decimals = f.px_fdc;
        field.offset = offset;
        offset += f.px_flen;
        t.fields.push_back(std::move(field));
    }
    if (offset != h.px_recordsize) return pxErrNotATable;
    t.recordSize = h.px_recordsize;
    t.recordCount = h.px_numrecords;
    t.codePage = int16_t(h.px_doscodepage);
    if (h.px_tablename) t.name.assign(h.px_tablename, strnlen(h.px_tablename, 79));

    TParadoxBlockGeometry g;
    g.headerSize = h.px_headersize;
    g.blockSize = h.px_maxtablesize * 1024;
    g.recordSize = h.px_recordsize;
    g.recordCount = h.px_numrecords;
    g.firstBlock = h.px_firstblock > 0xFFFF ? -1 : int32_t(h.px_firstblock);
    g.usedBlocks = h.px_fileblocks > 0xFFFF ? 0 : int32_t(h.px_fileblocks);
    g.fileSize = state->size;
    if (h.px_maxtablesize < 1 || h.px_maxtablesize > 32) return pxErrNotATable;
    // Encrypted tables are read through pxlib, which decrypts each block; the others
    // straight from the file.
    pxdoc_t* doc = t.doc;
    int64_t headerSize = g.headerSize, blockSize = g.blockSize;
    TParadoxBlockReader::TBlockSource source;
    if (h.px_encryption != 0) {
        source = [doc, headerSize, blockSize](int32_t block, uint8_t* buffer) {
            long position = long(headerSize + int64_t(block - 1) * blockSize);
            if (doc->seek(doc, doc->px_stream, position, SEEK_SET) < 0) return false;
            return doc->read(doc, doc->px_stream, size_t(blockSize), buffer) == size_t(blockSize);
        };
    } else {
        auto window = std::make_shared<TReadWindow>(state->fd, blockSize);
        source = [window, headerSize, blockSize](int32_t block, uint8_t* buffer) {
            return window->read(headerSize + int64_t(block - 1) * blockSize, size_t(blockSize), buffer);
        };
    }
    if (!t.reader.reset(g, source)) return pxErrNotATable;
    openBlobFile(t, uint32_t(h.px_encryption));
    return pxSuccess;
}

struct TParsedType {
    int type;
    int length;
};

bool parseType(const char* text, TParsedType& typeInfo) {
    if (!text || !text[0]) return false;
    char letter = char(std::toupper(static_cast<unsigned char>(text[0])));
    const char* rest = text + 1;
    if (letter == 'A') {
        if (!*rest || std::strlen(rest) > 3) return false;
        int n = 0;
        for (const char* p = rest; *p; ++p) {
            if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
            n = n * 10 + (*p - '0');
        }
        if (n < 1 || n > 255) return false;
        typeInfo = {pxfAlpha, n};
        return true;
    }
    if (*rest) return false;
    // The types of one letter and a fixed size.
    static constexpr struct {
        char letter;
        TParsedType info;
    } kFixed[] = {
        {'N', {pxfNumber, 8}}, {'$', {pxfCurrency, 8}}, {'S', {pxfShort, 2}}, {'D', {pxfDate, 4}}, {'I', {pxfLong, 4}}};
    for (const auto& f : kFixed)
        if (f.letter == letter) {
            typeInfo = f.info;
            return true;
        }
    return false;
}

// pxlib takes no code page 0 ("none declared"): it goes into the header pxlib has written
// (tables of version 4 and later keep it at 0x6A) and into what pxlib writes it from later.
bool declareNoCodePage(pxdoc_t* doc, FILE* file) {
    doc->px_head->px_doscodepage = 0;
    if (doc->px_head->px_fileversion < 40) return true;
    const long at = std::ftell(file);
    const uint8_t none[2] = {0, 0};
    bool ok = at >= 0 && std::fflush(file) == 0 && std::fseek(file, 0x6A, SEEK_SET) == 0 &&
              std::fwrite(none, 1, 2, file) == 2 && std::fflush(file) == 0;
    return std::fseek(file, at, SEEK_SET) == 0 && ok;
}

// Writes the table header for the fields into the open file through pxlib; the document
// stays open for records when keep is given.
int16_t createTable(FILE* file, const std::string& path, const std::vector<TPxField>& fields, int16_t codePage,
                    pxdoc_t** keep) {
    pxdoc_t* doc = newDoc();
    if (!doc) return pxErrCreateFailed;
    // pxlib takes the field array over and frees it with the document.
    auto* list = static_cast<pxfield_t*>(doc->malloc(doc, fields.size() * sizeof(pxfield_t), "fields"));
    if (!list) {
        deleteDoc(doc);
        return pxErrCreateFailed;
    }
    for (size_t i = 0; i < fields.size(); ++i) {
        list[i].px_fname = PX_strdup(doc, fields[i].name.c_str());
        list[i].px_ftype = char(fields[i].type);
        list[i].px_flen = fields[i].length;
        list[i].px_fdc = 0;
    }
    if (PX_create_fp(doc, list, int(fields.size()), file, pxfFileTypNonIndexDB) < 0) {
        deleteDoc(doc);
        return pxErrCreateFailed;
    }
    PX_set_tablename(doc, path.substr(lastComponentStart(path)).c_str());
    // The header's code page of the text; 0 keeps pxlib's default.
    if (codePage == pxNoCodePage) {
        if (!declareNoCodePage(doc, file)) {
            deleteDoc(doc);
            return pxErrCreateFailed;
        }
    } else if (codePage != 0) {
        PX_set_value(doc, "codepage", float(uint16_t(codePage)));
    }
    if (keep)
        *keep = doc;
    else
        deleteDoc(doc);
    return pxSuccess;
}

// A table is written by recreating it empty with its own fields and appending through
// pxlib, which keeps the header's counts and the block chain right.
// pxlib rewrites the header and re-reads block heads for every record: through stdio each
// of those small calls costs a buffer flush, so the table's stream goes to the pages
// directly. The file rides in the handler's data, which the quiet handler never reads.
TWriteFile* directFile(pxdoc_t* doc) {
    return static_cast<TWriteFile*>(doc->errorhandler_user_data);
}
size_t directRead(pxdoc_t* doc, pxstream_t*, size_t length, void* buffer) {
    return writeFileRead(directFile(doc), buffer, length);
}
int directSeek(pxdoc_t* doc, pxstream_t*, long offset, int whence) {
    return writeFileSeek(directFile(doc), offset, whence);
}
long directTell(pxdoc_t* doc, pxstream_t*) {
    return long(writeFileTell(directFile(doc)));
}
size_t directWrite(pxdoc_t* doc, pxstream_t*, size_t length, void* buffer) {
    return writeFileWrite(directFile(doc), buffer, length);
}

int16_t startAppending(TPxTable& t) {
    if (t.recordCount != 0) return pxErrTableNotEmpty;
    releaseDoc(t);
    t.appending = true;
    t.file = openWriteFile(t.path.c_str(), &t.direct);
    if (!t.file) {
        noteSystemError();
        return pxErrWriteFailed;
    }
    // The header made again says what the created one said, none included.
    if (createTable(t.file, t.path, t.fields, t.codePage == 0 ? pxNoCodePage : t.codePage, &t.doc) != pxSuccess) {
        t.writeFailed = true;
        return pxErrWriteFailed;
    }
    if (std::fflush(t.file) != 0) {
        noteSystemError();
        t.writeFailed = true;
        return pxErrWriteFailed;
    }
    t.doc->errorhandler_user_data = t.direct;
    t.doc->px_stream->read = directRead;
    t.doc->px_stream->seek = directSeek;
    t.doc->px_stream->tell = directTell;
    t.doc->px_stream->write = directWrite;
    return pxSuccess;
}

int16_t moveStatus(TParadoxBlockReader::TMove move) {
    switch (move) {
        case TParadoxBlockReader::moved:
            return pxSuccess;
        case TParadoxBlockReader::atEnd:
            return pxErrEndOfTable;
        case TParadoxBlockReader::atStart:
            return pxErrStartOfTable;
        case TParadoxBlockReader::empty:
            return pxErrEmptyTable;
        case TParadoxBlockReader::corrupt:
            break;
    }
    return pxErrCorruptData;
}

int16_t readyTable(int16_t handle, TPxTable*& table) {
    if (!engine().started) return pxErrNotInitialized;
    table = tableOf(handle);
    if (!table) return pxErrBadTableHandle;
    return table->appending ? pxErrAppending : pxSuccess;
}

}  // namespace

int PXLastSystemError() {
    return gLastSystemError;
}

int16_t PXInit() {
    // pxlib needs no start of its own (its boot call would change the process locale).
    if (engine().started) return pxErrAlreadyInitialized;
    engine().started = true;
    return pxSuccess;
}

int16_t PXExit() {
    if (!engine().started) return pxErrNotInitialized;
    engine().shutdown();
    return pxSuccess;
}

int16_t PXTblOpen(const char* name, int16_t* tableHandle, int16_t indexId, int16_t /*saveEveryChange*/) {
    if (!engine().started) return pxErrNotInitialized;
    if (!name || !*name || !tableHandle || indexId != 0) return pxErrBadArgument;
    int slot = 0;
    while (slot < pxMaxTables && engine().tables[slot]) ++slot;
    if (slot == pxMaxTables) return pxErrTooManyTables;
    auto table = std::make_unique<TPxTable>();
    table->path = existingFileName(tableFileName(name));
    if (int16_t status = openForReading(*table)) {
        releaseDoc(*table);
        return status;
    }
    engine().tables[slot] = std::move(table);
    *tableHandle = int16_t(slot + 1);
    return pxSuccess;
}

int16_t PXTblClose(int16_t tableHandle) {
    if (!engine().started) return pxErrNotInitialized;
    if (!tableOf(tableHandle)) return pxErrBadTableHandle;
    return engine().closeTable(tableHandle);
}

int16_t PXTblCreate(const char* name, int16_t fieldCount, const char* const* fieldNames, const char* const* fieldTypes,
                    int16_t codePage) {
    if (!engine().started) return pxErrNotInitialized;
    if (!name || !*name || !fieldNames || !fieldTypes) return pxErrBadArgument;
    if (fieldCount < 1 || fieldCount > pxMaxFields) return pxErrFieldCount;
    std::vector<TPxField> fields;
    int recordSize = 0;
    for (int i = 0; i < fieldCount; ++i) {
        const char* fieldName = fieldNames[i];
        TParsedType typeInfo{};
        if (!fieldName || !*fieldName || std::strlen(fieldName) > pxMaxFieldNameLength) return pxErrBadArgument;
        if (!parseType(fieldTypes[i], typeInfo)) return pxErrBadArgument;
        TPxField field;
        field.name = fieldName;
        field.type = typeInfo.type;
        field.length = typeInfo.length;
        field.offset = recordSize;
        recordSize += typeInfo.length;
        fields.push_back(std::move(field));
    }
    if (recordSize > pxMaxRecordSize) return pxErrFieldCount;
    std::string path = tableFileName(name);
    FILE* file = std::fopen(path.c_str(), "w+b");
    if (!file) {
        noteSystemError();
        return pxErrCreateFailed;
    }
    int16_t status = createTable(file, path, fields, codePage, nullptr);
    if (std::fclose(file) != 0 && status == pxSuccess) status = pxErrCreateFailed;
    // A table no record is appended to is never written again: its header is final here.
    if (status == pxSuccess && !clearHeaderAddresses(path)) {
        noteSystemError();
        status = pxErrCreateFailed;
    }
    return status;
}

int16_t PXRecBufOpen(int16_t tableHandle, int16_t* recordHandle) {
    TPxTable* table = nullptr;
    if (!engine().started) return pxErrNotInitialized;
    if (!(table = tableOf(tableHandle))) return pxErrBadTableHandle;
    if (!recordHandle) return pxErrBadArgument;
    int slot = 0;
    while (slot < pxMaxRecordBuffers && engine().records[slot]) ++slot;
    if (slot == pxMaxRecordBuffers) return pxErrTooManyRecordBuffers;
    auto record = std::make_unique<TPxRecord>();
    record->table = tableHandle;
    record->data.assign(size_t(table->recordSize), 0);
    engine().records[slot] = std::move(record);
    *recordHandle = int16_t(slot + 1);
    return pxSuccess;
}

int16_t PXRecBufEmpty(int16_t recordHandle) {
    TPxRecord* record = nullptr;
    TPxTable* table = nullptr;
    if (int16_t status = recordOf(recordHandle, record, table)) return status;
    std::fill(record->data.begin(), record->data.end(), uint8_t(0));
    return pxSuccess;
}

int16_t PXRecNFlds(int16_t tableHandle, int16_t* fieldCount) {
    return getTableValue(tableHandle, fieldCount, [](const TPxTable& table) { return table.fields.size(); });
}

int16_t paradox_engine::copyText(const std::string& text, int16_t bufferSize, char* buffer) {
    if (!buffer || bufferSize < 1) return pxErrBadArgument;
    size_t n = std::min(text.size(), size_t(bufferSize - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return n < text.size() ? pxErrBufferTooSmall : pxSuccess;
}

namespace {

std::string typeString(const TPxField& f) {
    auto sized = [](char letter, int n) { return letter + std::to_string(n); };
    int blobLength = f.length > 10 ? f.length - 10 : f.length;  // the part kept in the record
    switch (f.type) {
        case pxfAlpha:
            return sized('A', f.length);
        case pxfNumber:
            return "N";
        case pxfCurrency:
            return "$";
        case pxfShort:
            return "S";
        case pxfDate:
            return "D";
        case pxfLong:
            return "I";
        case pxfLogical:
            return "L";
        case pxfMemoBLOb:
            return sized('M', blobLength);
        case pxfFmtMemoBLOb:
            return sized('F', blobLength);
        case pxfBLOb:
            return sized('B', blobLength);
        case pxfOLE:
            return sized('O', blobLength);
        case pxfGraphic:
            return sized('G', blobLength);
        case pxfTime:
            return "T";
        case pxfTimestamp:
            return "@";
        case pxfAutoInc:
            return "+";
        case pxfBCD:
            return sized('#', f.decimals);
        case pxfBytes:
            return sized('Y', f.length);
        default:
            return sized('?', f.type);  // a type code no reader knows
    }
}
}  // namespace

int16_t PXFldName(int16_t tableHandle, int16_t fieldNumber, int16_t bufferSize, char* buffer) {
    if (!engine().started) return pxErrNotInitialized;
    TPxTable* table = tableOf(tableHandle);
    if (!table) return pxErrBadTableHandle;
    if (fieldNumber < 1 || fieldNumber > int(table->fields.size())) return pxErrBadFieldNumber;
    return copyText(table->fields[size_t(fieldNumber - 1)].name, bufferSize, buffer);
}

int16_t PXFldType(int16_t tableHandle, int16_t fieldNumber, int16_t bufferSize, char* buffer) {
    if (!engine().started) return pxErrNotInitialized;
    TPxTable* table = tableOf(tableHandle);
    if (!table) return pxErrBadTableHandle;
    if (fieldNumber < 1 || fieldNumber > int(table->fields.size())) return pxErrBadFieldNumber;
    return copyText(typeString(table->fields[size_t(fieldNumber - 1)]), bufferSize, buffer);
}

int16_t PXRecFirst(int16_t tableHandle) {
    TPxTable* table = nullptr;
    if (int16_t status = readyTable(tableHandle, table)) return status;
    return moveStatus(table->reader.first());
}

int16_t PXRecNext(int16_t tableHandle) {
    TPxTable* table = nullptr;
    if (int16_t status = readyTable(tableHandle, table)) return status;
    return moveStatus(table->reader.next());
}

int16_t PXRecPrev(int16_t tableHandle) {
    TPxTable* table = nullptr;
    if (int16_t status = readyTable(tableHandle, table)) return status;
    return moveStatus(table->reader.previous());
}

int16_t PXRecGet(int16_t tableHandle, int16_t recordHandle) {
    TPxTable* table = nullptr;
    if (int16_t status = readyTable(tableHandle, table)) return status;
    TPxRecord* record = nullptr;
    TPxTable* owner = nullptr;
    if (recordOf(recordHandle, record, owner) != pxSuccess || owner != table) return pxErrBadRecordHandle;
    const uint8_t* bytes = table->reader.record();
    if (!bytes) return pxErrNoCurrentRecord;
    std::memcpy(record->data.data(), bytes, size_t(table->recordSize));
    return pxSuccess;
}

int16_t PXRecAppend(int16_t tableHandle, int16_t recordHandle) {
    if (!engine().started) return pxErrNotInitialized;
    TPxTable* table = tableOf(tableHandle);
    if (!table) return pxErrBadTableHandle;
    TPxRecord* record = nullptr;
    TPxTable* owner = nullptr;
    if (recordOf(recordHandle, record, owner) != pxSuccess || owner != table) return pxErrBadRecordHandle;
    if (table->writeFailed) return pxErrWriteFailed;
    if (!table->appending) {
        if (int16_t status = startAppending(*table)) return status;
    }
    // pxlib does not look at its own writes: a page the stream could not write out
    // shows as the stream's error.
    errno = 0;
    if (PX_put_record(table->doc, chars(record->data.data())) < 0 || std::ferror(table->file) ||
        writeFileFailed(table->direct)) {
        noteSystemError();
        table->writeFailed = true;
        return pxErrWriteFailed;
    }
    ++table->recordCount;
    return pxSuccess;
}
