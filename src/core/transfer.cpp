// runTransfer: create the output, prefill unmapped fields, read, convert and write
// every record, and answer the counts and every problem met. Read errors are never
// taken for the end of the data, and a write error ends the run. The output is staged
// (staged_output.h) and replaces the old one only when the run kept it.
#include "core/transfer.h"

#include <sched.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "core/block_transfer.h"
#include "core/conversion.h"
#include "core/database_target.h"
#include "core/error_reporter.h"
#include "core/staged_output.h"
#include "core/table.h"
#include "core/table_field.h"
#include "types/code_page.h"
#include "types/grouped_number.h"
#include "types/text_transcoder.h"

const TTransferProblem* TTransferResult::find(TTransferProblemKind kind) const {
    for (const TTransferProblem& p : problems)
        if (p.kind == kind) return &p;
    return nullptr;
}

namespace {

TTransferProblem& addProblem(TTransferResult& result, TTransferProblemKind kind, const TTable* table,
                             int32_t record = 0) {
    TTransferProblem& p = result.problems.emplace_back();
    p.kind = kind;
    p.record = record;
    if (table) p.fileName = table->fileName();
    return p;
}

// The file that failed (a database's schema, say, rather than its data file) and why.
void nameTheFailure(TTransferProblem& p, const TTable& table) {
    p.reason = table.lastFileError();
    if (table.failedFileName()[0]) p.fileName = table.failedFileName();
}

struct TFileState {
    bool regular = false;
    int64_t size = 0;
    struct timespec modified = {};
    bool operator==(const TFileState& o) const {
        return regular == o.regular && size == o.size && modified.tv_sec == o.modified.tv_sec &&
               modified.tv_nsec == o.modified.tv_nsec;
    }
};

TFileState fileState(const char* name) {
    TFileState f;
    struct stat st;
    if (stat(name, &st) != 0 || !S_ISREG(st.st_mode)) return f;
    f.regular = true;
    f.size = int64_t(st.st_size);
    f.modified = st.st_mtim;
    return f;
}

// The first file the output would write that is a file of the input (the same device
// and inode, whatever names and links lead to them), "" when none is.
std::string fileSharedWithInput(const TTable& input, const TTable& output) {
    std::vector<std::string> inputs = input.inputFileNames();
    inputs.push_back(input.fileName());
    std::vector<struct stat> read;
    for (const std::string& name : inputs) {
        struct stat st;
        if (stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode)) read.push_back(st);
    }
    std::vector<std::string> outputs = output.outputFileNames();
    outputs.push_back(output.fileName());
    for (const std::string& name : outputs) {
        struct stat st;
        if (stat(name.c_str(), &st) != 0) continue;
        for (const struct stat& in : read)
            if (in.st_dev == st.st_dev && in.st_ino == st.st_ino) return name;
    }
    return "";
}

TTransferResult notStarted(TTransferResult& result, TTransferProblemKind kind, const TTable* table) {
    result.end = TTransferEnd::notStarted;
    TTransferProblem& p = addProblem(result, kind, table);
    if (kind == TTransferProblemKind::outputNotCreated) nameTheFailure(p, *table);
    return result;
}

// Gives every input field's converter the run's transcoder, and takes it back after the
// run whatever ends it.
class TranscodingScope {
public:
    TranscodingScope(TTable& input, TTextTranscoder* transcoder) : input_(input) { set(transcoder); }
    ~TranscodingScope() { set(nullptr); }

private:
    void set(TTextTranscoder* transcoder) {
        for (int i = 0; i < input_.fieldCount(); ++i) input_.field(i)->converter()->setTranscoder(transcoder);
    }
    TTable& input_;
};

