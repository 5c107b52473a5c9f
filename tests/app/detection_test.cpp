// The screen's File New and the command line's detect take the same inputs for the same
// format: one table of file names and contents through both.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "app_fixture.h"
#include "cli/cli_run.h"
#include "core/conversion.h"
#include "core/table.h"
#include "drivers/registry.h"
#include "format_codes.h"
#include "support/screen_checks.h"
#include "types/field_types.h"

namespace {

// A WordPerfect 5.1 merge document: its 16-byte prefix, then one field and one record.
std::string wordPerfectMerge() {
    std::string b = {'\xFF', 'W', 'P', 'C', 16, 0, 0, 0, 1, 10, 0, 1, 0, 0, 0, 0};
    b += "ada\xDE\x31\x04\n\xDE\x34\x06";
    b.resize(64, ' ');
    return b;
}

class DetectionTest : public AppTest {
protected:
    // A one-field dBase table written by the driver, under the given name.
    std::string dbaseBytes() {
        std::unique_ptr<TTable> t = formatRegistry().makeTable(fileDbase, (dir + "made.dbf").c_str(), TSide::output);
        EXPECT_EQ(t->addField("NAME", ftStrPadded, 8, 0, nullptr), 0);
        EXPECT_EQ(t->create(), 0);
        std::memcpy(t->field(0)->data(), "ada     ", 8);
        EXPECT_EQ(t->writeRecord(), 0);
        EXPECT_EQ(t->close(), 0);
        return readFile("made.dbf");
    }

    // What the screen's File New took the file for: its list name, "ask" when it asked
    // for the type (and was cancelled), "unreadable" when it could not read the file.
    // (Its file dialog takes only names of files that exist.)
    std::string screenTakes(const std::string& path) {
        app.reset();
        start();
        app->defineInput = [](TConversion&, bool) { return true; };
        app->chooseDelimiters = [](TTable&) { return true; };
        // Runs only if File New waits for an answer; a run that needs none leaves it to
        // the next application's About box, where it finds nothing to answer.
        struct Seen {
            bool asked = false, unreadable = false;
        };
        auto seen = std::make_shared<Seen>();
        screen.pushText(path);
        screen.pushKey(kbEnter);
        screen.pushAction([this, seen] {
            seen->asked = screen.contains("File Types");
            seen->unreadable = screen.contains("Unable to Open File");
            if (seen->asked || seen->unreadable) screen.pushKey(kbEsc);
        });
        app->newConversion();
        if (seen->asked) return "ask";
        if (seen->unreadable) return "unreadable";
        TConversion* c = app->conversion();
        if (!c || !c->inputTable()) return "nothing";
        const char* name = formatRegistry().fileTypeName(c->inputType());
        return name ? name : "unknown";
    }

    // What korvane detect says, in the same words.
    std::string commandLineTakes(const std::string& path) {
        TProcessTempDir scratch("detection");
        TRun r = runCaught(scratch, "'" + kKorvane + "' detect '" + path + "'");
        if (r.status == 1) return "unreadable";
        if (r.out.rfind("Not recognized", 0) == 0) return "ask";
        size_t paren = r.out.find(" (0x");
        return paren == std::string::npos ? r.out : r.out.substr(0, paren);
    }
};

TEST_F(DetectionTest, BothFrontEndsTakeEachInputForTheSameFormat) {
    const std::string dbf = dbaseBytes();
    struct Case {
        const char* name;
        std::string bytes;
        const char* expected;  // a list name, "ask" or "unreadable"
    } cases[] = {
        {"in.csv", "a,b\r\n1,2\r\n", "ASCII Comma Delimited"},
        {"IN.TSV", "a\tb\r\n1\t2\r\n", "ASCII Tab Delimited"},
        {"in.tab", "a\tb\r\n", "ASCII Tab Delimited"},
        {"empty.csv", "", "ASCII Comma Delimited"},
        {"sales.2024.dbf", dbf, "dBase III, IV"},
        {"merge.csv", wordPerfectMerge(), "WordPerfect 5.1 Merge"},  // bytes outrank a name
        {"merge", wordPerfectMerge(), "WordPerfect 5.1 Merge"},
        {"table.dbf", "not a table header", "ask"},  // a .DBF only by its header
        {"data.csv.txt", "a,b\r\n", "ask"},          // the last "." decides
        {"notes", "plain text\r\n", "ask"},
        {"dbf", dbf, "ask"},  // a table of no name to say so is asked for
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(c.name, c.bytes);
        EXPECT_EQ(commandLineTakes(dir + c.name), c.expected);
        EXPECT_EQ(screenTakes(dir + c.name), c.expected);
    }
}

}  // namespace
