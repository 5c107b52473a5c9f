// The Defaults dialog: the preferences the configuration file keeps — output path and
// file type, definitions path, default delimiters and the Btrieve page size.
#pragma once

#include <cstdint>

#include "core/settings.h"
#include "tui/dialog.h"

class TCheckBoxes;
class TInputLine;

class TDefaultsDialog : public TDialog {
public:
    static constexpr int kMinPageSize = 512, kMaxPageSize = 4096;

    explicit TDefaultsDialog(const TSettings& settings);
    void handleEvent(TEvent& event) override;
    // The settings as the dialog last accepted them (the ones given until then).
    const TSettings& result() const { return result_; }

    TInputLine* outputPathLine = nullptr;
    TInputLine* outputTypeLine = nullptr;
    TInputLine* definitionsPathLine = nullptr;
    TInputLine* fieldDelimitersLine = nullptr;
    TInputLine* recordDelimitersLine = nullptr;
    TInputLine* pageSizeLine = nullptr;
    // Ours, kept outside the configuration file's 234 bytes.
    TCheckBoxes* modernBox = nullptr;

private:
    // Reads every line into a copy of the settings; false (nothing kept) when a
    // delimiter text or the page size is not valid.
    bool accept();
    TSettings result_;
};

// Runs the dialog modally on the desktop: cmSave (1006) with the settings changed as
// entered, or cmCancel with them unchanged. Writing the file is the caller's.
uint16_t runDefaults(TSettings& settings);
