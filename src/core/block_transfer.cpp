// runInBlocks: a copy of the conversion per worker (through a definition file, so each has
// its own tables, fields and converters), a bounded ring of blocks in flight, and the run's
// own thread writing them in order. Text blocks start at a guessed record start; a block
// is kept only when the one before it, read from a proven start, ended exactly there.
#include "core/block_transfer.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/conversion.h"
#include "core/converted_records.h"
#include "core/error_reporter.h"
#include "core/table.h"
#include "core/table_field.h"
#include "types/text_transcoder.h"
#include "types/value_converter.h"

namespace {

// Input bytes a block holds: small enough that the blocks in flight stay a few MB, large
// enough that handing one over costs nothing beside converting it.
constexpr int64_t kBlockBytes = 1024 * 1024;

struct TBlock {
    int64_t first = 0, count = -1;  // by record number
    int64_t start = -1, end = -1;   // by bytes (text): records that start in [start, end)
    // Of those, the first `skip` are read and passed over, and at most `limit` read after
    // them (-1: all): a text block that holds the start or the end of a range of records.
    int64_t skip = 0, limit = -1;
};

// What converting one block gave.
struct TBlockResult {
    int64_t index = -1;  // the block it holds
    bool done = false;
    std::vector<uint8_t> bytes;
    int32_t read = 0, written = 0;
    int32_t past = 0, firstPast = 0;    // records with values past the fields; the first, from 1
    int32_t fewer = 0, firstFewer = 0;  // records ending before the last field; the first, from 1
    std::vector<TValueLoss> losses;     // per output field
    std::vector<int64_t> ends;          // per record read: where its output ends in bytes
    std::vector<std::string> messages;
    std::string readError;
    std::string readMessage;  // the input's own account of it, said in its place
    int64_t trailing = 0;
    bool writeFailed = false;
    std::string writeError;
    int64_t stop = -1;          // bytes: where the record after the block starts; -1 at the end of the data
    int64_t passed = 0;         // records passed over (skip) before those read
    TConvertedRecords records;  // an output that takes records one by one: those that pass the filters
};

// Keeps a thread's messages for the block it converts.
class TKeptMessages : public TErrorReporter {
public:
    void report(const char* text, int) override {
        if (into) into->emplace_back(text);
    }
    std::vector<std::string>* into = nullptr;
};

// A copy of the conversion as a definition file, loaded by each worker and removed after.
class TDefinitionCopy {
public:
    ~TDefinitionCopy() { remove(); }
    // As soon as the workers have it: a run ended by a signal leaves no file behind.
    void remove() {
        if (!name_.empty()) ::unlink(name_.c_str());
        name_.clear();
    }
    bool write(TConversion& conversion) {
        const char* dir = std::getenv("TMPDIR");
        std::string name = std::string(dir && *dir ? dir : "/tmp") + "/korvane-XXXXXX";
        const int fd = mkstemp(name.data());
        if (fd < 0) return false;
        ::close(fd);
        name_ = name;
        // The output's name during a run is that of its staged file, which need not fit a
        // definition; the workers write elsewhere anyway.
        TTable* out = conversion.outputTable();
        const std::string outputName = out->fileName();
        out->setFileName("korvane-block");
        // Nor need the input's, which may be longer than a definition holds: the copy
        // names a file that cannot exist, and loading it is told the true name (load).
        TTable* in = conversion.inputTable();
        inputName_ = in->fileName();
        in->setFileName("/dev/null/korvane-input");
        standIn_ = in->fileName();
        const bool written = name.size() < 200 && conversion.writeDefinitionFile(name) == 0;
        in->setFileName(inputName_.c_str());
        out->setFileName(outputName.c_str());
        return written && inputName_ == in->fileName();
    }
    // A copy of the conversion, its input open on the true file; false when it cannot load.
    bool load(TConversion& copy) const {
        copy.setMissingInputHandler([this](std::string& input) {
            if (input == standIn_) input = inputName_;
        });
        return copy.load(name_.c_str()) == 0;
    }

private:
    std::string name_;
    std::string inputName_, standIn_;
};

// One worker's copy of the conversion, writing its output into a memory file.
class TWorker {
public:
    ~TWorker() {
        conversion_.reset();
        if (memory_ >= 0) ::close(memory_);
    }

