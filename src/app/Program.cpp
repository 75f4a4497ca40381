#include "app/Program.h"

#include "ui/Screens.h"
#include "update/UpdateGate.h"

namespace lz::app {

ui::ScreenDefinition defineScreen(Program& /*program*/, const ui::ScreenId& id) {
    if (id == ui::screens::UpdateGate) {
        return update::updateGateScreen();
    }
    return ui::ScreenDefinition{ui::catalogueLayout(id), {}};
}

int start(ui::Toolkit& toolkit) {
    toolkit.open(ui::screens::UpdateGate, ui::Wait::No);
    return toolkit.run();
}

}  // namespace lz::app
