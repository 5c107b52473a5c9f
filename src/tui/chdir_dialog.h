// The change-directory dialog: a directory name line with its history and the
// subdirectories of the directory shown; Ok makes the named directory current.
#pragma once

#include <string>

#include "tui/dialog.h"

class TInputLine;
class TListBox;

class TChDirDialog : public TDialog {
public:
    TChDirDialog(uint16_t options, uint16_t historyId);
    void handleEvent(TEvent& event) override;
    bool valid(uint16_t command) override;
    void showDirectory(const std::string& dir);
    const std::string& directory() const { return directory_; }

    TInputLine* dirInput = nullptr;
    TListBox* dirList = nullptr;

private:
    uint16_t historyId_;
    std::string directory_;
    std::string original_;
};
