// The Output Settings dialog: the settings a definition keeps beside its classic layout —
// names row, ISO dates, numbers as held, blanks as empty, and the two code pages.
#pragma once

#include <string>
#include <vector>

#include "core/output_mode.h"
#include "tui/dialog.h"

class TCheckBoxes;
class TTypeAheadList;

// What the dialog edits, as TConversion holds it: the code pages "" (as declared), "raw"
// (bytes as they are) or a code page name.
struct TOutputSettings {
    TOutputMode mode;
    std::string inputCodePage;
    std::string outputCodePage;
    // Shown only: the code page the input file declares ("" none), beside "as declared".
    std::string declaredInputCodePage = {};
    bool operator==(const TOutputSettings&) const = default;
};

class TOutputSettingsDialog : public TDialog {
public:
    // The first two rows of both code page lists.
    static constexpr const char* kAsDeclared = "as declared";
    static constexpr const char* kBytesAsTheyAre = "bytes as they are";
    // The check boxes' bits.
    enum : uint16_t { boxNamesRow = 1, boxIsoDates = 2, boxSourceNumbers = 4, boxEmptyBlanks = 8 };

    explicit TOutputSettingsDialog(const TOutputSettings& settings);
    // The settings as shown now. What the user left as it was keeps its stored form, so
    // a definition opened and confirmed unchanged is saved as it came.
    TOutputSettings result() const;

    TCheckBoxes* boxes = nullptr;
    TTypeAheadList* inputList = nullptr;
    TTypeAheadList* outputList = nullptr;

private:
    TOutputSettings initial_;
    int initialInputRow_ = 0, initialOutputRow_ = 0;
    std::vector<std::string> inputRows_, outputRows_;
};

// Runs the dialog on the desktop: cmOK with the settings as the user left them, or
// cmCancel with them unchanged.
uint16_t runOutputSettings(TOutputSettings& settings);
