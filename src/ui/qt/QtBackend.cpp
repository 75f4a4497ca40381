#include "ui/qt/QtBackend.h"

#include "ui/qt/Fit.h"
#include "ui/qt/Fonts.h"
#include "ui/qt/ScreenWidget.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <QtDebug>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace lz::ui::qt {

QtBackend::QtBackend() {
    // The toolkit decides when the program ends: when its last screen closes.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    busyPointer_.setSingleShot(true);
    busyPointer_.setInterval(kBusyPointerDelayMs);
    QObject::connect(&busyPointer_, &QTimer::timeout,
                     [] { QApplication::setOverrideCursor(Qt::BusyCursor); });
    addScreenFace();
    QApplication::setFont(screenFont());
}

QtBackend::~QtBackend() = default;

std::unique_ptr<Window> QtBackend::createWindow(const ScreenId& id, const ScreenLayout& layout,
                                                WindowEvents& events) {
    return std::make_unique<QtWindow>(id, layout, events, hold_);
}

void QtBackend::settleInput() {
    hold_.start();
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

namespace {

// A box belongs to the window it comes up over: transient for it, so that the desktop keeps the
// two together, and centred on it, within the room of its screen.
void placeOver(QWidget& box, const QWidget* over, const QRect& room) {
    box.winId();
    const QWindow* window = over ? over->windowHandle() : nullptr;
    if (window) {
        box.windowHandle()->setTransientParent(const_cast<QWindow*>(window));
    }
    const QMargins frame = programFrame(box.windowHandle());
    // The window's own frame as the window system has it now (a widget's is told it later).
    const QPoint corner =
        centredOn(box.size().grownBy(frame), window ? window->frameGeometry() : room,
                  room.isValid() ? room : box.screen()->availableGeometry());
    box.setGeometry(QRect(corner + QPoint(frame.left(), frame.top()), box.size()));
}

// A message box that, once it has its size, stands over `over`.
class MessageBoxOver final : public QMessageBox {
public:
    MessageBoxOver(const QString& title, const QString& text, const QWidget* over, QRect room)
        : QMessageBox(QMessageBox::NoIcon, title, text, QMessageBox::Ok), over_(over), room_(room) {
        setTextFormat(Qt::PlainText);
    }

protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        placeOver(*this, over_, room_);
    }

private:
    QPointer<const QWidget> over_;
    QRect room_;
};

// A message too tall for the screen, in a box whose text scrolls, so that its OK button
// stays on view.
void showScrollingMessage(const QString& text, const QString& title, const QWidget* over,
                          const QRect& room) {
    QDialog box;
    box.setWindowTitle(title);
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setMargin(8);
    auto* area = new QScrollArea;
    area->setWidget(label);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    auto* layout = new QVBoxLayout(&box);
    layout->addWidget(area);
    layout->addWidget(buttons);
    const int width = std::min(room.width() * 9 / 10, label->sizeHint().width() + 48);
    box.resize(width, room.height() * 3 / 4);
    placeOver(box, over, room);
    buttons->button(QDialogButtonBox::Ok)->setFocus();
    box.exec();
}

}  // namespace

namespace {

// The window a message comes up over: the active one, or, before the window system has made a
// new screen active, a screen on view that takes input.
QWidget* windowInFront() {
    if (QWidget* active = QApplication::activeWindow()) {
        return active;
    }
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* screen = qobject_cast<ScreenWidget*>(widget);
            screen && screen->isVisible() && !screen->inputBlocked()) {
            return screen;
        }
    }
    return nullptr;
}

}  // namespace

void QtBackend::showMessage(const QString& text, const QString& title) {
    // Not a child of the screen: the screen may be closed and deleted while the box is open.
    const QPointer<QWidget> active = windowInFront();
    const QString shown = displayText(text);
    const QScreen* screen = active ? active->screen() : QGuiApplication::primaryScreen();
    const QRect room = screen ? screen->availableGeometry() : QRect();
    // A text with more lines than the screen holds scrolls, known without laying it out.
    const bool tooManyLines =
        room.isValid() &&
        (shown.count(QLatin1Char('\n')) + 1) * QFontMetrics(QApplication::font()).lineSpacing() >
            room.height() * 9 / 10;
    MessageBoxOver box(title, tooManyLines ? QString() : shown, active, room);
    if (tooManyLines || (room.isValid() && box.sizeHint().height() > room.height() * 9 / 10)) {
        showScrollingMessage(shown, title, active, room);
    } else {
        box.exec();
    }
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

void QtBackend::setBusy(bool busy) {
    // The pointer changes only for a wait that lasts, so a quick check does not flicker it.
    if (busy) {
        busyPointer_.start();
    } else if (busyPointer_.isActive()) {
        busyPointer_.stop();
    } else {
        QApplication::restoreOverrideCursor();
    }
}

void QtBackend::contractViolation(const QString& what) {
    qCritical("%s", qUtf8Printable(what));
}

}  // namespace lz::ui::qt
