#pragma once

#include "platform/Random.h"
#include "progress/Progress.h"
#include "ui/Layout.h"

namespace lz::tools {

// Shown when the code word is typed into the main menu's box: a hint at what comes next.
ui::ScreenDefinition hiddenHintScreen();

// Shows the stored levels of both volumes and writes new ones.
ui::ScreenDefinition levelEditorScreen(progress::Levels& levels,
                                       const progress::ProgressStore& store,
                                       platform::Random& random);

// Leads back to a main menu that reads the progress files again.
ui::ScreenDefinition reloadScreen();

// Asks before setting both volumes' levels back to 0.
ui::ScreenDefinition resetConfirmScreen(const progress::ProgressStore& store);

}  // namespace lz::tools