// Field names are text of the input's code page too: the output is written with them
// recoded as its values are, whole characters only, and given back after the run so a
// definition saved later keeps the names it had.
class FieldNameScope {
public:
    FieldNameScope(TTable& output, TTextTranscoder* transcoder, const std::string& inputCodePage) : output_(output) {
        if (!transcoder) return;
        saved_.reserve(size_t(output.fieldCount()));
        for (int i = 0; i < output.fieldCount(); ++i) {
            TTableField* f = output.field(i);
            saved_.emplace_back(f->name());
            char out[4 * TTableField::kMaxNameLength + 1];  // a character recodes to at most 4 bytes
            int fit = 0;
            int32_t replaced = 0;
            const auto* in = reinterpret_cast<const uint8_t*>(f->name());
            // A name the output table cut to its room in the input's bytes may end in half a
            // character, which would be recoded as "?": it ends before it instead.
            const int length = int(std::strlen(f->name()));
            const int whole = wholeCharacterPrefix(inputCodePage, f->name(), length, length);
            transcoder->run(in, whole, out, int(sizeof out) - 1, kNameRoom, fit, replaced);
            out[fit] = 0;
            f->setLongName(out);
        }
    }
    ~FieldNameScope() {
        for (size_t i = 0; i < saved_.size(); ++i) output_.field(int(i))->setLongName(saved_[i].c_str());
    }

private:
    static constexpr int kNameRoom = TTableField::kMaxNameLength;  // what a field keeps of its name
    TTable& output_;
    std::vector<std::string> saved_;
};

// A text naming the staged output's files, naming them as they will be.
std::string withFinalNames(const TStagedOutput& staged, std::string s) {
    const std::string from = staged.path(), to = staged.finalNameOf(from);
    const std::string fromDir = from.substr(0, from.rfind('/') + 1), toDir = to.substr(0, to.rfind('/') + 1);
    for (size_t at = 0; !fromDir.empty() && (at = s.find(fromDir, at)) != std::string::npos; at += toDir.size())
        s.replace(at, fromDir.size(), toDir);
    return s;
}

// While the output is staged, the tables' messages name its files as they will be.
class TFinalNameReporter : public TErrorReporter {
public:
    explicit TFinalNameReporter(const TStagedOutput& staged) : staged_(staged), previous_(errorReporter()) {
        setErrorReporter(this);
    }
    ~TFinalNameReporter() override { setErrorReporter(previous_); }
    void report(const char* text, int kind) override {
        const std::string s = withFinalNames(staged_, text);
        if (previous_)
            previous_->report(s.c_str(), kind);
        else
            std::fprintf(stderr, "%s\n", s.c_str());
    }

private:
    const TStagedOutput& staged_;
    TErrorReporter* previous_;
};

// The read, convert and write loop on this thread, over the records the options name.
void readRecords(TTable& input, TTable& output, TTransferObserver& observer, const TTransferOptions& options,
                 TTransferResult& result) {
    // Records are numbered in problems as the input counts them, the ones passed over too.
    int64_t skipped = 0;
    const bool ranged = options.firstRecord > 0 || options.recordCount >= 0;
    const bool byNumber = ranged && input.setRecordRange(options.firstRecord, options.recordCount) == 0;
    int16_t status = input.readFirst();
    // What the records passed over held past the fields is not counted.
    int32_t pastBefore = 0, fewerBefore = 0;
    if (ranged && !byNumber) {
        while (status == 0 && skipped < options.firstRecord) {
            ++skipped;
            pastBefore = input.recordsWithValuesPastFields();
            fewerBefore = input.recordsWithFewerValues();
            status = input.readNext();
        }
    } else if (byNumber) {
        skipped = options.firstRecord;
    }
    // Counted here when the table cannot stop at the range's end itself.
    const bool counted = options.recordCount >= 0 && !byNumber;
    if (counted && options.recordCount == 0) status = -1;
    TRecentEnds ends;
    while (status == 0) {
        ++result.recordsRead;
        const int32_t past = input.recordsWithValuesPastFields() - pastBefore;
        if (past != result.recordsWithValuesPastFields) {
            if (result.recordsWithValuesPastFields == 0)
                result.firstRecordWithValuesPastFields = int32_t(skipped + result.recordsRead);
            result.recordsWithValuesPastFields = past;
        }
        const int32_t fewer = input.recordsWithFewerValues() - fewerBefore;
        if (fewer != result.recordsWithFewerValues) {
            if (result.recordsWithFewerValues == 0)
                result.firstRecordWithFewerValues = int32_t(skipped + result.recordsRead);
            result.recordsWithFewerValues = fewer;
        }
        input.convertRecord();
        const int16_t written = output.writeRecord();
        if (written == 0) {
            ++result.recordsWritten;
        } else if (written != TTable::kFilteredOut) {
            result.end = TTransferEnd::writeFailed;
            reportLastError(output);  // the output's own words (its engine's), then the run's
            const int64_t lost = output.outputUnwrittenFrom();
            const int64_t record = lost < 0 ? result.recordsRead : ends.firstPast(result.recordsRead, lost);
            nameTheFailure(addProblem(result, TTransferProblemKind::writeFailed, &output, int32_t(skipped + record)),
                           output);
            break;
        }
        ends.note(result.recordsRead, output.outputPosition());
        if (counted && result.recordsRead >= options.recordCount) break;
        status = input.readNext();
        if (result.recordsRead % 10 == 0) observer.showCounts(result.recordsRead, result.recordsWritten);
        if (observer.cancelRequested()) {
            result.end = TTransferEnd::cancelled;
            break;
        }
    }
    if (byNumber) input.setRecordRange(0, -1);
    if (result.end == TTransferEnd::complete && input.readError()[0]) {
        result.end = TTransferEnd::readFailed;
        TTransferProblem& p =
            addProblem(result, TTransferProblemKind::readFailed, &input, int32_t(skipped + result.recordsRead + 1));
        p.reason = input.readError();
        if (std::string m = takeReadFailureMessage(input); !m.empty()) p.messages.push_back(m);
    }
    if (result.end == TTransferEnd::complete && input.trailingBytes() > 0)
        addProblem(result, TTransferProblemKind::trailingBytes, &input).bytes = input.trailingBytes();
}

}  // namespace

