#pragma once

#include "platform/Launcher.h"
#include "platform/Web.h"
#include "ui/Layout.h"
#include "update/VersionCheck.h"

namespace lz::ui {
class Screen;
}

namespace lz::update {

// The check of the update page that the first screen and the main menu make as they open:
// while it waits, the program takes no input and no timer ticks, its windows keep painting
// and the pointer shows it busy.
void checkForUpdate(ui::Screen& self, UpdateState& state, platform::Web& web,
                    const QString& address);

// The first screen: downloads the update page, says whether the program is up to date or
// the page could not be read, or hands over to the update notice at once.
ui::ScreenDefinition updateGateScreen(UpdateState& state, platform::Web& web,
                                      const QString& address);

// Both versions, and the way to the update or on to the main menu.
ui::ScreenDefinition updateNoticeScreen(const UpdateState& state);

// Both versions, the update notes and the download address, opened in the browser.
ui::ScreenDefinition updateContentScreen(const UpdateState& state, platform::Launcher& launcher);

}  // namespace lz::update
