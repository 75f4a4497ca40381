#pragma once

#include "ui/Layout.h"

namespace lz::update {

// The first screen: it checks for a newer version and leads on to the main menu.
ui::ScreenDefinition updateGateScreen();

}  // namespace lz::update