    // On the run's thread: loads the copy and creates its output. Its messages (what
    // opening the input says again) are not the run's.
    // ordered: the output takes records one by one; the copy's output is not created,
    // its fields only hold the converted records the run's own output writes.
    bool load(const TConversion& main, const TDefinitionCopy& definition, bool ordered) {
        ordered_ = ordered;
        if (!ordered) memory_ = memfd_create("korvane-block", MFD_CLOEXEC);
        if (!ordered && memory_ < 0) return false;
        conversion_ = std::make_unique<TConversion>(main.factory());
        if (!definition.load(*conversion_)) return false;
        TTable* in = conversion_->inputTable();
        TTable* out = conversion_->outputTable();
        const TTable* mainIn = main.inputTable();
        const TTable* mainOut = main.outputTable();
        if (!in || !out || !in->isOpen() || in->fieldCount() != mainIn->fieldCount() ||
            out->fieldCount() != mainOut->fieldCount() || out->fileType() != mainOut->fileType())
            return false;
        out->setTextCodePage(mainOut->textCodePage());
        out->setDeclaresUnknownCodePage(mainOut->declaresUnknownCodePage());
        if (ordered) {
            takeCreatedFields(*mainOut, *out);
            out->prefillUnmappedFields();
            return TConvertedRecords::sameFields(*mainOut, *out);
        }
        if (!createInMemory(*out)) return false;
        out->prefillUnmappedFields();
        base_ = out->outputPosition();  // what create wrote (a names row, a header) is the run's
        return out->flushOutput() == 0;
    }

    // What creating the output changed in its fields (a database column's type, the text
    // form of its values) the copy's fields take over.
    static void takeCreatedFields(const TTable& main, TTable& copy) {
        for (int i = 0; i < copy.fieldCount(); ++i) {
            TTableField& f = *copy.field(i);
            const TTableField& m = *main.field(i);
            if (f.typeCode() != m.typeCode()) f.setType(m.typeCode());
            if (f.length() != m.length() || f.decimals() != m.decimals()) f.setLength(m.length(), m.decimals());
            f.converter()->setTextMode(m.converter()->textMode());
        }
    }

    // The output is created on the memory file through a link of a name every format keeps
    // as it is (a .DBF's extension), removed as soon as the file is open.
    bool createInMemory(TTable& out) {
        const char* tmp = std::getenv("TMPDIR");
        std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/korvane-block-XXXXXX";
        if (!mkdtemp(dir.data())) return false;
        const std::string link = dir + "/block.DBF";
        bool created = false;
        if (::symlink(("/proc/self/fd/" + std::to_string(memory_)).c_str(), link.c_str()) == 0) {
            out.setFileName(link.c_str());
            created = std::string(out.fileName()) == link && out.create() == 0;
            ::unlink(link.c_str());
        }
        ::rmdir(dir.c_str());
        return created;
    }

    // On the worker's own thread, before its first block: the recoding buffers are the thread's.
    bool start(const std::string& inputCodePage, const std::string& outputCodePage) {
        std::string why;
        if (!transcoder_.prepare(inputCodePage, outputCodePage, why)) return false;
        TTable* in = conversion_->inputTable();
        for (int i = 0; i < in->fieldCount(); ++i)
            in->field(i)->converter()->setTranscoder(transcoder_.active() ? &transcoder_ : nullptr);
        TTable* out = conversion_->outputTable();
        for (int i = 0; i < out->fieldCount(); ++i) out->field(i)->converter()->resetLoss();
        return true;
    }

