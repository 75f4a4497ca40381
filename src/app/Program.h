#pragma once

#include "app/Settings.h"
#include "bank/BankScreens.h"
#include "coursefolder/CourseFolder.h"
#include "platform/DriveFolder.h"
#include "platform/Launcher.h"
#include "platform/Random.h"
#include "platform/Web.h"
#include "progress/Progress.h"
#include "ui/Layout.h"
#include "ui/Toolkit.h"
#include "update/VersionCheck.h"

#include <set>

namespace lz::app {

// What the screens share for as long as the program runs: the settings, the services of
// the machine, and the values that screens hand on to each other.
struct Program {
    Program(Settings settings, platform::Web& web, platform::Launcher& launcher,
            platform::Random& random)
        : settings(std::move(settings)),
          drive(this->settings.dataFolder),
          courseFolders(this->settings.courseFolders),
          store(drive),
          web(web),
          launcher(launcher),
          random(random) {
        store.removeInterruptedSaves();
    }
    ~Program() { bank::saveCarriedAtEnd(bank, store); }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    const Settings settings;
    const platform::DriveFolder drive;
    const coursefolder::CourseFolders courseFolders;
    const progress::ProgressStore store;
    platform::Web& web;
    platform::Launcher& launcher;
    platform::Random& random;

    update::UpdateState update;
    progress::Levels levels;
    bank::BankState bank;
    // The faults of the course folders' files that the student has been told of: each once.
    std::set<QString> toldFaults;
};

// The definition of any of the program's screens, made afresh for each opening.
ui::ScreenDefinition defineScreen(Program& program, const ui::ScreenId& id);

// Opens the first screen and runs the event loop until the last screen closes.
int start(ui::Toolkit& toolkit);

}  // namespace lz::app
