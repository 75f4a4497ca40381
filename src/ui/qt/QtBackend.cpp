#include "ui/qt/QtBackend.h"

#include "ui/qt/ScreenWidget.h"

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>
#include <QThread>
#include <QtDebug>

namespace lz::ui::qt {

QString displayText(const QString& text) {
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return shown;
}

QtBackend::QtBackend() {
    // The toolkit decides when the program ends: when its last screen closes.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    QApplication::setFont(screenFont());
}

QFont screenFont() {
    // The same CJK face on every desktop, so that the fixed layouts look alike everywhere.
    QFont font;
    font.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Source Han Sans SC"),
                      QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("WenQuanYi Zen Hei"),
                      QStringLiteral("Droid Sans Fallback")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(kScreenFontPixels);
    return font;
}

QtBackend::~QtBackend() = default;

std::unique_ptr<Window> QtBackend::createWindow(const ScreenId& id, const ScreenLayout& layout,
                                                WindowEvents& events) {
    return std::make_unique<QtWindow>(id, layout, events);
}

void QtBackend::runUntil(const std::function<bool()>& done, Loop /*loop*/) {
    if (done()) {
        return;
    }
    QEventLoop loop;
    loops_.push_back({&done, &loop});
    loop.exec();
    loops_.pop_back();
}

void QtBackend::screensChanged() {
    for (const RunningLoop& running : loops_) {
        if ((*running.done)()) {
            running.loop->quit();
        }
    }
}

void QtBackend::showMessage(const QString& text, const QString& title) {
    // Not a child of the screen: the screen may be closed and deleted while the box is open.
    const QPointer<QWidget> active = QApplication::activeWindow();
    QMessageBox box(QMessageBox::NoIcon, title, displayText(text), QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
    // The keyboard goes back to the screen the box came up over, to its answer box.
    if (active && active->isVisible()) {
        active->activateWindow();
    }
}

void QtBackend::requestDelivery(std::function<void()> deliver) {
    QMetaObject::invokeMethod(&deliveryContext_, std::move(deliver), Qt::QueuedConnection);
}

void QtBackend::pause(int ms) {
    if (ms > 0) {
        QThread::msleep(static_cast<unsigned long>(ms));
    }
}

void QtBackend::contractViolation(const QString& what) {
    qCritical("%s", qUtf8Printable(what));
}

}  // namespace lz::ui::qt
