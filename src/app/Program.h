#pragma once

#include "platform/DriveFolder.h"
#include "progress/Progress.h"
#include "ui/Layout.h"
#include "ui/Toolkit.h"

namespace lz::app {

// What the screens share for as long as the program runs: its services and the values
// that screens hand on to each other.
struct Program {
    explicit Program(const platform::DriveFolder& drive) : store(drive) {}

    progress::ProgressStore store;
};

// The definition of any of the program's screens, made afresh for each opening.
ui::ScreenDefinition defineScreen(Program& program, const ui::ScreenId& id);

// Opens the first screen and runs the event loop until the last screen closes.
int start(ui::Toolkit& toolkit);

}  // namespace lz::app
