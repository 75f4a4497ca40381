#include "app/Program.h"
#include "app/Settings.h"
#include "ui/qt/QtBackend.h"

#include <QApplication>
#include <QIcon>
#include <QMessageBox>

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
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        icon.addFile(QStringLiteral(":/icons/hicolor/%1x%1/apps/lunzhou.png").arg(size));
    }
    QApplication::setWindowIcon(icon);
    lz::app::Settings settings = lz::app::Settings::fromEnvironment();
    if (const QString problem = settings.problem(); !problem.isEmpty()) {
        std::fprintf(stderr, "lunzhou: %s\n", qUtf8Printable(problem));
        QMessageBox::critical(nullptr, QStringLiteral("轮轴书院"), problem);
        return 1;
    }
    lz::platform::CurlWeb web;
    lz::platform::ProcessLauncher launcher;
    lz::platform::SystemRandom random;
    lz::app::Program program(std::move(settings), web, launcher, random);
    lz::ui::qt::QtBackend backend;
    lz::ui::Toolkit toolkit(backend, [&program](const lz::ui::ScreenId& id) {
        return lz::app::defineScreen(program, id);
    });
    return lz::app::start(toolkit);
}