int transferThreads(int setting) {
    if (setting > 0) return setting < TTransferOptions::kMaxThreads ? setting : TTransferOptions::kMaxThreads;
    // The cores this process may run on (taskset and cgroups' sets narrow them).
    cpu_set_t set;
    int cores =
        sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : int(std::thread::hardware_concurrency());
    if (cores < 1) cores = 1;
    return cores < TTransferOptions::kMaxThreads ? cores : TTransferOptions::kMaxThreads;
}

TTransferResult runTransfer(TConversion& conversion, TTransferObserver& observer, const char* outputFileName,
                            const TTransferOptions& options) {
    TTransferResult result;
    TTable* input = conversion.inputTable();
    TTable* output = conversion.outputTable();
    if (!input || !output) return notStarted(result, TTransferProblemKind::noConversion, nullptr);
    if (outputFileName && std::strcmp(outputFileName, output->fileName()) != 0) output->setFileName(outputFileName);
    if (output->fieldCount() == 0) conversion.buildOutputFields();
    conversion.applyOutputMode();
    // Creating the output replaces its files: when one of them is a file of the input (a
    // link to its memo file, say), the data would be lost before a record is read.
    if (const std::string shared = fileSharedWithInput(*input, *output); !shared.empty()) {
        notStarted(result, TTransferProblemKind::outputIsInput, output);
        result.problems.back().fileName = shared;
        return result;
    }
    // A table of no fields (a shapefile's .dbf may have none) would give records of nothing.
    bool anyUsed = false;
    for (int i = 0; i < output->fieldCount(); ++i) anyUsed = anyUsed || output->field(i)->isUsed();
    if (input->describesOwnFields() && input->fieldCount() == 0 && !anyUsed)
        return notStarted(result, TTransferProblemKind::inputHasNoFields, input);
    // The output records the code page it is written in; text is recoded into it from
    // the input's when both are known and differ. Maps are built here, once per run.
    result.guessedCodePage = conversion.guessInputCodePage();
    output->setTextCodePage(conversion.effectiveOutputCodePage());
    output->setDeclaresUnknownCodePage(conversion.utf8WhenKnown());
    TTextTranscoder transcoder;
    std::string why;
    if (!transcoder.prepare(conversion.effectiveInputCodePage(), output->textCodePage(), why)) {
        notStarted(result, TTransferProblemKind::codePageUnusable, output);
        result.problems.back().reason = why;
        return result;
    }
    const std::string finalName = output->fileName();
    // A database output is written in place inside its own transaction: staging a copy
    // would replace the database's other tables.
    TDatabaseTarget* database = output->databaseTarget();
    TStagedOutput staged;
    if (!database && staged.begin(finalName) != 0) {
        notStarted(result, TTransferProblemKind::outputNotCreated, output);
        result.problems.back().reason = staged.error();
        return result;
    }
    TFinalNameReporter names(staged);
    FieldNameScope fieldNames(*output, transcoder.active() ? &transcoder : nullptr,
                              conversion.effectiveInputCodePage());
    output->clearFileFailure();
    output->clearLastError();
    if (!database) output->setFileName(staged.path().c_str());
    if (output->create() != 0) {
        notStarted(result, TTransferProblemKind::outputNotCreated, output);
        // A driver that refused the table for a reason of its own (too many fields) says
        // why in place of "check the path", which would mislead; a failure of the system
        // has its reason, said after the driver's words.
        TTransferProblem& p = result.problems.back();
        if (p.reason.empty() && !output->lastErrorMessage().empty() && !output->lastErrorSaid()) {
            output->markLastErrorSaid();
            p.messages.push_back(withFinalNames(staged, output->lastErrorMessage()));
            if (!output->lastErrorDetail().empty())
                p.messages.push_back(withFinalNames(staged, output->lastErrorDetail()));
        } else {
            reportLastError(*output);
        }
        output->setFileName(finalName.c_str());
        for (TTransferProblem& p : result.problems) p.fileName = staged.finalNameOf(p.fileName);
        return result;
    }
    output->prefillUnmappedFields();
    conversion.openInput();  // an input left open by an earlier run is read again from the start
    // A file that grows or shrinks while it is read gives records of neither version: said
    // as a read error at the end of the run (once per run, not per record).
    const TFileState inputBefore = fileState(input->fileName());
    TranscodingScope scope(*input, transcoder.active() ? &transcoder : nullptr);
    result.inputNotOpen = !input->isOpen();
    // Each output field's converter counts what its writes cut or changed, with no
    // allocation per record; the counts are gathered once at the end.
    for (int i = 0; i < output->fieldCount(); ++i) output->field(i)->converter()->resetLoss();
    observer.showCounts(0, 0);

    if (!runInBlocks(conversion, observer, options, result)) readRecords(*input, *output, observer, options, result);
    if (result.end == TTransferEnd::complete || result.end == TTransferEnd::cancelled) {
        const TFileState inputAfter = fileState(input->fileName());
        if (inputBefore.regular && !(inputAfter == inputBefore)) {
            result.end = TTransferEnd::readFailed;
            TTransferProblem& p = addProblem(result, TTransferProblemKind::readFailed, input);
            p.reason =
                "the file changed while it was read (" + groupedNumber(inputBefore.size) + " bytes at the start, " +
                (inputAfter.regular ? groupedNumber(inputAfter.size) + " at the end" : std::string("gone at the end")) +
                "): the records converted may mix its old and new contents";
        }
    }
    result.inputFieldCount = input->fieldCount();
    for (int i = 0; i < output->fieldCount(); ++i) {
        const TTableField* f = output->field(i);
        if (!f->isUsed() || !f->converter()->loss().any()) continue;
        // Named as the output holds it: a .DBF keeps 10 characters of a longer name.
        const int length = int(std::strlen(f->name()));
        const int kept = wholeCharacterPrefix(output->textCodePage(), f->name(), length, output->writtenNameLength());
        result.losses.push_back({std::string(f->name(), size_t(kept)), f->converter()->loss()});
    }
    // A database keeps nothing of a run that did not end whole: a cancel or a failure
    // leaves it as it was.
    if (database && result.end != TTransferEnd::complete) database->discardWrites();
    if (output->close() != 0) {
        reportLastError(*output);
        if (result.end != TTransferEnd::writeFailed)
            nameTheFailure(addProblem(result, TTransferProblemKind::closeFailed, output), *output);
        if (result.end == TTransferEnd::complete) result.end = TTransferEnd::writeFailed;
    }
    output->setFileName(finalName.c_str());
    for (TTransferProblem& p : result.problems) p.fileName = staged.finalNameOf(p.fileName);
    // Complete, cancelled or cut short by the input: what was written is kept. A failed
    // write leaves the old output as it was.
    if (database) {
        if (result.end == TTransferEnd::complete) result.outputFiles = {finalName};
        return result;
    }
    const bool inPlace = !staged.staged();
    // A signal on the command line leaves the old output as a failed write does.
    const bool aborted = result.end == TTransferEnd::cancelled && !observer.cancelKeepsOutput();
    if (result.end == TTransferEnd::writeFailed || aborted) {
        staged.discard();
    } else if (staged.commit() != 0) {
        result.end = TTransferEnd::writeFailed;
        TTransferProblem& p = addProblem(result, TTransferProblemKind::closeFailed, nullptr);
        p.fileName = staged.errorFile();
        p.reason = staged.error();
    }
    if (inPlace && result.end != TTransferEnd::writeFailed && !aborted)
        result.outputFiles = {finalName};
    else
        result.outputFiles = staged.committed();
    return result;
}
