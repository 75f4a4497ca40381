/*
 * Builds the definition of the first screen: the catalogue layout with an empty label and one
 * button, whose click opens the main menu and closes this screen.
 */
#include "update/UpdateGate.h"

#include "ui/Screens.h"
#include "ui/Toolkit.h"

namespace lz::update {

using ui::ControlKind;
using ui::Event;

ui::ScreenDefinition updateGateScreen() {
    ui::ScreenDefinition screen{ui::catalogueLayout(ui::screens::UpdateGate), {}};
    screen.layout.controls = {
        {QStringLiteral("标签1"), ControlKind::Label, {0, 40, 384, 56}, QString()},
        {QStringLiteral("按钮1"),
         ControlKind::Button,
         {131, 168, 112, 48},
         QStringLiteral("进入主软件")},
    };
    // The main menu is opened without waiting for it, so close() runs straight after.
    screen.on(QStringLiteral("按钮1"), Event::Clicked, [](ui::Screen& self) {
        self.toolkit().open(ui::screens::MainMenu, ui::Wait::No);
        self.close();
    });
    return screen;
}

}  // namespace lz::update