    void convert(const TBlock& block, TBlockResult& r, const std::atomic<bool>& stop) {
        r.bytes.clear();
        r.ends.clear();
        r.read = r.written = r.past = r.firstPast = 0;
        r.fewer = r.firstFewer = 0;
        r.messages.clear();
        r.readError.clear();
        r.readMessage.clear();
        r.trailing = 0;
        r.writeFailed = false;
        r.writeError.clear();
        r.stop = -1;
        r.passed = 0;
        r.records.clear();
        kept_.into = &r.messages;
        TErrorReporter* const before = threadErrorReporter();
        setThreadErrorReporter(&kept_);
        TTable& in = *conversion_->inputTable();
        TTable& out = *conversion_->outputTable();
        if (!ordered_) {
            out.seekOutput(base_);
            out.captureOutput(&r.bytes, base_);  // the block's bytes go straight to its result
        }
        const bool byBytes = block.start >= 0 || block.end >= 0;
        const bool ranged =
            (byBytes ? in.setByteRange(block.start, block.end) : in.setRecordRange(block.first, block.count)) == 0;
        int16_t status = ranged ? in.readFirst() : -1;
        // What the records passed over held past the fields is not counted.
        int32_t pastBefore = 0, fewerBefore = 0;
        while (status == 0 && r.passed < block.skip) {
            ++r.passed;
            pastBefore = in.recordsWithValuesPastFields();
            fewerBefore = in.recordsWithFewerValues();
            status = in.readNext();
        }
        int32_t past = 0, fewer = 0;
        while (status == 0) {
            ++r.read;
            const int32_t p = in.recordsWithValuesPastFields() - pastBefore;
            if (p != past) {
                if (past == 0) r.firstPast = r.read;
                past = p;
            }
            const int32_t f = in.recordsWithFewerValues() - fewerBefore;
            if (f != fewer) {
                if (fewer == 0) r.firstFewer = r.read;
                fewer = f;
            }
            in.convertRecord();
            if (ordered_) {
                if (out.recordPassesFilters()) r.records.add(out, r.read);
            } else if (const int16_t written = out.writeRecord(); written == 0) {
                ++r.written;
            } else if (written != TTable::kFilteredOut) {
                r.writeFailed = true;
                reportLastError(out);  // kept, said in order by the run's thread
                r.writeError = out.lastFileError();
                break;
            }
            if (!ordered_) r.ends.push_back(out.outputPosition() - base_);
            if (block.limit >= 0 && r.read >= block.limit) break;
            if ((r.read & 255) == 0 && stop.load(std::memory_order_relaxed)) break;
            status = in.readNext();
        }
        r.past = past;
        r.fewer = fewer;
        if (!ranged) {
            r.readError = "the input cannot be read in parts";
        } else if (in.readError()[0]) {
            r.readError = in.readError();
            r.readMessage = takeReadFailureMessage(in);
        }
        r.trailing = in.trailingBytes();
        r.stop = byBytes ? in.byteRangeStop() : -1;
        r.losses.resize(size_t(out.fieldCount()));
        for (int i = 0; i < out.fieldCount(); ++i) {
            const TConverterPtr& c = out.field(i)->converter();
            r.losses[size_t(i)] = c->loss();
            c->resetLoss();
        }
        if (!ordered_) takeBytes(out, r);
        setThreadErrorReporter(before);
        kept_.into = nullptr;
    }

private:
    void takeBytes(TTable& out, TBlockResult& r) {
        if (out.flushOutput() != 0 && !r.writeFailed) {
            r.writeFailed = true;
            r.writeError = out.lastFileError();
        }
        out.captureOutput(nullptr, 0);
        if (!r.writeFailed && int64_t(r.bytes.size()) != out.outputPosition() - base_) {
            r.writeFailed = true;
            r.writeError = "the block's output was not written in order";
        }
    }

