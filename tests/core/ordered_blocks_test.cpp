// Outputs that take their records one by one (databases, tables of pages, memo files),
// converted in blocks on several threads and written here in order: the same files,
// counts, problems and values counted as changed as one thread gives, also when a filter
// drops records, a record is damaged, the run is cancelled or a write fails.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/conversion.h"
#include "core/table.h"
#include "core/transfer.h"
#include "drivers/registry.h"
#include "format_codes.h"
#include "support/fault_injection.h"
#include "support/test_support.h"

namespace {

TProcessTempDir scratch("ordered-blocks");

class TObserver : public TTransferObserver {
public:
    void showCounts(int32_t read, int32_t) override {
        if (read > 0) ++shown;
    }
    bool cancelRequested() override { return cancelAfter >= 0 && shown >= cancelAfter; }
    // Said only by a run in blocks: the run did not fall back to one thread.
    void showBytesRead(int64_t) override { ++blocks; }
    int cancelAfter = -1;
    int shown = 0;
    int blocks = 0;
};

struct TOutput {
    const char* what;
    int16_t type;
    const char* name;
};

const TOutput kOutputs[] = {
    {"SQLite", fileSqlite, "out.sqlite"}, {"Paradox", fileParadox, "out.db"},  {"R:BASE", fileRbase, "out.rb"},
    {"Btrieve", fileBtrieve, "out.btr"},  {"WordPerfect", fileWp51, "out.wp"}, {".DBF with memo", fileDbase, "out.dbf"},
};

// What a run gave, as text to compare, and the bytes of every file it wrote.
struct TRunOutcome {
    std::string summary;
    std::vector<std::string> files;
};

std::string summaryOf(const TTransferResult& r) {
    std::string s = "end " + std::to_string(int(r.end)) + " read " + std::to_string(r.recordsRead) + " written " +
                    std::to_string(r.recordsWritten) + " past " + std::to_string(r.recordsWithValuesPastFields) + "@" +
                    std::to_string(r.firstRecordWithValuesPastFields);
    for (const TTransferProblem& p : r.problems)
        s += " problem " + std::to_string(int(p.kind)) + "@" + std::to_string(p.record) + " " + p.reason;
    for (const TTransferProblem& p : r.problems)
        for (const std::string& m : p.messages) s += " says " + m;
    for (const TFieldLoss& l : r.losses) {
        s += " loss " + l.field;
        for (int32_t n : l.loss.count) s += " " + std::to_string(n);
    }
    return s;
}

// The run's summary and every message said, the output's folder named DIR.
std::string runOnce(const std::string& in, const TOutput& out, const std::string& dir, int threads, TObserver& ui,
                    int64_t recordCount, std::vector<std::string>* names, int64_t firstRecord = 0,
                    int64_t blockBytes = 700) {
    TConversion c(formatRegistry());
    c.setOutputMode(TOutputMode::modern());
    c.setInputType(fileComma);
    c.setInputFileName(in.c_str());
    c.createInputTable();
    c.openInput();
    c.inputTable()->loadFieldsFromFile();
    c.setOutputType(out.type);
    c.setOutputFileName((dir + "/" + out.name).c_str());
    c.createOutputTable();
    c.buildOutputFields();
    c.outputTable()->field(0)->setFilterText("1-5");  // drops the ids from 6 on (as text)
    // Room past a .DBF's character field: the notes go to a memo file.
    if (out.type == fileDbase) c.outputTable()->field(3)->setLength(400, 0);
    TTransferOptions options;
    options.threads = threads;
    options.blockBytes = blockBytes;
    options.recordCount = recordCount;
    options.firstRecord = firstRecord;
    TCaptureReporter said;
    std::string s = summaryOf(runTransfer(c, ui, nullptr, options)) + "\n" + said.all();
    if (names) *names = c.outputTable()->outputFileNames();
    for (size_t at; (at = s.find(dir)) != std::string::npos;) s.replace(at, dir.size(), "DIR");
    return s;
}

TRunOutcome run(const std::string& in, const TOutput& out, int threads, TObserver& ui, int64_t recordCount = -1,
                int64_t firstRecord = 0, int64_t blockBytes = 700) {
    const std::string dir = scratch.path(std::string(out.name) + "-" + std::to_string(threads));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::vector<std::string> names;
    TRunOutcome o;
    o.summary = runOnce(in, out, dir, threads, ui, recordCount, &names, firstRecord, blockBytes);
    for (const std::string& n : names) o.files.push_back(readBytes(n));
    return o;
}

// Comma text of amounts, some past the filter; quoted values with line ends and texts long
// enough for a memo; every 41st record holds a value past the fields.
std::string orders(int records) {
    std::string s = "id,name,amount,note\n";
    for (int i = 0; i < records; ++i) {
        const int amount = (i * 7919) % 12000 - 1000;
        std::string note = i % 13 == 0 ? "\"two\nlines, " + std::to_string(i) + "\"" : "note " + std::to_string(i % 9);
        if (i % 17 == 3) note = std::string(size_t(300 + i % 50), char('a' + i % 26));
        s += std::to_string(i) + ",name " + std::to_string(i % 100) + "," + std::to_string(amount) + ".5," + note +
             (i % 41 == 5 ? ",extra" : "") + "\n";
    }
    return s;
}

}  // namespace

