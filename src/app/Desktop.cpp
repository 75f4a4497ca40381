#include "app/Desktop.h"

#include "app/Program.h"
#include "app/Settings.h"
#include "course/Catalogue.h"
#include "ui/qt/QtBackend.h"

#include <QApplication>
#include <QIcon>
#include <QMessageBox>

#include <cstdio>
#include <ctime>

using namespace Qt::StringLiterals;

namespace lz::app {

int runOnDesktop(int argc, char* argv[], const std::function<void()>& ready) {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        std::fputs(
            "lunzhou: no graphical display found (DISPLAY is not set); "
            "start it on a desktop, or without one as: xvfb-run -a lunzhou\n",
            stderr);
        return 1;
    }
    // The window icon, and the first screen's background, decoded while Qt starts.
    const QString firstBackground = course::catalogueLayout(course::screens::UpdateGate).background;
    QStringList pictures{firstBackground};
    for (int size : {16, 24, 32, 48, 64, 128}) {
        pictures.push_back(u":/icons/hicolor/%1x%1/apps/lunzhou.png"_s.arg(size));
    }
    ui::qt::WarmUp warmUp(pictures);
    QApplication application(argc, argv);
    Settings settings = Settings::fromEnvironment();
    if (const QString problem = settings.problem(); !problem.isEmpty()) {
        std::fprintf(stderr, "lunzhou: %s\n", qUtf8Printable(problem));
        QMessageBox::critical(nullptr, u"轮轴书院"_s, problem);
        return 1;
    }
    // The first screen's check of the update page, under way while the rest gets ready.
    platform::QtWeb web;
    web.prefetch(settings.updatePageAddress);
    std::vector<QImage> decoded = warmUp.wait();
    ui::qt::keepPicture(firstBackground, std::move(decoded.front()));
    QIcon icon;
    for (auto image = decoded.begin() + 1; image != decoded.end(); ++image) {
        icon.addPixmap(QPixmap::fromImage(std::move(*image)));
    }
    ui::qt::setWindowIconAfterFirstPaint(icon);
    if (ready) {
        ready();
    }
    platform::ProcessLauncher launcher;
    platform::SystemRandom random;
    Program program(std::move(settings), web, launcher, random);
    ui::qt::QtBackend backend;
    ui::Toolkit toolkit(backend,
                        [&program](const ui::ScreenId& id) { return defineScreen(program, id); });
    return start(toolkit);
}

}  // namespace lz::app
