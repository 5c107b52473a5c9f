// TConvertApp, the running Korvane: menus and status line, the settings and palette
// files in the program directory, context help, the desktop gadgets, and the
// application-wide error reporter with its "Error" box.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/error_reporter.h"
#include "core/settings.h"
#include "tui/program.h"

class TConversion;
struct TOutputSettings;
class TConversionWindow;
class TDialog;
class TTable;
class TTimeView;
class TFreeMemoryView;

class TConvertApp : public TApplication, public TErrorReporter {
public:
    // programDir ends in "/" (one is added when missing). Construction reads or writes
    // the palette, configuration and help files and shows the About box.
    TConvertApp(TScreenBackend& backend, std::string programDir);
    ~TConvertApp() override;

    void handleEvent(TEvent& event) override;
    void getEvent(TEvent& event) override;
    void idle() override;
    void screenChanged() override;
    // The Error box; kind 0 is the only kind.
    void report(const char* text, int kind) override;

    // Commands.
    void about();
    void colors();
    void changeDir();
    void dosShell();
    void save();
    void saveAs();
    void newConversion();
    void loadConversion();
    void closeConversion();
    void chooseInput();
    void editFormat();
    void options();
    // Our own: the Output Settings dialog on the open conversion.
    void outputSettings();
    void go();
    // Saves the open conversion, asking for a name when it has none or when asked to.
    // 0 when written; -1 when nothing was written (cancelled, refused or failed).
    int saveConversion(bool askName);
    void showHelp(uint16_t helpCtx);
    // The file dialog of a mode: 1 "Select Input File", 3 "Save Definition",
    // 4 "Save Definition As", 5 "Load Definition". 0 with the chosen full name, 11
    // (cancel) when none was chosen (chosen then holds the last name tried).
    int chooseFile(int mode, const std::string& initialName, std::string& chosen);
    // Writes the settings to the configuration file, telling the user when it cannot.
    int writeSettings();

    const std::string& programDirectory() const { return programDir_; }
    TSettings& settings() { return settings_; }
    TTimeView* timeView() const { return timeView_; }
    TFreeMemoryView* freeMemoryView() const { return freeMemoryView_; }
    TConversion* conversion() const { return conversion_.get(); }
    TConversionWindow* window() const { return window_.get(); }
    int32_t recordsRead() const { return recordsRead_; }
    int32_t recordsWritten() const { return recordsWritten_; }

    // The dialogs other parts supply, replaceable for tests; each true when accepted.
    // The layout editor gets whether it may offer Cancel.
    std::function<bool(TConversion& conversion, bool withCancel)> defineInput;
    std::function<bool(TTable& output, int index)> editField;
    std::function<bool(TTable& table)> chooseDelimiters;
    std::function<bool(TSettings& settings)> editDefaults;
    std::function<bool(TOutputSettings& settings)> editOutputSettings;
    // Set on the Data Transfer dialog of each run (tests make it poll every record).
    int transferPollIntervalMs = 20;
    // Milliseconds the "Saving Definition" box stays up.
    int savingBoxMs = 500;
    // The clock and the memory figure are refreshed at least this often while events
    // keep coming (and whenever the application is idle).
    int gadgetRefreshMs = 250;

    // Runs the command interpreter for the DOS Shell; replaceable for tests.
    std::function<int(const std::string& interpreter)> runInterpreter;
    // The interpreter: COMSPEC, else SHELL, else /bin/sh.
    static std::string commandInterpreter();

protected:
    // The conversion and its window, for the commands that arrive with the Conversion
    // Definition window.
    std::unique_ptr<TConversion> conversion_;
    // The desktop shows the window without owning it; declared after the conversion, so that
    // it leaves the desktop and goes before the conversion it shows.
    std::unique_ptr<TConversionWindow> window_;
    char loadName_[80] = {};
    int32_t recordsRead_ = 0, recordsWritten_ = 0;
    char selectedTable_[80] = {};

private:
    void loadPalette();
    void readSettings();
    void readConfiguration();
    void writeHelpFileIfMissing();
    void placeGadgets();
    void updateGadgets();
    uint16_t execDialog(TDialog* d);
    void installDialogs();
    // A new empty conversion and its window on the desktop (the old ones destroyed).
    void openEmptyConversion();
    // "Save changes to Definition?": false when the user cancelled.
    bool offerSave();
    // The steps of New after the empty conversion exists; false when New was given up.
    bool defineNewInput();

    std::string programDir_;
    TSettings settings_;
    TTimeView* timeView_ = nullptr;
    TFreeMemoryView* freeMemoryView_ = nullptr;
    bool helpShowing_ = false;
    bool lowMemoryShowing_ = false;
    std::chrono::steady_clock::time_point gadgetsUpdated_{};
};
