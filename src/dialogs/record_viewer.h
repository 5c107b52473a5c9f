// The record viewer: pages through the input records (Browse Input) or through the
// records the conversion would write (Sample Output), one field per row.
#pragma once

#include <cstdint>
#include <vector>

#include "tui/dialog.h"

class TButton;
class TConversion;
class TFieldNamesList;
class TFieldValuesList;
class TStaticText;
class TTable;

class TRecordViewer : public TDialog {
public:
    enum Mode { browseInput = 0, sampleOutput = 1 };

    TRecordViewer(TConversion* conversion, int mode);
    void handleEvent(TEvent& event) override;
    // Reads the first record (the first that passes the filters in Sample Output); -1
    // when there is none. The runner shows "No records to view" then.
    int16_t readFirstRecord();
    // One record on or back; false (nothing moved) at the bottom or top of the file,
    // after the message saying so.
    bool step(bool forward);
    int recordNumber() const { return recordNumber_; }

    TFieldNamesList* names = nullptr;
    TFieldValuesList* values = nullptr;
    TButton* nextButton = nullptr;
    TButton* prevButton = nullptr;
    TStaticText* recordText = nullptr;

private:
    // Sample Output: converts what was read and keeps reading in the same direction while
    // the filters refuse it. False when reading failed before a record passed.
    bool convertUntilPassing(int16_t status, bool forward);
    int16_t read(bool forward);
    // The mouse held on Next or Prev: steps while it stays down.
    void autoRepeat(bool forward);
    void showRecordNumber();
    void refreshRows();

    TConversion* conversion_;
    int mode_;
    TTable* input_;
    TTable* shown_;
    int recordNumber_ = 1;
    std::vector<uint8_t> kept_;  // the shown record's bytes while a step reads on
};

// Builds the viewer, reads its first record and runs it on the desktop.
void runRecordViewer(TConversion* conversion, int mode);