TEST(OrderedBlocks, EveryOutputTakesWhatOneThreadWrites) {
    const std::string clean = scratch.path("orders.csv"), damaged = scratch.path("damaged.csv");
    writeBytes(clean, orders(900));
    // A record longer than the reader's window in the middle ends the run there.
    std::string text = orders(300);
    text += "300,x," + std::string((1 << 20) + 10, '7') + ",y\n";
    writeBytes(damaged, text + orders(200).substr(20));
    for (const TOutput& out : kOutputs) {
        for (const std::string& in : {clean, damaged}) {
            SCOPED_TRACE(std::string(out.what) + " from " + in);
            TObserver ui;
            const TRunOutcome one = run(in, out, 1, ui);
            ASSERT_FALSE(one.files.empty());
            // A database keeps nothing of a run that did not end whole.
            if (in == clean) {
                ASSERT_FALSE(one.files[0].empty()) << one.summary;
            }
            if (out.type == fileDbase) {
                EXPECT_EQ(one.files.size(), 2u) << "no memo file";
            }
            for (int threads : {2, 3, 8}) {
                TObserver each;
                const TRunOutcome got = run(in, out, threads, each);
                EXPECT_EQ(got.summary, one.summary) << threads << " threads";
                EXPECT_GT(each.blocks, 1) << threads << " threads";
                ASSERT_EQ(got.files.size(), one.files.size()) << threads << " threads";
                for (size_t f = 0; f < one.files.size(); ++f)
                    EXPECT_TRUE(got.files[f] == one.files[f]) << threads << " threads, file " << f;
            }
        }
    }
}

// A range of a text input's records, found as its blocks are joined: the same records,
// numbers and counts as one thread's, at either end of the input and past it, and where
// the records passed over hold a damaged one.
TEST(OrderedBlocks, ARangeOfTextRecordsIsWhatOneThreadConverts) {
    const std::string clean = scratch.path("range.csv"), damaged = scratch.path("range-damaged.csv");
    writeBytes(clean, orders(900));
    writeBytes(damaged, orders(300) + "300,x," + std::string((1 << 20) + 10, '7') + ",y\n" + orders(200).substr(20));
    struct TRange {
        int64_t first, count;
    };
    const TRange ranges[] = {{0, 1}, {36, 200}, {0, 450}, {890, 100}, {899, 1}, {950, 5}, {500, -1}, {320, 10}};
    const TOutput outputs[] = {{"tab", fileTab, "range.tsv"}, kOutputs[0], kOutputs[5]};
    for (const TOutput& out : outputs)
        for (const std::string& in : {clean, damaged})
            for (const TRange& range : ranges) {
                SCOPED_TRACE(std::string(out.what) + " from " + in + ", records " + std::to_string(range.first) + ":" +
                             std::to_string(range.count));
                TObserver ui;
                const TRunOutcome one = run(in, out, 1, ui, range.count, range.first);
                for (int threads : {2, 8}) {
                    TObserver each;
                    const TRunOutcome got = run(in, out, threads, each, range.count, range.first);
                    EXPECT_EQ(got.summary, one.summary) << threads << " threads";
                    if (range.first < 300) {
                        EXPECT_GT(each.blocks, 0) << threads << " threads";
                    }
                    ASSERT_EQ(got.files.size(), one.files.size()) << threads << " threads";
                    for (size_t f = 0; f < one.files.size(); ++f)
                        EXPECT_TRUE(got.files[f] == one.files[f]) << threads << " threads, file " << f;
                }
            }
}

