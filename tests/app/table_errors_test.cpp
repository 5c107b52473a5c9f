// A table that cannot open, read or create its file says why once, in its own words, on
// both front ends: the command line on its standard error, the screen in its error box.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <string>
#include <vector>

#include "app/conversion_window.h"
#include "app_fixture.h"
#include "cli/cli_run.h"
#include "core/error_reporter.h"
#include "dialogs/display_line.h"
#include "support/screen_checks.h"
#include "tui/input_line.h"

namespace {

// Keeps every message handed to the application's reporter and passes it on, so that the
// screen shows it as it would.
class TPassingReporter : public TErrorReporter {
public:
    TPassingReporter() : previous_(errorReporter()) { setErrorReporter(this); }
    ~TPassingReporter() override { setErrorReporter(previous_); }
    void report(const char* text, int kind) override {
        messages.emplace_back(text);
        if (previous_) previous_->report(text, kind);
    }
    int count(const std::string& text) const {
        int n = 0;
        for (const std::string& m : messages) n += m == text ? 1 : 0;
        return n;
    }
    std::vector<std::string> messages;

private:
    TErrorReporter* previous_;
};

int occurrences(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// A dBase III header of one field of a type letter no dBase writes.
std::string unknownTypeDbf() {
    std::string h(32, '\0');
    h[0] = 3, h[8] = 32 + 32 + 1, h[10] = 6;
    std::string f(32, '\0');
    f.replace(0, 4, "RATE");
    f[11] = 'X', f[16] = 5;
    return h + f + "\r\x1a";
}

// A comma file of that many fields, named and with one record.
std::string wideCsv(int fields) {
    std::string names, values;
    for (int i = 0; i < fields; ++i) {
        names += (i ? ",f" : "f") + std::to_string(i);
        values += (i ? "," : "") + std::to_string(i);
    }
    return names + "\n" + values + "\n";
}

enum class TStep { open, read, create, write };

struct TFailure {
    const char* what;
    TStep step;  // what fails: opening the input, reading it, creating the output or writing it
    const char* input;
    std::string bytes;
    const char* output;
    const char* outputType;   // as File Types lists it (nullptr: the screen's default, comma)
    const char* options;      // the command line's, beside the names
    std::string message;      // "$IN": the input's path
    std::string detail = {};  // said after the message, when the table knows one
    int limitKiB = 0;         // the size files may grow to (0: no limit)
};

// Many short records, so that an output outgrows a small limit.
std::string manyRecords() {
    std::string s = "name,amount\n";
    for (int i = 0; i < 20000; ++i) s += "name" + std::to_string(i) + "," + std::to_string(i) + "\n";
    return s;
}

// Files grow to at most that many KiB while it lives (0: as they may); a write past it
// fails as on a full disk instead of ending the process.
class TFileSizeLimit {
public:
    explicit TFileSizeLimit(int kib) {
        getrlimit(RLIMIT_FSIZE, &before_);
        if (kib <= 0) return;
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = before_;
        limit.rlim_cur = rlim_t(kib) * 1024;
        setrlimit(RLIMIT_FSIZE, &limit);
        set_ = true;
    }
    ~TFileSizeLimit() {
        if (!set_) return;
        setrlimit(RLIMIT_FSIZE, &before_);
        std::signal(SIGXFSZ, previous_);
    }

private:
    rlimit before_{};
    void (*previous_)(int) = SIG_DFL;
    bool set_ = false;
};

std::vector<TFailure> failures() {
    return {
        {"a dBase input of an unknown field type", TStep::open, "rate.dbf", unknownTypeDbf(), "out.csv", nullptr, "",
         "$IN: field RATE has the dBase type \"X\", which cannot be read"},
        {"a Paradox input the engine refuses", TStep::open, "junk.db", std::string(4000, '\x01'), "out.csv", nullptr,
         "", "ERROR: Paradox Engine reports error #4"},
        {"a comma record longer than the window", TStep::read, "long.csv",
         "a,b\n" + std::string(1100000, 'x') + "\nc,d\n", "out.csv", nullptr, "",
         "Size of record exceeds buffer length: the record starting at byte 5 of $IN has no record delimiter "
         "within 1,048,576 bytes"},
        {"more fields than a Paradox table holds", TStep::create, "wide.csv", wideCsv(256), "out.db", "Paradox", "",
         "256 fields are in use; a Paradox table holds at most 255"},
        {"more fields than a dBase table holds", TStep::create, "wider.csv", wideCsv(2100), "out.dbf", "dBase III, IV",
         "", "2100 fields are in use; a dBase table holds at most 2,046"},
        {"an R:BASE output that names no database", TStep::create, "small.csv", "a,b\n1,2\n", "2.rbf", "R:BASE",
         "--to rbase", "Invalid Filename"},
        // Written in order after blocks converted on other threads, as a large input is.
        {"a Btrieve output the disk has no room for", TStep::write, "many.csv", manyRecords(), "out.DAT", "Btrieve",
         "--to btrieve --threads 2 --block-bytes 20000", "ERROR: Btrieve reports error #2",
         "The Btrieve file could not be written.", 64},
    };
}

std::string expanded(std::string text, const std::string& input) {
    const size_t at = text.find("$IN");
    if (at != std::string::npos) text.replace(at, 3, input);
    return text;
}

class TableErrors : public AppTest {};

TEST_F(TableErrors, TheCommandLineSaysEachOnceOnStandardError) {
    TProcessTempDir scratch("table-errors");
    for (const TFailure& f : failures()) {
        SCOPED_TRACE(f.what);
        writeFile(f.input, f.bytes);
        const std::string limit = f.limitKiB ? "ulimit -f " + std::to_string(f.limitKiB) + "; " : "";
        TRun r = runCaught(scratch, limit + "'" + kKorvane + "' convert '" + dir + f.input + "' '" + dir + f.output +
                                        "' --replace " + f.options);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_EQ(occurrences(r.err, "korvane: " + expanded(f.message, dir + f.input) + "\n"), 1) << r.err;
        if (!f.detail.empty()) {
            EXPECT_EQ(occurrences(r.err, "korvane: " + f.detail + "\n"), 1) << r.err;
        }
        // The table's words stand for the failure: no "check the path" after them.
        EXPECT_EQ(r.err.find("Unable to open output file"), std::string::npos) << r.err;
    }
}

TEST_F(TableErrors, TheScreenSaysEachOnceInItsErrorBox) {
    start();
    app->defineInput = [](TConversion&, bool) { return true; };
    // The run looks for a key once, at its first record (idle below): never between the
    // keys the script gives the boxes.
    app->transferPollIntervalMs = 1000000;
    for (const TFailure& f : failures()) {
        SCOPED_TRACE(f.what);
        writeFile(f.input, f.bytes);
        const std::string message = expanded(f.message, dir + f.input);
        TPassingReporter said;
        screen.pushText(dir + f.input);
        screen.pushKey(kbEnter);
        if (f.step == TStep::open) {
            expectShown(screen, {" Error "});
            screen.pushKey(kbEnter);
            expectShown(screen, {"Unable to open"});
            screen.pushKey(kbEnter);
            expectShown(screen, {" Select Input File "});
            screen.pushKey(kbEsc);
            app->newConversion();
            EXPECT_EQ(said.count(message), 1) << said.messages.size();
            EXPECT_EQ(screen.pending(), 0u);
            continue;
        }
        app->newConversion();
        ASSERT_NE(app->window(), nullptr);
        TConversionWindow* w = app->window();
        w->outputPath->setText(dir.substr(0, dir.size() - 1));
        w->outputName->setText(f.output);
        if (f.outputType) {
            // The list finds a name by the letters typed ("R" for R:BASE, "dBase III" for dBase III, IV).
            const std::string typed(f.outputType);
            screen.pushText(typed.substr(0, typed.find_first_of(":,")));
            screen.pushKey(kbEnter);
            w->chooseOutputFormat();
            EXPECT_EQ(w->outputType->text(), f.outputType);
        }
        // The table's words come first, then (for a run that started) its closing message,
        // and the run's own words of a failed write.
        for (int i = 0; i < 4; ++i) screen.pushIdle();
        expectShown(screen, {" Error "});
        screen.pushKey(kbEnter);
        if (!f.detail.empty()) screen.pushKey(kbEnter);
        if (f.step == TStep::read || f.step == TStep::write) {
            expectShown(screen, {"Partial Transfer Complete"});
            screen.pushKey(kbEnter);
        }
        if (f.step == TStep::write) {
            expectShown(screen, {"Error writing"});
            screen.pushKey(kbEnter);
        }
        {
            TFileSizeLimit limit(f.limitKiB);
            app->go();
        }
        EXPECT_EQ(said.count(message), 1) << said.messages.size();
        if (!f.detail.empty()) {
            EXPECT_EQ(said.count(f.detail), 1);
        }
        EXPECT_FALSE(screen.contains("Unable to open output file."));
        EXPECT_EQ(screen.pending(), 0u);
        app->closeConversion();
    }
}

}  // namespace
