// Message boxes: a text (lines split at "\n", centred after character 3) of one of
// four kinds, with one of four button sets; the answer is the button's command.
#pragma once

#include <string>

#include "tui/geometry.h"

enum : uint16_t {
    mfWarning = 0x0000,
    mfError = 0x0001,
    mfInformation = 0x0002,
    mfConfirmation = 0x0003,
    mfYesButton = 0x0100,
    mfNoButton = 0x0200,
    mfOKButton = 0x0400,
    mfCancelButton = 0x0800,
    mfYesNoCancel = mfYesButton | mfNoButton | mfCancelButton,
    mfOKCancel = mfOKButton | mfCancelButton,
};

class TDialog;

// Title of a kind: "Warning", "Error", "Information", "Confirm".
const char* messageBoxTitle(uint16_t options);
// Builds the box (40 by 9, centred) without running it; the caller owns it.
TDialog* makeMessageBox(const std::string& text, uint16_t options);
// Runs the box modally on the desktop.
uint16_t messageBox(const std::string& text, uint16_t options);
