// runModalEdit: how the dialogs that edit a set of values run; the values change only
// when the dialog is left with Save.
#pragma once

#include <cstdint>
#include <utility>

#include "dialogs/commands.h"
#include "tui/desktop.h"
#include "tui/program.h"

// Runs a Dialog made of args and the values on the desktop: its result() replaces the
// values on cmSave (1006); any other command leaves them as they were.
template <class Dialog, class Values, class... Args>
uint16_t runModalEdit(Values& values, Args&&... args) {
    Dialog d(std::forward<Args>(args)..., values);
    uint16_t r = TProgram::deskTop->execView(&d);
    if (r == cmSave) values = d.result();
    return r;
}
