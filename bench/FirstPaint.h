#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>

#ifdef _WIN32
#include <windows.h>

#include <psapi.h>
#else
#include <unistd.h>
#endif

namespace lz::bench {

// Ends the process as soon as a window has painted for the first time, after saying so on
// standard output, so that a parent can time start-up from exec to first paint. On Windows
// the line also gives the process's peak working set in KiB, which a parent under Wine
// cannot ask the system for. The process ends at once, without the system's farewell to each
// library, which under Wine can wait for a thread that is still setting up.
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
                std::fflush(stdout);
                TerminateProcess(GetCurrentProcess(), 0);
#else
                std::puts("painted");
                std::fflush(stdout);
                _exit(0);
#endif
            });
        }
        return false;
    }

private:
    bool seen_ = false;
};

}  // namespace lz::bench
