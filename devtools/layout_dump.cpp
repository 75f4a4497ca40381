// Prints every screen's layout as the program builds it, one tab-separated line each:
//   SCREEN  TITLE                              (a screen: its id and title)
//   SCREEN  CONTROL  X  Y  WIDTH  HEIGHT       (a control and its place on the screen)
// scripts/screenshots clicks controls by their names at these places.
#include "app/Program.h"
#include "screens/Catalogue.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

using namespace lz;

// Building a layout reads nothing from the network, starts nothing and draws nothing.
class NoWeb final : public platform::Web {
public:
    QByteArray get(const QString&) override { return {}; }
};

class NoLauncher final : public platform::Launcher {
public:
    bool installed(const QString&) override { return false; }
    void start(const QString&, const QStringList&) override {}
};

void print(const QStringList& fields) {
    std::fputs(qPrintable(fields.join(QLatin1Char('\t')) + QLatin1Char('\n')), stdout);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QTemporaryDir data;  // the program's data folder, which no layout reads
    if (!data.isValid()) {
        std::fputs("layout_dump: no temporary folder\n", stderr);
        return 1;
    }
    app::Settings settings;
    settings.dataFolder = data.path();
    NoWeb web;
    NoLauncher launcher;
    platform::SystemRandom random;
    app::Program program(settings, web, launcher, random);
    for (const screens::CatalogueEntry& entry : screens::catalogue()) {
        const ui::ScreenDefinition screen = app::defineScreen(program, entry.id);
        print({entry.id, screen.layout.title, QString::number(screen.layout.size.width()),
               QString::number(screen.layout.size.height())});
        for (const ui::ControlDef& control : screen.layout.controls) {
            if (control.kind == ui::ControlKind::Timer) {
                continue;
            }
            const QRect place = control.place;
            print({entry.id, control.name, QString::number(place.x()), QString::number(place.y()),
                   QString::number(place.width()), QString::number(place.height())});
        }
    }
    return 0;
}