    std::unique_ptr<TConversion> conversion_;
    TTextTranscoder transcoder_;
    TKeptMessages kept_;
    int memory_ = -1;
    int64_t base_ = 0;
    bool ordered_ = false;
};

// The blocks of an input read by record number: records [from, to) of it, to -1 for all.
std::vector<TBlock> blocksByNumber(TTable& input, const TTransferOptions& options) {
    const int64_t total = input.recordsInFile();
    if (total <= 0 || input.setRecordRange(0, -1) != 0) return {};
    struct stat st;
    const int64_t fileBytes = stat(input.fileName(), &st) == 0 ? int64_t(st.st_size) : 0;
    const int64_t recordBytes = fileBytes > 0 ? fileBytes / total : 1;
    const int64_t blockBytes = options.blockBytes > 0 ? options.blockBytes : kBlockBytes;
    const int64_t per = recordBytes > 0 && blockBytes / recordBytes > 0 ? blockBytes / recordBytes : 1;
    const int64_t from = options.firstRecord;
    const int64_t to = options.recordCount < 0 ? total : std::min(total, from + options.recordCount);
    std::vector<TBlock> blocks;
    for (int64_t first = from; first < to; first += per) {
        TBlock b;
        b.first = first;
        b.count = std::min(per, to - first);
        blocks.push_back(b);
    }
    // The last block ends as one thread's reading would: at the end of the data (and what
    // it finds there) unless the range ends before it.
    if (!blocks.empty()) {
        TBlock& last = blocks.back();
        last.count = options.recordCount < 0 ? -1 : from + options.recordCount - last.first;
    }
    return blocks;
}

// The blocks of a text input: each starts at a likely record start found near its share of
// the file; the last reads to the end.
std::vector<TBlock> blocksByBytes(TTable& input, const TTransferOptions& options) {
    if (input.setByteRange(-1, -1) != 0) return {};
    struct stat st;
    if (stat(input.fileName(), &st) != 0) return {};
    const int64_t size = int64_t(st.st_size);
    const int64_t blockBytes = options.blockBytes > 0 ? options.blockBytes : kBlockBytes;
    std::vector<TBlock> blocks;
    int64_t at = -1;  // the first block starts at the first record, wherever a names row ends
    for (int64_t target = blockBytes; target < size; target += blockBytes) {
        const int64_t next = input.recordStartAfter(std::max(target, at + 1));
        if (next < 0 || next >= size) break;
        if (next <= at) continue;
        TBlock b;
        b.start = at;
        b.end = next;
        blocks.push_back(b);
        at = next;
        target = std::max(target, next);
    }
    if (blocks.empty()) return {};
    TBlock last;
    last.start = at;
    last.end = -1;
    blocks.push_back(last);
    return blocks;
}

}  // namespace

