#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>

#include <unistd.h>
#ifdef _WIN32
#include <windows.h>

#include <psapi.h>
#endif

namespace lz::bench {

// Ends the process as soon as a window has painted for the first time, after saying so on
// standard output, so that a parent can time start-up from exec to first paint. On Windows
// the line also gives the process's peak working set in KiB, which a parent under Wine
// cannot ask the system for.
class FirstPaint final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Paint && widget && widget->isWindow() && !seen_) {
            seen_ = true;
            QTimer::singleShot(0, [] {
#ifdef _WIN32
                PROCESS_MEMORY_COUNTERS counters{};
                GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
                std::printf("painted %lu\n",
                            static_cast<unsigned long>(counters.PeakWorkingSetSize / 1024));
#else
                std::puts("painted");
#endif
                std::fflush(stdout);
                _exit(0);
            });
        }
        return false;
    }

private:
    bool seen_ = false;
};

}  // namespace lz::bench
