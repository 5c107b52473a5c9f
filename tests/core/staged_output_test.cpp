// Outputs replace the old ones only when the run keeps them: a failed write, a full disk,
// a read-only directory or a killed run leave every file of the old output as it was,
// and nothing but the new output remains beside it.
#include "core/staged_output.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "core/conversion.h"
#include "core/table.h"
#include "core/test_support.h"
#include "core/transfer.h"
#include "core/transfer_report.h"
#include "drivers/registry.h"
#include "format_codes.h"
#include "support/fault_injection.h"

namespace {

// A directory of its own per test, so that what is left in it can be listed; removed
// with all it holds at the end.
struct TScratchDirectory {
    explicit TScratchDirectory(const std::string& name) {
        std::string p = tempPath("staged-" + name + "-XXXXXX");
        if (mkdtemp(p.data())) path = p + "/";
    }
    ~TScratchDirectory() {
        if (!path.empty()) std::filesystem::remove_all(path);
    }
    std::string path;
};

std::vector<std::string> entries(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (const dirent* e = readdir(d))
            if (e->d_name[0] != '.' || std::string(e->d_name).rfind(TStagedOutput::kDirectoryPrefix, 0) == 0)
                names.emplace_back(e->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A comma text input of n records "k,value" into an output of the type.
std::string records(int n) {
    std::string s = "K,V\n";
    for (int i = 0; i < n; ++i) s += std::to_string(i) + ",value" + std::to_string(i % 97) + "\n";
    return s;
}

class TQuietObserver : public TTransferObserver {
public:
    void showCounts(int32_t read, int32_t) override {
        if (onCounts) onCounts(read);
    }
    bool cancelRequested() override { return ++polls_ == cancelAt; }
    bool cancelKeepsOutput() const override { return keepsOutput; }
    int cancelAt = -1;
    bool keepsOutput = true;
    std::function<void(int32_t)> onCounts;  // the run's hook between records

private:
    int polls_ = 0;
};

TTransferResult convert(const std::string& in, const std::string& out, int16_t type, int cancelAt = -1,
                        bool keepsOutput = true, std::function<void(int32_t)> onCounts = nullptr) {
    TConversion c(formatRegistry());
    c.setInputType(fileComma);
    c.setInputFileName(in.c_str());
    c.createInputTable();
    c.openInput();
    c.inputTable()->loadFieldsFromFile();
    c.setOutputType(type);
    c.setOutputFileName(out.c_str());
    c.createOutputTable();
    c.buildOutputFields();
    TQuietObserver ui;
    ui.cancelAt = cancelAt;
    ui.keepsOutput = keepsOutput;
    ui.onCounts = std::move(onCounts);
    return runTransfer(c, ui);
}

struct TOutputKind {
    const char* name;
    int16_t type;
    const char* outputName;          // as given
    std::vector<std::string> files;  // the files written
};

const TOutputKind kKinds[] = {
    {"comma", fileComma, "out.csv", {"out.csv"}},
    {"dbase", fileDbase, "out.dbf", {"out.dbf"}},
    {"paradox", fileParadox, "out.db", {"out.db"}},
    {"rbase", fileRbase, "out.rbf", {"OUT1.RBF", "OUT2.RBF", "OUT3.RBF"}},
};

// Writes a first output of 3 records and answers its files' bytes.
std::vector<std::string> firstOutput(const std::string& dir, const TOutputKind& k) {
    writeBytes(dir + "in.csv", records(3));
    TTransferResult r = convert(dir + "in.csv", dir + k.outputName, k.type);
    EXPECT_TRUE(r.complete()) << k.name;
    std::vector<std::string> bytes;
    for (const std::string& f : k.files) bytes.push_back(readBytes(dir + f));
    return bytes;
}

std::vector<std::string> bytesOf(const std::string& dir, const TOutputKind& k) {
    std::vector<std::string> bytes;
    for (const std::string& f : k.files) bytes.push_back(readBytes(dir + f));
    return bytes;
}

std::vector<std::string> expectedEntries(const TOutputKind& k) {
    std::vector<std::string> names = k.files;
    names.push_back("in.csv");
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

// A run that fails while writing (a file-size limit) leaves the old output of every
// format byte for byte, its files all there and no working files beside them; the run
// that completes then replaces it and says which files it wrote.
TEST(StagedOutput, AFailedWriteLeavesTheOldOutputOfEveryFormat) {
    for (const TOutputKind& k : kKinds) {
        TScratchDirectory scratch(k.name);
        const std::string& dir = scratch.path;
        ASSERT_FALSE(dir.empty());
        std::vector<std::string> old = firstOutput(dir, k);
        writeBytes(dir + "in.csv", records(400000));
        int code = runWithFileSizeLimit(200000, [&] {
            return convert(dir + "in.csv", dir + k.outputName, k.type).end == TTransferEnd::writeFailed ? 0 : 1;
        });
        EXPECT_EQ(code, 0) << k.name;
        EXPECT_EQ(bytesOf(dir, k), old) << k.name;
        EXPECT_EQ(entries(dir), expectedEntries(k)) << k.name;

        writeBytes(dir + "in.csv", records(5));
        TTransferResult r = convert(dir + "in.csv", dir + k.outputName, k.type);
        EXPECT_TRUE(r.complete()) << k.name;
        EXPECT_NE(bytesOf(dir, k), old) << k.name;
        std::vector<std::string> written;
        for (const std::string& f : k.files) written.push_back(dir + f);
        EXPECT_EQ(r.outputFiles, written) << k.name;
        EXPECT_EQ(entries(dir), expectedEntries(k)) << k.name;
    }
}

// A write the system refuses names the file that failed, even when it is not the table's
// main file (an R:BASE schema flushed at the close), with the system's reason, and the
// driver adds no message of its own (no engine number, no "did not fit").
TEST(StagedOutput, AFailedWriteNamesTheFileThatFailedAndWhy) {
    TScratchDirectory scratch("why");
    const std::string& dir = scratch.path;
    ASSERT_FALSE(dir.empty());
    struct Case {
        int16_t type;
        const char* name;
        int records;
        rlim_t limit;
        std::string start, end;  // of the one problem line; the record number lies between
    } cases[] = {
        {fileRbase, "full.rbf", 4, 1024, "Error writing " + dir + "FULL1.RBF", ": File too large"},
        {fileRbase, "full.rbf", 400000, 200000, "Error writing " + dir + "FULL2.RBF at record ", ": File too large"},
        {fileParadox, "full.db", 400000, 200000, "Error writing " + dir + "full.db at record ", ": File too large"},
        {fileDbase, "full.dbf", 400000, 200000, "Error writing " + dir + "full.dbf at record ", ": File too large"},
    };
    const std::string summary = dir + "summary";
    for (const Case& c : cases) {
        writeBytes(dir + "in.csv", records(c.records));
        int code = runWithFileSizeLimit(c.limit, [&] {
            TCaptureReporter reporter;
            TTransferResult r = convert(dir + "in.csv", dir + c.name, c.type);
            std::string text = reporter.all();
            for (const TTransferProblem& p : r.problems)
                for (const std::string& l : transferProblemLines(p)) text += l + "\n";
            writeBytes(summary, text);
            return r.end == TTransferEnd::writeFailed ? 0 : 1;
        });
        EXPECT_EQ(code, 0) << c.name;
        std::string text = readBytes(summary);
        EXPECT_EQ(text.rfind(c.start, 0), 0u) << text;
        EXPECT_EQ(text.find('\n'), text.size() - 1) << text;
        EXPECT_NE(text.find(c.end + "\n"), std::string::npos) << text;
    }
}

// How the run ended decides: output kept after a cancel or a read error (what was read
// is kept), old output kept when the input was the output or nothing could be written.
TEST(StagedOutput, TheRunsEndDecidesWhetherTheOutputIsReplaced) {
    TScratchDirectory scratch("ends");
    const std::string& dir = scratch.path;
    ASSERT_FALSE(dir.empty());
    const std::string out = dir + "out.csv";
    struct Case {
        const char* what;
        std::string input;
        int cancelAt;
        TTransferEnd end;
        bool replaced;
        bool keepsOutput = true;
        std::function<void(int32_t)> hook = nullptr;
    } cases[] = {
        {"complete", dir + "in.csv", -1, TTransferEnd::complete, true},
        {"cancelled", dir + "in.csv", 2, TTransferEnd::cancelled, true},
        {"cancelled by a signal", dir + "in.csv", 2, TTransferEnd::cancelled, false, false},
        {"read error", "/proc/self/mem", -1, TTransferEnd::readFailed, true},
        // The input changes between two reads: a read error, whether it shrinks or grows.
        {"input truncated while read", dir + "in.csv", -1, TTransferEnd::readFailed, true, true,
         [&](int32_t read) {
             if (read == 10) {
                 EXPECT_EQ(truncate((dir + "in.csv").c_str(), 100), 0);
             }
         }},
        {"input grown while read", dir + "in.csv", -1, TTransferEnd::readFailed, true, true,
         [&](int32_t read) {
             if (read == 10) writeBytes(dir + "in.csv", records(50));
         }},
    };
    for (const Case& c : cases) {
        writeBytes(dir + "in.csv", records(40));
        writeBytes(out, "old\n");
        TTransferResult r = convert(c.input, out, fileComma, c.cancelAt, c.keepsOutput, c.hook);
        EXPECT_EQ(r.end, c.end) << c.what;
        EXPECT_EQ(readBytes(out) != "old\n", c.replaced) << c.what;
        if (c.hook) {
            const TTransferProblem* p = r.find(TTransferProblemKind::readFailed);
            ASSERT_NE(p, nullptr) << c.what;
            EXPECT_NE(p->reason.find("the file changed while it was read"), std::string::npos) << p->reason;
        }
        EXPECT_EQ(entries(dir), (std::vector<std::string>{"in.csv", "out.csv"})) << c.what;
    }
}

// A full device is written in place (it cannot be renamed over) under its own name, in
// every format, and its failure is one.
TEST(StagedOutput, ADeviceIsWrittenInPlace) {
    TScratchDirectory scratch("device");
    const std::string& dir = scratch.path;
    writeBytes(dir + "in.csv", records(10));
    struct stat st;
    if (stat("/dev/full", &st) != 0) GTEST_SKIP() << "no /dev/full";
    for (int16_t type : {fileComma, fileDbase}) {
        TTransferResult r = convert(dir + "in.csv", "/dev/full", type);
        EXPECT_EQ(r.end, TTransferEnd::writeFailed) << type;
        ASSERT_FALSE(r.problems.empty()) << type;
        EXPECT_EQ(r.problems.back().fileName, "/dev/full") << type;
        EXPECT_EQ(r.problems.back().reason, "No space left on device") << type;
        EXPECT_TRUE(stat("/dev/full", &st) == 0 && S_ISCHR(st.st_mode));
    }
    EXPECT_NE(stat("/dev/full.DBF", &st), 0);
}

// A directory the user may not write: nothing is created, the old file is kept and the
// reason is the system's. Root may write anywhere, so the run drops to another user.
TEST(StagedOutput, AReadOnlyDirectoryKeepsTheOldOutput) {
    TScratchDirectory scratch("readonly");
    const std::string& dir = scratch.path;
    ASSERT_FALSE(dir.empty());
    writeBytes(dir + "in.csv", records(3));
    writeBytes(dir + "out.csv", "old\n");
    chmod((dir + "out.csv").c_str(), 0666);
    chmod(dir.c_str(), 0555);
    int code = runWithFileSizeLimit(RLIM_INFINITY, [&] {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 9;
        TTransferResult r = convert(dir + "in.csv", dir + "out.csv", fileComma);
        if (r.end != TTransferEnd::notStarted || r.problems.empty()) return 1;
        const TTransferProblem& p = r.problems.back();
        return p.kind == TTransferProblemKind::outputNotCreated && p.reason == "Permission denied" &&
                       p.fileName == dir + "out.csv"
                   ? 0
                   : 2;
    });
    chmod(dir.c_str(), 0755);
    if (code == 9) GTEST_SKIP() << "cannot drop to another user here";
    EXPECT_EQ(code, 0);
    EXPECT_EQ(readBytes(dir + "out.csv"), "old\n");
    EXPECT_EQ(entries(dir), (std::vector<std::string>{"in.csv", "out.csv"}));
}

// A run killed while it writes a large output leaves the old output whole; only its
// working directory, named for what it is, remains beside it.
TEST(StagedOutput, AKilledRunLeavesTheOldOutputWhole) {
    for (const TOutputKind& k : {kKinds[1], kKinds[3]}) {
        TScratchDirectory scratch(std::string("killed-") + k.name);
        const std::string& dir = scratch.path;
        ASSERT_FALSE(dir.empty());
        std::vector<std::string> old = firstOutput(dir, k);
        writeBytes(dir + "in.csv", records(3000000));
        std::fflush(nullptr);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            convert(dir + "in.csv", dir + k.outputName, k.type);
            _exit(0);
        }
        // Killed once its working files hold a good part of the records.
        bool writing = false;
        for (int i = 0; i < 2000 && !writing; ++i) {
            usleep(5000);
            for (const std::string& e : entries(dir)) {
                if (e.rfind(TStagedOutput::kDirectoryPrefix, 0) != 0) continue;
                struct stat st;
                for (const std::string& f : k.files)
                    if (stat((dir + e + "/" + f).c_str(), &st) == 0 && st.st_size > 1000000) writing = true;
            }
        }
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(writing) << k.name << ": the run ended before it was killed";
        EXPECT_TRUE(WIFSIGNALED(status)) << k.name;
        EXPECT_EQ(bytesOf(dir, k), old) << k.name;
        std::vector<std::string> left = entries(dir);
        ASSERT_EQ(left.size(), expectedEntries(k).size() + 1) << k.name;
    }
}

// Names changed from the one given are replaced only when the user agrees: an extension
// added, a database's files; a name kept as given is the user's own choice.
TEST(StagedOutput, ExistingFilesUnderChangedNamesAreListed) {
    TScratchDirectory scratch("names");
    const std::string& dir = scratch.path;
    ASSERT_FALSE(dir.empty());
    for (const char* f : {"report.DBF", "DB1.RBF", "DB2.RBF", "kept.dbf", "sales.v2.db"}) writeBytes(dir + f, "x");
    struct Case {
        int16_t type;
        std::string given;
        std::vector<std::string> listed;
    } cases[] = {
        {fileDbase, dir + "report", {dir + "report.DBF"}},
        {fileDbase, dir + "report.txt", {dir + "report.DBF"}},
        {fileDbase, dir + "kept.dbf", {}},
        {fileDbase, dir + "new", {}},
        {fileParadox, dir + "sales.v2.db", {}},
        {fileRbase, dir + "DB:TWO", {dir + "DB1.RBF", dir + "DB2.RBF"}},
        {fileRbase, dir + "db.rbf", {dir + "DB1.RBF", dir + "DB2.RBF"}},
        {fileRbase, dir + "DB1.RBF", {dir + "DB2.RBF"}},
        {fileComma, dir + "report", {}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TTable> t = formatRegistry().makeTable(c.type, c.given.c_str(), TSide::output);
        ASSERT_TRUE(t);
        EXPECT_EQ(replacedUnnamed(*t, c.given), c.listed) << c.given;
    }
}

// The companion files go in before the main file: a commit stopped at the main file (here
// its place is a directory) leaves the old main file, and says which file failed.
TEST(StagedOutput, CompanionFilesAreCommittedBeforeTheMainFile) {
    TScratchDirectory scratch("order");
    const std::string& dir = scratch.path;
    ASSERT_FALSE(dir.empty());
    writeBytes(dir + "T.DBF", "old");
    TStagedOutput staged;
    ASSERT_EQ(staged.begin(dir + "T.DBF"), 0);
    ASSERT_TRUE(staged.staged());
    // The old main file's place becomes a directory that is not empty: no file is renamed over it.
    ASSERT_EQ(unlink((dir + "T.DBF").c_str()), 0);
    ASSERT_EQ(mkdir((dir + "T.DBF").c_str(), 0755), 0);
    writeBytes(dir + "T.DBF/keep", "x");
    writeBytes(staged.path(), "table");
    writeBytes(staged.path().substr(0, staged.path().size() - 3) + "DBT", "memo");
    writeBytes(staged.path().substr(0, staged.path().size() - 3) + "CPG", "cp");
    EXPECT_EQ(staged.commit(), -1);
    EXPECT_EQ(staged.errorFile(), dir + "T.DBF");
    EXPECT_EQ(staged.committed(), (std::vector<std::string>{dir + "T.CPG", dir + "T.DBT"}));
    EXPECT_EQ(readBytes(dir + "T.DBT"), "memo");
    EXPECT_EQ(entries(dir), (std::vector<std::string>{"T.CPG", "T.DBF", "T.DBT"})) << "no working files left";
}
