#pragma once

#include "ui/Backend.h"

#include <QFont>
#include <QObject>

#include <functional>
#include <vector>

class QEventLoop;

namespace lz::ui::qt {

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
    void requestDelivery(std::function<void()> deliver) override;
    void pause(int ms) override;
    void contractViolation(const QString& what) override;

private:
    struct RunningLoop {
        const std::function<bool()>* done;
        QEventLoop* loop;
    };
    std::vector<RunningLoop> loops_;
    QObject deliveryContext_;
};

// Shows a text that carries CR LF line breaks.
QString displayText(const QString& text);

inline constexpr int kScreenFontPixels = 13;
// The font of every screen, unless a control asks for another height.
QFont screenFont();

}  // namespace lz::ui::qt
