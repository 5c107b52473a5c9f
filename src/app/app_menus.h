// The menu bar, the status line and the colour groups of the application, as the user
// sees them.
#pragma once

#include <vector>

#include "tui/color_dialog.h"
#include "tui/menu.h"
#include "tui/status_line.h"

TMenu makeAppMenu();
std::vector<TStatusDef> makeAppStatusDefs();
std::vector<TColorGroup> makeAppColorGroups();
