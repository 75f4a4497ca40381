#include "ui/qt/Accessibility.h"

#include "ui/qt/ScreenWidget.h"

#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QApplication>

using namespace Qt::StringLiterals;

namespace lz::ui::qt {

namespace {

QString& readersName() {
    static QString name;
    return name;
}

class NamedApplication final : public QAccessibleApplication {
public:
    QString text(QAccessible::Text text) const override {
        return text == QAccessible::Name ? readersName() : QAccessibleApplication::text(text);
    }
};

QAccessibleInterface* namedApplication(const QString& /*className*/, QObject* object) {
    return object == qApp ? new NamedApplication : nullptr;
}

// A screen as a window, called by its title (Qt would make a plain top-level widget a
// filler), whose children are its controls on view.
class ScreenAccessible final : public QAccessibleWidget {
public:
    explicit ScreenAccessible(QWidget* screen) : QAccessibleWidget(screen, QAccessible::Window) {}

    int childCount() const override { return int(onView().size()); }
    QAccessibleInterface* child(int index) const override {
        const QList<QWidget*> controls = onView();
        return index >= 0 && index < controls.size()
                   ? QAccessible::queryAccessibleInterface(controls[index])
                   : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child ? int(onView().indexOf(child->object())) : -1;
    }

private:
    QList<QWidget*> onView() const {
        QList<QWidget*> controls;
        for (QObject* child : widget()->children()) {
            auto* control = qobject_cast<QWidget*>(child);
            // The frames drawn over the controls (the focus, a flash) are no controls.
            const bool frame = control &&
                               control->testAttribute(Qt::WA_TransparentForMouseEvents) &&
                               !dynamic_cast<Announcer*>(control);
            if (control && !control->isWindow() && !control->isHidden() && !frame) {
                controls.push_back(control);
            }
        }
        return controls;
    }
};

QAccessibleInterface* screenAccessible(const QString& /*className*/, QObject* object) {
    auto* screen = qobject_cast<ScreenWidget*>(object);
    return screen ? new ScreenAccessible(screen) : nullptr;
}

class AnnouncerAccessible final : public QAccessibleWidget {
public:
    explicit AnnouncerAccessible(QWidget* announcer)
        : QAccessibleWidget(announcer, QAccessible::AlertMessage) {}
};

QAccessibleInterface* announcerAccessible(const QString& /*className*/, QObject* object) {
    auto* announcer = dynamic_cast<Announcer*>(object);
    return announcer ? new AnnouncerAccessible(announcer) : nullptr;
}

// Whether an event tells of a change inside a control that is not on view (a hidden box
// whose text a timer sets, say). Its coming and going is told.
bool fromHiddenControl(QAccessibleEvent* event) {
    switch (event->type()) {
        case QAccessible::ObjectShow:
        case QAccessible::ObjectHide:
        case QAccessible::ObjectDestroyed:
            return false;
        default:
            break;
    }
    const auto* control = qobject_cast<const QWidget*>(event->object());
    return control && !control->isWindow() && !control->isVisible();
}

// Passes on what a screen reader is to be told: Qt's own handling of the event, with the
// filter out of the way while it runs.
void passOnWhatIsOnView(QAccessibleEvent* event) {
    if (fromHiddenControl(event)) {
        return;
    }
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(passOnWhatIsOnView);
}

}  // namespace

void nameForScreenReaders(const QString& name) {
    readersName() = name;
    QAccessible::installFactory(namedApplication);
}

void showScreenReadersWhatIsOnView() {
    QAccessible::installFactory(screenAccessible);
    QAccessible::installFactory(announcerAccessible);
    // The filter is in place while a screen reader listens: before that, Qt tells nobody, and
    // the filter would only slow the start.
    struct FilterWhileActive final : QAccessible::ActivationObserver {
        void accessibilityActiveChanged(bool active) override {
            QAccessible::installUpdateHandler(active ? passOnWhatIsOnView : nullptr);
        }
    };
    static FilterWhileActive observer;
    QAccessible::installActivationObserver(&observer);
    observer.accessibilityActiveChanged(QAccessible::isActive());
}

Announcer::Announcer(QWidget* window) : QWidget(window) {
    setObjectName(u"announcer"_s);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, 1, 1);
    hide();
}

void Announcer::say(const QString& text) {
    // Shown afresh, so that the same words said twice are said twice.
    hide();
    setAccessibleName(text);
    show();
}

}  // namespace lz::ui::qt
