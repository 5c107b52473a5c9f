// Command numbers and help contexts of the UI layer itself. Applications number
// their own commands from 1000 up; the layer's internal dialog commands sit below.
#pragma once

#include <cstdint>

enum : uint16_t {
    cmValid = 0,
    cmQuit = 1,
    cmError = 2,
    cmMenu = 3,
    cmClose = 4,
    cmZoom = 5,
    cmResize = 6,
    cmNext = 7,
    cmPrev = 8,
    cmHelp = 9,
    cmOK = 10,
    cmCancel = 11,
    cmYes = 12,
    cmNo = 13,
    cmDefault = 14,

    // Broadcasts.
    cmReceivedFocus = 50,
    cmReleasedFocus = 51,
    cmCommandSetChanged = 52,
    cmScrollBarChanged = 53,
    cmScrollBarClicked = 54,
    cmSelectWindowNum = 55,
    cmListItemSelected = 56,
    cmRecordHistory = 60,
    cmGrabDefault = 61,
    cmReleaseDefault = 62,

    // Sent by the screen backend when the terminal changed size.
    cmScreenChanged = 70,

    // Inside the standard dialogs. Kept below 1000 so they never meet an
    // application's own commands while such a dialog runs.
    cmFileOpen = 800,
    cmFileFocused = 801,
    cmFileDoubleClicked = 802,
    cmChangeDir = 803,
    cmRevert = 804,
    cmDirSelection = 805,
    cmColorSet = 806,
    cmNewColorGroup = 807,
    cmNewColorItem = 808,
    cmColorChanged = 809,
};

enum : uint16_t {
    hcNoContext = 0,
    hcDragging = 1,
};
