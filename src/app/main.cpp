#include "app/Program.h"
#include "app/Settings.h"
#include "ui/qt/QtBackend.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        std::fputs(
            "lunzhou: no graphical display found (DISPLAY is not set); "
            "start it on a desktop, or without one as: xvfb-run -a lunzhou\n",
            stderr);
        return 1;
    }
    QApplication application(argc, argv);
    const lz::app::Settings settings = lz::app::Settings::fromEnvironment();
    const lz::platform::DriveFolder drive(settings.dataFolder);
    lz::app::Program program(drive);
    lz::ui::qt::QtBackend backend;
    lz::ui::Toolkit toolkit(backend, [&program](const lz::ui::ScreenId& id) {
        return lz::app::defineScreen(program, id);
    });
    return lz::app::start(toolkit);
}
