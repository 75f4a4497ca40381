#pragma once

#include "ui/Backend.h"
#include "ui/qt/ScreenWidget.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

class QEventLoop;

namespace lz::ui::qt {

// How long a wait runs before the pointer shows the program busy.
inline constexpr int kBusyPointerDelayMs = 100;

// The screens as Qt Widgets windows. Needs a QApplication.
class QtBackend final : public Backend {
public:
    QtBackend();
    ~QtBackend() override;

    std::unique_ptr<Window> createWindow(const ScreenId& id, const ScreenLayout& layout,
                                         WindowEvents& events) override;
    void runUntil(const std::function<bool()>& done, Loop loop) override;
    void screensChanged() override;
    void showMessage(const QString& text, const QString& title) override;
    void settleInput() override;
    void requestDelivery(std::function<void()> deliver) override;
    void pause(int ms) override;
    void setBusy(bool busy) override;
    void contractViolation(const QString& what) override;

private:
    struct RunningLoop {
        const std::function<bool()>* done;
        QEventLoop* loop;
    };
    std::vector<RunningLoop> loops_;
    InputHold hold_;
    QObject deliveryContext_;
    QTimer busyPointer_;
};

}  // namespace lz::ui::qt