bool runInBlocks(TConversion& conversion, TTransferObserver& observer, const TTransferOptions& options,
                 TTransferResult& result) {
    const int threads = transferThreads(options.threads);
    TTable* input = conversion.inputTable();
    TTable* output = conversion.outputTable();
    if (threads < 2 || !input || !output || !input->isOpen() || options.recordCount == 0) return false;
    // An output whose records depend on those before it (a database, a table of pages, a
    // memo file) is written here record by record from the workers' converted records;
    // one of independent records takes each block's bytes whole.
    const bool ordered = !output->appendsIndependentRecords();
    std::vector<TBlock> blocks = blocksByNumber(*input, options);
    const bool byBytes = blocks.empty();
    if (byBytes) blocks = blocksByBytes(*input, options);
    if (blocks.size() < 2) return false;
    // A range of a text input's records is found as the blocks are joined in order.
    const bool rangedText = byBytes && (options.firstRecord > 0 || options.recordCount >= 0);
    const int64_t rangeFrom = options.firstRecord;
    const int64_t rangeTo = options.recordCount < 0 ? INT64_MAX : options.firstRecord + options.recordCount;

    // The copies are loaded here, their messages (the input's warnings again) kept from the run.
    TDefinitionCopy definition;
    std::vector<std::unique_ptr<TWorker>> workers;
    const int count = int(std::min<size_t>(size_t(threads), blocks.size()));
    // One more copy reads a block again on this thread: from its true start (text), or
    // only up to a record that could not be written.
    const bool fixes = byBytes || ordered;
    {
        std::vector<std::string> ignored;
        TKeptMessages quiet;
        quiet.into = &ignored;
        setThreadErrorReporter(&quiet);
        bool loaded = definition.write(conversion);
        for (int i = 0; loaded && i < count + (fixes ? 1 : 0); ++i) {
            workers.push_back(std::make_unique<TWorker>());
            loaded = workers.back()->load(conversion, definition, ordered);
        }
        setThreadErrorReporter(nullptr);
        definition.remove();
        if (!loaded) return false;
    }
    // What the progress line shows as read: where the next text block starts, or the share
    // of the file the records written so far take.
    struct stat inputStat;
    const int64_t inputBytes = stat(input->fileName(), &inputStat) == 0 ? int64_t(inputStat.st_size) : 0;
    const int64_t inputRecords = byBytes ? 0 : input->recordsInFile();
    auto bytesRead = [&](int64_t recordsRead, int64_t nextStart) -> int64_t {
        if (byBytes) return nextStart < 0 ? inputBytes : nextStart;
        return inputRecords > 0 ? inputBytes * std::min(recordsRead, inputRecords) / inputRecords : -1;
    };
    const std::string inputCodePage = conversion.effectiveInputCodePage();
    // The code page the run recodes into, as on one thread: creating a table may name its
    // own afterwards (a Paradox table of unknown code page reads back as the default one).
    const std::string outputCodePage = conversion.effectiveOutputCodePage();

    // A fixed ring of results: at most that many blocks are converted ahead of the writer.
    const size_t inFlight = size_t(count) + 2;
    std::vector<TBlockResult> slots(inFlight);
    std::mutex lock;
    std::condition_variable workReady, blockDone;
    size_t next = 0, writtenUpTo = 0;
    std::atomic<bool> stop{false};
    std::atomic<int> failedStarts{0};
    std::vector<std::thread> pool;
    for (int w = 0; w < count; ++w) {
        pool.emplace_back([&, w] {
            TWorker& worker = *workers[size_t(w)];
            // Whatever the thread says outside a block is none of the run's messages.
            std::vector<std::string> ignored;
            TKeptMessages quiet;
            quiet.into = &ignored;
            setThreadErrorReporter(&quiet);
            if (!worker.start(inputCodePage, outputCodePage)) ++failedStarts;
            for (;;) {
                std::unique_lock<std::mutex> l(lock);
                workReady.wait(l,
                               [&] { return stop.load() || (next < blocks.size() && next < writtenUpTo + inFlight); });
                if (stop.load()) return;
                const size_t i = next++;
                const TBlock block = blocks[i];
                TBlockResult& r = slots[i % inFlight];
                l.unlock();
                worker.convert(block, r, stop);
                l.lock();
                r.index = int64_t(i);
                r.done = true;
                blockDone.notify_all();
            }
        });
    }
    TWorker* fixer = fixes ? workers.back().get() : nullptr;
    if (fixer && !fixer->start(inputCodePage, outputCodePage)) ++failedStarts;
    TBlockResult redone;

    std::vector<TValueLoss> losses(size_t(output->fieldCount()));
    int64_t expectedStart = -1;  // text: where the next block must start to be kept
    int64_t trailing = 0;
    int64_t seen = byBytes ? 0 : options.firstRecord;  // the input's records before the block
    // Records one by one are buffered across blocks as on one thread: a failed write names
    // the record one thread names from where the latest ones ended.
    const std::unique_ptr<TRecentEnds> ends = ordered ? std::make_unique<TRecentEnds>() : nullptr;
    for (size_t i = 0; i < blocks.size(); ++i) {
        TBlockResult* const slot = &slots[i % inFlight];
        TBlockResult* r = slot;
        {
            std::unique_lock<std::mutex> l(lock);
            while (!(r->done && r->index == int64_t(i))) {
                blockDone.wait_for(l, std::chrono::milliseconds(20));
                l.unlock();
                const bool cancel = observer.cancelRequestedNow();
                l.lock();
                if (cancel) {
                    result.end = TTransferEnd::cancelled;
                    break;
                }
            }
        }
        if (result.end == TTransferEnd::cancelled) break;
        if (failedStarts.load() > 0) {
            // Cannot happen once the copies loaded; said rather than read as no records.
            result.end = TTransferEnd::readFailed;
            TTransferProblem& p = result.problems.emplace_back();
            p.kind = TTransferProblemKind::readFailed;
            p.record = result.recordsRead + 1;
            p.fileName = input->fileName();
            p.reason = "the text could not be recoded on a worker thread";
            break;
        }
        auto release = [&] {
            {
                std::lock_guard<std::mutex> l(lock);
                slot->done = false;
                writtenUpTo = i + 1;
            }
            workReady.notify_all();
        };
        TBlock used = blocks[i];
        if (byBytes && i > 0 && blocks[i].start != expectedStart) {
            // The block before it ran past its guessed start: read from where it ended.
            if (expectedStart < 0) break;  // it reached the end of the data
            used.start = expectedStart;
            fixer->convert(used, redone, stop);
            r = &redone;
        }
        if (rangedText) {
            // Records before the range are read and passed over, as one thread does: a block
            // of them only is dropped when reading them noted nothing; a block that did, or
            // that holds an end of the range, is read again with its records counted.
            bool anyLoss = false;
            for (const TValueLoss& l : r->losses) anyLoss = anyLoss || l.any();
            const bool before = seen + r->read <= rangeFrom && r->readError.empty();
            if (before && !anyLoss && r->messages.empty()) {
                seen += r->read;
                trailing = r->trailing;
                expectedStart = r->stop;
                release();
                if (expectedStart < 0) break;
                continue;
            }
            if (before || seen < rangeFrom || seen + r->read > rangeTo) {
                used.skip = std::max<int64_t>(0, rangeFrom - seen);
                used.limit = rangeTo == INT64_MAX ? -1 : rangeTo - std::max(seen, rangeFrom);
                fixer->convert(used, redone, stop);
                r = &redone;
            }
        }
        const int64_t base = seen + r->passed;  // the input's records before the block's first read
        // Past the range's end no record is read, so none fails to be.
        if (rangedText && base + r->read >= rangeTo) r->readError.clear();
        // A message is said once, as a table says its warnings: not again when another
        // worker's copy meets it, nor when the table said it before the run.
        for (const std::string& m : r->messages)
            if (!reportedRecently(m.c_str())) reportError("%s", m.c_str());
        bool appended = true;
        int32_t written = r->written;
        int32_t failedAt = 0;                // an output of records one by one: the record that could not be written
        int32_t cancelledAt = 0;             // or the last one written before a cancel
        int64_t unwritten = base + r->read;  // the record a failed write names
        if (ordered) {
            written = 0;
            for (size_t k = 0; k < r->records.size(); ++k) {
                r->records.restore(k, *output);
                const int16_t w = output->writeRecord();
                if (w == 0 || w == TTable::kFilteredOut)
                    ends->note(base + r->records.number(k), output->outputPosition());
                if (w == 0) {
                    ++written;
                } else if (w != TTable::kFilteredOut) {
                    failedAt = r->records.number(k);
                    reportLastError(*output);  // the output's own words, then the run's
                    break;
                }
                // An output slow to take records shows its counts, and is cancelled, inside a block.
                if ((k + 1) % 1024 == 0 && k + 1 < r->records.size()) {
                    observer.showCounts(result.recordsRead + r->records.number(k), result.recordsWritten + written);
                    if (observer.cancelRequested()) {
                        cancelledAt = r->records.number(k);
                        break;
                    }
                }
            }
            if (failedAt > 0 || cancelledAt > 0) {
                // Counted as one thread counts: up to the record that failed or was the last.
                used.limit = failedAt > 0 ? failedAt : cancelledAt;
                fixer->convert(used, redone, stop);
                r = &redone;
            }
        } else {
            // Flushed with each block, so that a failed write shows in the block it cut.
            const int64_t blockAt = output->outputPosition();
            appended = output->appendRecordBytes(r->bytes.data(), r->bytes.size()) == 0 && output->flushOutput() == 0;
            if (appended) output->noteAppendedRecords(r->written);
            // The record one thread names: the first whose output did not reach the file whole.
            if (const int64_t lost = output->outputUnwrittenFrom(); !appended && lost >= 0)
                unwritten =
                    base + std::min<int64_t>(r->read, std::upper_bound(r->ends.begin(), r->ends.end(), lost - blockAt) -
                                                          r->ends.begin() + 1);
        }
        if (r->past > 0) {
            if (result.recordsWithValuesPastFields == 0)
                result.firstRecordWithValuesPastFields = int32_t(base + r->firstPast);
            result.recordsWithValuesPastFields += r->past;
        }
        if (r->fewer > 0) {
            if (result.recordsWithFewerValues == 0) result.firstRecordWithFewerValues = int32_t(base + r->firstFewer);
            result.recordsWithFewerValues += r->fewer;
        }
        for (size_t f = 0; f < losses.size() && f < r->losses.size(); ++f) losses[f].add(r->losses[f]);
        result.recordsRead += r->read;
        result.recordsWritten += written;
        seen = base + r->read;
        trailing = r->trailing;
        expectedStart = r->stop;
        if (cancelledAt > 0) {
            result.end = TTransferEnd::cancelled;
            break;
        }
        if (failedAt > 0) {
            result.end = TTransferEnd::writeFailed;
            TTransferProblem& p = result.problems.emplace_back();
            p.kind = TTransferProblemKind::writeFailed;
            const int64_t lost = output->outputUnwrittenFrom();
            p.record = int32_t(lost < 0 ? base + failedAt : ends->firstPast(base + failedAt, lost));
            p.fileName = output->failedFileName()[0] ? output->failedFileName() : output->fileName();
            p.reason = output->lastFileError();
            break;
        }
        if (!appended || r->writeFailed) {
            result.end = TTransferEnd::writeFailed;
            TTransferProblem& p = result.problems.emplace_back();
            p.kind = TTransferProblemKind::writeFailed;
            p.record = int32_t(appended ? base + r->read : unwritten);
            p.fileName = output->fileName();
            p.reason = appended ? r->writeError : output->lastFileError();
            if (appended) p.fileName = output->fileName();
            break;
        }
        if (!r->readError.empty()) {
            result.end = TTransferEnd::readFailed;
            TTransferProblem& p = result.problems.emplace_back();
            p.kind = TTransferProblemKind::readFailed;
            p.record = int32_t(base + r->read + 1);
            p.fileName = input->fileName();
            p.reason = r->readError;
            if (!r->readMessage.empty()) p.messages.push_back(r->readMessage);
            break;
        }
        release();
        observer.showBytesRead(bytesRead(seen, expectedStart));
        observer.showCounts(result.recordsRead, result.recordsWritten);
        if (observer.cancelRequestedNow()) {
            result.end = TTransferEnd::cancelled;
            break;
        }
        if (rangedText && seen >= rangeTo) break;  // the range ended in this block
        if (byBytes && expectedStart < 0) break;   // the input ended in this block
    }
    {
        std::lock_guard<std::mutex> l(lock);
        stop = true;
    }
    workReady.notify_all();
    for (std::thread& t : pool) t.join();
    for (int f = 0; f < output->fieldCount(); ++f) output->field(f)->converter()->addLoss(losses[size_t(f)]);
    if (result.end == TTransferEnd::complete && trailing > 0) {
        TTransferProblem& p = result.problems.emplace_back();
        p.kind = TTransferProblemKind::trailingBytes;
        p.fileName = input->fileName();
        p.bytes = trailing;
    }
    return true;
}

