// A database as the screen's output: File Types lists it, the Name line's "FILE:TABLE"
// chooses the table, and the saved definition writes the same table from the command line.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/conversion_window.h"
#include "app_fixture.h"
#include "cli/cli_run.h"
#include "core/conversion.h"
#include "dialogs/display_line.h"
#include "support/screen_checks.h"
#include "tui/input_line.h"

namespace {

// A dBase III table: NAME "Ann" / "Bo", AMOUNT 12.50 / blank.
std::string amountsDbf() {
    std::string h(32, '\0');
    h[0] = 3, h[1] = 124, h[2] = 1, h[3] = 1;
    h[4] = 2;                                // records
    h[8] = char(32 + 2 * 32 + 1), h[9] = 0;  // header length
    h[10] = 1 + 10 + 6, h[11] = 0;           // record length
    auto field = [](const char* name, char type, int width, int decimals) {
        std::string f(32, '\0');
        f.replace(0, std::string(name).size(), name);
        f[11] = type, f[16] = char(width), f[17] = char(decimals);
        return f;
    };
    return h + field("NAME", 'C', 10, 0) + field("AMOUNT", 'N', 6, 2) + "\r" + " Ann        12.50" +
           " Bo              " + "\x1a";
}

class DatabaseOutput : public AppTest {
protected:
    // The rows of a table as the sqlite3 shell prints them ("|" between values).
    std::string rows(const std::string& db, const std::string& table) {
        TProcessTempDir scratch("database-output");
        TRun r = runCaught(scratch, "sqlite3 '" + db + "' 'SELECT * FROM \"" + table + "\"'");
        EXPECT_EQ(r.status, 0) << r.err;
        return r.out;
    }
};

TEST_F(DatabaseOutput, NameLineChoosesTheSqliteTableAndTheSavedDefinitionRunsTheSame) {
    if (std::system("command -v sqlite3 >/dev/null") != 0) GTEST_SKIP() << "sqlite3 missing";
    start();
    app->settings().modernOutput = true;
    app->defineInput = [](TConversion&, bool) { return true; };
    app->transferPollIntervalMs = 0;
    app->savingBoxMs = 0;
    writeFile("amounts.dbf", amountsDbf());
    screen.pushText(dir + "amounts.dbf");
    screen.pushKey(kbEnter);
    app->newConversion();
    ASSERT_NE(app->conversion(), nullptr);
    TConversionWindow* w = app->window();
    w->outputPath->setText(dir.substr(0, dir.size() - 1));
    w->outputName->setText("out.sqlite:Sales 2024");

    screen.pushText("SQLite");
    screen.pushKey(kbEnter);
    w->chooseOutputFormat();
    EXPECT_EQ(w->outputType->text(), "SQLite");

    screen.pushKey(kbEnter);  // the run's closing message
    app->go();
    const std::string expected = "Ann|12.5\nBo|\n";
    EXPECT_EQ(rows(dir + "out.sqlite", "Sales 2024"), expected);
    EXPECT_EQ(w->outputName->text(), "out.sqlite:Sales 2024") << "the Name line keeps the table";

    // Saved and run again from the command line, into a database that is not there yet.
    expectShown(screen, {" Save Definition As "});
    screen.pushText(dir + "amounts.kdf");
    screen.pushKey(kbEnter);
    app->saveAs();
    ASSERT_EQ(std::remove((dir + "out.sqlite").c_str()), 0);
    TProcessTempDir scratch("database-output");
    TRun r = runCaught(scratch, "'" + kKorvane + "' run '" + dir + "amounts.kdf'");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(rows(dir + "out.sqlite", "Sales 2024"), expected);

    // Loaded back on the screen, the Name line shows the table again.
    screen.pushKey(getAltCode('N'));
    screen.pushText(dir + "amounts.kdf");
    screen.pushKey(kbEnter);
    app->loadConversion();
    ASSERT_NE(app->conversion(), nullptr);
    EXPECT_EQ(app->window()->outputName->text(), "out.sqlite:Sales 2024");
    EXPECT_EQ(app->window()->outputType->text(), "SQLite");
}

}  // namespace
