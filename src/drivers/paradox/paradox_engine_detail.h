// The engine's open tables and record buffers as the files implementing its calls share
// them: tables and records (paradox_engine.cpp), the classic values (_fields), the others (_values).
#pragma once

extern "C" {
#include <paradox.h>
}

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "drivers/paradox/paradox_blob_file.h"
#include "drivers/paradox/paradox_block_reader.h"
#include "drivers/paradox/paradox_engine.h"
#include "drivers/paradox/paradox_file_stream.h"

namespace paradox_engine {

struct TPxField {
    std::string name;
    int type = 0;    // pxlib's field type
    int length = 0;  // bytes in the record
    int decimals = 0;
    int offset = 0;
};

struct TPxTable {
    std::string path;
    FILE* file = nullptr;
    TWriteFile* direct = nullptr;  // the file under a table being written
    pxdoc_t* doc = nullptr;
    TParadoxBlobFile blobs;  // the .MB file beside the table
    int16_t blobState = pxBlobFileNotNeeded;
    int16_t codePage = 0;
    std::string name;  // the table's own name, as its header holds it
    bool appending = false;
    bool writeFailed = false;
    std::vector<TPxField> fields;
    int recordSize = 0;
    int64_t recordCount = 0;
    TParadoxBlockReader reader;
};

struct TPxRecord {
    int16_t table = 0;
    std::vector<uint8_t> data;
    std::vector<uint8_t> blob;  // the last blob read (PXGetBlob)
};

inline bool isBlobType(int type) {
    return type == pxfMemoBLOb || type == pxfFmtMemoBLOb || type == pxfBLOb || type == pxfOLE || type == pxfGraphic;
}

// The 10 bytes at the end of a blob field that say where the rest of the value is.
constexpr int blobPointerSize = 10;

bool engineStarted();
// The open table of a handle, or null.
TPxTable* tableOf(int16_t handle);
// The record buffer and its table, or a status.
int16_t recordOf(int16_t handle, TPxRecord*& record, TPxTable*& table);
// The field and its bytes in the record buffer, if the field exists and has one of the types.
int16_t fieldOf(int16_t recordHandle, int16_t number, std::initializer_list<int> types, TPxTable*& table,
                const TPxField*& field, uint8_t*& bytes);
// Sets *out to what get answers for the open table of the handle, or answers why not.
template <class T, class Get>
int16_t getTableValue(int16_t tableHandle, T* out, Get get) {
    if (!engineStarted()) return pxErrNotInitialized;
    TPxTable* table = tableOf(tableHandle);
    if (!table) return pxErrBadTableHandle;
    if (!out) return pxErrBadArgument;
    *out = T(get(*table));
    return pxSuccess;
}

// What a call that gets or puts a field's value works on.
struct TPxValue {
    TPxTable& table;
    const TPxField& field;
    uint8_t* bytes;
};
// The status of finding the field with one of the types (fieldOf), else pxErrBadArgument
// when the call's other arguments are not given, else what run answers for the value.
template <class Run>
int16_t withField(int16_t recordHandle, int16_t number, std::initializer_list<int> types, bool argumentsGiven,
                  Run run) {
    TPxTable* table = nullptr;
    const TPxField* field = nullptr;
    uint8_t* bytes = nullptr;
    if (int16_t status = fieldOf(recordHandle, number, types, table, field, bytes)) return status;
    if (!argumentsGiven) return pxErrBadArgument;
    return int16_t(run(TPxValue{*table, *field, bytes}));
}
// The text into a buffer of bufferSize bytes, zero-terminated; pxErrBufferTooSmall when cut.
int16_t copyText(const std::string& text, int16_t bufferSize, char* buffer);

}  // namespace paradox_engine