// A cancel keeps what was written: the first records, with the counts and the values
// counted as changed of a run of only that many on one thread. It comes between small
// blocks, or inside a large one an output takes slowly.
TEST(OrderedBlocks, ACancelledRunKeepsTheRecordsItCounted) {
    const std::string few = scratch.path("cancel.csv"), many = scratch.path("cancel-many.csv");
    writeBytes(few, orders(3000));
    writeBytes(many, orders(60000));
    struct TCancel {
        std::string in;
        int records;
        int64_t blockBytes;  // 0: the run's own (1 MiB)
    };
    for (const TCancel& c : {TCancel{few, 3000, 700}, TCancel{many, 60000, 0}})
        for (const TOutput& out : {kOutputs[1], kOutputs[5]}) {
            SCOPED_TRACE(std::string(out.what) + ", " + std::to_string(c.records) + " records");
            TObserver ui;
            ui.cancelAfter = 3;
            const TRunOutcome cut = run(c.in, out, 8, ui, -1, 0, c.blockBytes);
            ASSERT_EQ(cut.summary.rfind("end 1 ", 0), 0u) << cut.summary;
            const int read = std::stoi(cut.summary.substr(cut.summary.find("read ") + 5));
            EXPECT_GT(read, 0);
            EXPECT_LT(read, c.records);
            // A block of 1 MiB holds some 25,000 of these records: the counts shown inside it came first.
            if (c.blockBytes == 0) {
                EXPECT_LT(read, 10000);
            }
            TObserver all;
            const TRunOutcome same = run(c.in, out, 1, all, read, 0, c.blockBytes);
            EXPECT_EQ(cut.summary.substr(6), same.summary.substr(6));
            for (size_t f = 0; f < same.files.size(); ++f) EXPECT_TRUE(cut.files[f] == same.files[f]) << "file " << f;
        }
}

// A write that fails part way (a file-size limit) ends the run at the same record, with
// the same counts, on any number of threads.
TEST(OrderedBlocks, AFailedWriteEndsTheRunWhereOneThreadDoes) {
    const std::string in = scratch.path("fail.csv");
    writeBytes(in, orders(4000));
    for (const TOutput& out : {kOutputs[0], kOutputs[1], kOutputs[2], kOutputs[5]}) {
        SCOPED_TRACE(out.what);
        std::string first;
        for (int threads : {1, 2, 8}) {
            const std::string dir = scratch.path(std::string("fail-") + out.name + std::to_string(threads));
            std::filesystem::create_directories(dir);
            const std::string answer = dir + "/answer";
            const int status = runWithFileSizeLimit(60000, [&] {
                TObserver ui;
                const std::string s = runOnce(in, out, dir, threads, ui, -1, nullptr);
                FILE* f = std::fopen(answer.c_str(), "w");
                if (!f) return 9;
                std::fputs(s.c_str(), f);
                std::fclose(f);
                return 0;
            });
            ASSERT_EQ(status, 0);
            const std::string got = readBytes(answer);
            EXPECT_EQ(got.rfind("end 3 ", 0), 0u) << got;
            if (threads == 1)
                first = got;
            else
                EXPECT_EQ(got, first) << threads << " threads";
        }
    }
}
