// Screen changes on the Qt backend: main menu → lesson → main menu and main menu → random
// bank → main menu, timed from the click to the new screen's first paint, with the update
// page answered at once (the HTTP round trip is timed on its own); and the memory that 1,000
// changes leave behind.
//   screen_probe CHANGES PAGE_URL   (LUNZHOU_DATA_DIR holds finished progress)
#include "app/MainMenuControls.h"
#include "app/Program.h"
#include "bank/BankControls.h"
#include "lessons/Lesson.h"
#include "screens/Catalogue.h"
#include "support/Memory.h"
#include "support/QtWindows.h"
#include "ui/qt/QtBackend.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using namespace lz;

// Hands back the same page for any address, so the screen changes never wait on the network.
class InstantWeb final : public platform::Web {
public:
    explicit InstantWeb(QByteArray page) : page_(std::move(page)) {}
    QByteArray get(const QString&) override { return page_; }

private:
    QByteArray page_;
};

// Remembers which windows have painted since the last reset.
class PaintWatch final : public QObject {
public:
    // Records the object name of each window that paints. A name that paints again is listed
    // again.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            if (auto* widget = qobject_cast<QWidget*>(watched); widget && widget->isWindow()) {
                painted_.push_back(widget->objectName());
            }
        }
        return false;
    }
    // Cleared before each click, so a paint from an earlier change does not end the next one.
    void reset() { painted_.clear(); }
    bool painted(const QString& screen) const {
        return std::find(painted_.begin(), painted_.end(), screen) != painted_.end();
    }

private:
    std::vector<QString> painted_;
};

struct Times {
    std::vector<double> ms;
    // Sorts in place and takes the upper middle; an empty list gives 0.
    double median() {
        std::sort(ms.begin(), ms.end());
        return ms.empty() ? 0 : ms[ms.size() / 2];
    }
    double worst() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
};

}  // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    // At least four, so that each step of the four-step cycle runs once. A non-numeric argument
    // reads as 0 and becomes 4.
    const int changes = argc > 1 ? std::max(4, std::atoi(argv[1])) : 1000;
    // Without a URL the HTTP loop below does not run and its median prints as 0.
    const QString pageUrl = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    InstantWeb web("最新版本号3.7这里这里111");
    platform::ProcessLauncher launcher;
    platform::SystemRandom random;
    app::Program program(app::Settings::fromEnvironment(), web, launcher, random);
    ui::qt::QtBackend backend;
    ui::Toolkit toolkit(
        backend, [&program](const ui::ScreenId& id) { return app::defineScreen(program, id); });
    PaintWatch watch;
    // Installed on the application, so it sees paints from every window, including windows opened
    // later.
    application.installEventFilter(&watch);

    // Processes events until the screen has painted or 10 s have passed. Running out of time is
    // not reported, so such a change shows as about 10000 ms.
    auto settle = [&watch](const QString& screen) {
        QElapsedTimer limit;
        limit.start();
        while (!watch.painted(screen) && limit.elapsed() < 10000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        // What a real event loop would do when control returns to it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    toolkit.open(screens::MainMenu, ui::Wait::No);
    settle(screens::MainMenu);

    const QString lesson = screens::lessonScreen(1, 3);
    struct Change {
        QString from;
        ui::ButtonName button;
        QString to;
        Times* times;
    };
    Times toLesson, toBank;
    // change % 4 walks this cycle, so changes 0 and 1 count for the lesson and changes 2 and 3 for
    // the bank.
    const std::vector<Change> cycle{
        {screens::MainMenu, app::mainmenu::lessonButton(1, 3), lesson, &toLesson},
        {lesson, lessons::loadLesson(1, 3).returnButton, screens::MainMenu, &toLesson},
        {screens::MainMenu, app::mainmenu::kRandomBank, screens::RandomBank, &toBank},
        {screens::RandomBank, bank::drill::kBack, screens::MainMenu, &toBank}};
    long residentAfter10 = 0;
    for (int change = 0; change < changes; ++change) {
        const Change& step = cycle[change % cycle.size()];
        QWidget* from = test::screenWindow(step.from);
        // The button is found by its object name on the window of the screen being left.
        auto* button = from ? from->findChild<QAbstractButton*>(step.button.name()) : nullptr;
        if (!button) {
            std::fprintf(stderr, "screen_probe: no %s on %s\n", qUtf8Printable(step.button.name()),
                         qUtf8Printable(step.from));
            return 1;
        }
        watch.reset();
        QElapsedTimer clock;
        clock.start();
        button->click();
        settle(step.to);
        step.times->ms.push_back(clock.nsecsElapsed() / 1e6);
        // The baseline is taken after the first ten changes, so memory set up by the first
        // openings is not counted as growth.
        if (change + 1 == 10) {
            residentAfter10 = test::residentKiB();
        }
    }
    const long growth = test::residentKiB() - residentAfter10;

    Times http;
    platform::QtWeb network;
    // Up to 200 real downloads, timed apart from the screen changes.
    for (int request = 0; request < 200 && !pageUrl.isEmpty(); ++request) {
        QElapsedTimer clock;
        clock.start();
        network.get(pageUrl);
        http.ms.push_back(clock.nsecsElapsed() / 1e6);
    }
    // bench reads these four lines in this order.
    std::printf("lesson %.2f %.2f\nbank %.2f %.2f\ngrowth %ld\nhttp %.2f\n", toLesson.median(),
                toLesson.worst(), toBank.median(), toBank.worst(), growth, http.median());
    std::fflush(stdout);
    // Ends at once after flushing, without tearing down the Qt objects.
    _exit(0);
}