namespace {

// One part of the scan: the shapes of the records that start in [start, end) and where
// the next record starts.
struct TScanPart {
    int64_t start = -1, end = -1;
    std::unique_ptr<TShapeScan> scan;
    int64_t stop = -1;
    bool failed = false;  // a read error: the scan of one thread ends there
};

void scanPart(TTable& input, TScanPart& part) {
    part.scan = std::make_unique<TShapeScan>(input.fieldCount());
    if (input.setByteRange(part.start, part.end) != 0) {
        part.failed = true;
        return;
    }
    for (int16_t status = input.readFirst(); status == 0; status = input.readNext()) part.scan->add(input);
    part.failed = input.readError()[0] != 0;
    part.stop = input.byteRangeStop();
    input.setByteRange(-1, -1);
}

}  // namespace

bool scanFieldShapesInBlocks(TConversion& conversion, int threads, int64_t blockBytes,
                             std::vector<TFieldShape>& shapes) {
    threads = transferThreads(threads);
    TTable* input = conversion.inputTable();
    if (threads < 2 || !input || !input->isOpen() || !conversion.outputTable()) return false;
    // A few parts per thread (a part's result is a few numbers per field), so that one
    // read again from its true start costs little.
    struct stat st;
    if (stat(input->fileName(), &st) != 0) return false;
    TTransferOptions options;
    options.blockBytes =
        blockBytes > 0 ? blockBytes : std::max<int64_t>(kBlockBytes, int64_t(st.st_size) / (4 * threads) + 1);
    const std::vector<TBlock> blocks = blocksByBytes(*input, options);
    if (blocks.size() < 2) return false;
    TDefinitionCopy definition;
    std::vector<std::unique_ptr<TConversion>> copies;
    {
        std::vector<std::string> ignored;
        TKeptMessages quiet;
        quiet.into = &ignored;
        setThreadErrorReporter(&quiet);
        bool loaded = definition.write(conversion);
        for (int i = 0; loaded && i < threads; ++i) {
            copies.push_back(std::make_unique<TConversion>(conversion.factory()));
            TTable* in = definition.load(*copies.back()) ? copies.back()->inputTable() : nullptr;
            loaded = in && in->isOpen() && in->fieldCount() == input->fieldCount();
        }
        setThreadErrorReporter(nullptr);
        definition.remove();
        if (!loaded) return false;
    }
    std::vector<TScanPart> parts(blocks.size());
    for (size_t i = 0; i < blocks.size(); ++i) parts[i].start = blocks[i].start, parts[i].end = blocks[i].end;
    std::atomic<size_t> next{0};
    std::vector<std::thread> pool;
    for (int w = 0; w < threads; ++w)
        pool.emplace_back([&, w] {
            // What reading says here (a record too long) the scan on one thread says too.
            std::vector<std::string> ignored;
            TKeptMessages quiet;
            quiet.into = &ignored;
            setThreadErrorReporter(&quiet);
            for (size_t i; (i = next++) < parts.size();) scanPart(*copies[size_t(w)]->inputTable(), parts[i]);
        });
    for (std::thread& t : pool) t.join();
    // Joined in order from the first part, which starts at a true record start; a part
    // that does not start where the one before ended is scanned again from there.
    TShapeScan all(input->fieldCount());
    int64_t expected = -1;
    for (size_t i = 0; i < parts.size(); ++i) {
        TScanPart& part = parts[i];
        if (i > 0 && part.start != expected) {
            if (expected < 0) break;
            part.start = expected;
            scanPart(*copies[0]->inputTable(), part);
        }
        all.join(*part.scan);
        expected = part.stop;
        if (part.failed || expected < 0) break;
    }
    shapes = all.shapes();
    return true;
}
