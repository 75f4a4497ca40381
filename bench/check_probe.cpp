// A check of the update page as the student meets it: the main menu opens over another
// window (the hidden hint) and checks a page that never answers. A plain timer asks the hint
// to repaint every 10 ms; the probe reports the longest time without a paint of it during
// the check. Then two checks of a page that answers: the time of each.
//   check_probe HANGING_URL PAGE_URL   (LUNZHOU_DATA_DIR holds finished progress)
#include "app/Program.h"
#include "screens/Catalogue.h"
#include "support/QtWindows.h"
#include "ui/qt/QtBackend.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <unistd.h>

namespace {

using namespace lz;

// The times at which a window painted.
class PaintTimes final : public QObject {
public:
    PaintTimes(QWidget* window, const QElapsedTimer& clock) : window_(window), clock_(clock) {
        window_->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Paint) {
            times.push_back(clock_.nsecsElapsed() / 1e6);
        }
        return false;
    }
    std::vector<double> times;

private:
    QWidget* window_;
    const QElapsedTimer& clock_;
};

double timedGet(platform::Web& web, const QString& address) {
    QElapsedTimer clock;
    clock.start();
    web.get(address);
    return clock.nsecsElapsed() / 1e6;
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    if (argc < 3) {
        std::fputs("usage: check_probe HANGING_URL PAGE_URL\n", stderr);
        return 2;
    }
    app::Settings settings = app::Settings::fromEnvironment();
    settings.updatePageAddress = QString::fromLocal8Bit(argv[1]);
    const QString pageUrl = QString::fromLocal8Bit(argv[2]);
    platform::QtWeb web;
    platform::ProcessLauncher launcher;
    platform::SystemRandom random;
    app::Program program(settings, web, launcher, random);
    ui::qt::QtBackend backend;
    ui::Toolkit toolkit(
        backend, [&program](const ui::ScreenId& id) { return app::defineScreen(program, id); });

    toolkit.open(screens::HiddenHint, ui::Wait::No);
    QWidget* hint = test::screenWindow(screens::HiddenHint);
    if (!hint) {
        std::fputs("check_probe: the hidden hint did not open\n", stderr);
        return 1;
    }
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 500) {  // shown and painted
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    PaintTimes paints(hint, clock);
    QTimer repaint;
    QObject::connect(&repaint, &QTimer::timeout, hint, [hint] { hint->update(); });
    repaint.start(10);

    const double start = clock.nsecsElapsed() / 1e6;
    toolkit.open(screens::MainMenu, ui::Wait::No);
    const double end = clock.nsecsElapsed() / 1e6;
    std::vector<double> times{start};
    for (double time : paints.times) {
        if (time >= start && time <= end) {
            times.push_back(time);
        }
    }
    times.push_back(end);
    double gap = 0;
    for (size_t i = 1; i < times.size(); ++i) {
        gap = std::max(gap, times[i] - times[i - 1]);
    }
    const double first = timedGet(web, pageUrl);
    const double second = timedGet(web, pageUrl);
    std::printf("check %.1f\ngap %.1f\nfirst %.2f\nsecond %.2f\n", end - start, gap, first, second);
    std::fflush(stdout);
    _exit(0);
}
