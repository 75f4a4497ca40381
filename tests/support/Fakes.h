#pragma once

#include "platform/Launcher.h"
#include "platform/Random.h"
#include "platform/Session.h"
#include "platform/Web.h"

#include <QSet>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace lz::test {

// Serves one page for every address; no bytes when the page is empty. `waiting` runs inside
// each get, where the real client waits for the server.
class FakeWeb final : public platform::Web {
public:
    QByteArray get(const QString& address) override {
        addresses.push_back(address);
        if (waiting) {
            waiting();
        }
        return page;
    }
    QByteArray page;
    QStringList addresses;
    std::function<void()> waiting;
};

class FakeLauncher final : public platform::Launcher {
public:
    bool installed(const QString& program) override { return programs.contains(program); }
    void start(const QString& program, const QStringList& arguments) override {
        started.push_back(QStringList{program} + arguments);
    }
    QSet<QString> programs;
    std::vector<QStringList> started;
};

// What the launcher is asked to start: the system's browser opening the address, and the
// last of the system's network setting panels (the one started when only it is installed).
inline QStringList browserOpening(const QString& address) {
    const platform::Command browser = platform::browserCommand(QUrl(address));
    return QStringList{browser.program} + browser.arguments;
}
inline QStringList lastNetworkPanel() {
    const platform::Command panel = platform::networkSettingsCommands().back();
    return QStringList{panel.program} + panel.arguments;
}

// Draws low, low + 1, ... in turn, wrapping inside each range, and remembers every range.
class CountingRandom final : public platform::Random {
public:
    int between(int low, int high) override {
        ranges.emplace_back(low, high);
        return low + int(next++ % quint64(high - low + 1));
    }
    quint64 next = 0;
    std::vector<std::pair<int, int>> ranges;
};

// Draws the given values in turn (each kept inside the asked range), then the lows.
class QueueRandom final : public platform::Random {
public:
    int between(int low, int high) override {
        if (values.empty()) {
            return low;
        }
        const int value = values.front();
        values.erase(values.begin());
        return std::clamp(value, low, high);
    }
    std::vector<int> values;
};

}  // namespace lz::test
