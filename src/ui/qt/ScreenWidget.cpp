#include "ui/qt/ScreenWidget.h"

#include "ui/qt/Accessibility.h"
#include "ui/qt/Fit.h"
#include "ui/qt/FocusFrame.h"
#include "ui/qt/Fonts.h"
#include "ui/qt/Pictures.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QStyleHints>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTimer>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace lz::ui::qt {

// The light panel behind a label's text on a busy background: white, nearly opaque.
const QColor kPanelColour(255, 255, 255, 225);

QColor toQColor(Colour colour) {
    return QColor(colour.red, colour.green, colour.blue);
}

int pixelsOf(const QFont& font) {
    return font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
}

int leastPixelsIn(const QWidget* control) {
    const auto* screen = qobject_cast<const ScreenWidget*>(control->window());
    return screen ? scaledText(kLeastPixels, screen->scale()) : kLeastPixels;
}

bool fits(const QFont& font, const QRect& room, int flags, const QString& text) {
    const QRect needed = QFontMetrics(font).boundingRect(room, flags, text);
    return needed.height() <= room.height() && needed.width() <= room.width();
}

int fittingPixels(QFont font, int pixels, int least, const QRect& room, int flags,
                  const QString& text) {
    for (; pixels > least; --pixels) {
        font.setPixelSize(pixels);
        if (fits(font, room, flags, text)) {
            break;
        }
    }
    return pixels;
}

QString withMiddleLeftOut(const QString& text, const std::function<bool(const QString&)>& fits) {
    QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.size() < 3 || fits(text)) {
        return text;
    }
    const QString last = lines.takeLast();
    const auto keeping = [&lines, &last](qsizetype kept) {
        return QStringList(lines.mid(0, kept)).join(QLatin1Char('\n')) + u"\n…\n"_s + last;
    };
    // The most lines before the last that fit with it, and at least one; found by halving,
    // so that a text of many lines is laid out a few times, not once for each line.
    qsizetype most = 1;
    for (qsizetype high = lines.size() - 1; most < high;) {
        const qsizetype middle = (most + high + 1) / 2;
        if (fits(keeping(middle))) {
            most = middle;
        } else {
            high = middle - 1;
        }
    }
    return keeping(most);
}

LaidOutText layOutText(const TextSetting& setting, const QString& text, qreal width) {
    LaidOutText laidOut;
    QTextOption option;
    option.setWrapMode(setting.wraps ? QTextOption::WrapAtWordBoundaryOrAnywhere
                                     : QTextOption::NoWrap);
    qreal top = 0;
    qreal widest = 0;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        auto& layout = *laidOut.paragraphs.emplace_back(
            std::make_unique<QTextLayout>(paragraph, setting.font));
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            const qreal own = line.height();
            const qreal height = setting.lineHeight > 0 ? setting.lineHeight : own;
            line.setPosition(QPointF(0, top + (height - own) / 2));
            widest = std::max(widest, line.naturalTextWidth());
            top += height;
        }
        layout.endLayout();
    }
    laidOut.size = {widest, top};
    return laidOut;
}

void LaidOutText::draw(QPainter& painter, QPointF origin) const {
    for (const auto& paragraph : paragraphs) {
        paragraph->draw(&painter, origin);
    }
}

CaptionButton::CaptionButton(QWidget* parent) : QAbstractButton(parent) {
    // Reached by Tab, but a click leaves the focus in the answer box.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
}

void CaptionButton::setCaption(const QString& caption) {
    caption_ = caption;
    setAccessibleName(caption.isEmpty() ? fallbackName_ : displayText(caption));
    fitCaption();
    update();
}

void CaptionButton::setFallbackName(const QString& name) {
    fallbackName_ = name;
    setCaption(caption_);
}

QRect CaptionButton::captionRect() const {
    QStyleOptionButton option;
    option.initFrom(this);
    return style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
}

void CaptionButton::fitCaption() {
    if (fontPixels_ == 0) {
        fontPixels_ = pixelsOf(font());
    }
    captionFont_ = font();
    captionFont_.setPixelSize(fittingPixels(font(), fontPixels_, leastPixelsIn(this), captionRect(),
                                            Qt::AlignCenter | Qt::TextWordWrap,
                                            displayText(caption_)));
    fittedFor_ = size();
}

bool CaptionButton::captionWhole() const {
    return fits(captionFont_, captionRect(), Qt::AlignCenter | Qt::TextWordWrap,
                displayText(caption_));
}

void CaptionButton::resizeEvent(QResizeEvent* event) {
    QAbstractButton::resizeEvent(event);
    if (size() != fittedFor_) {  // a first show resizes to the size it was fitted for
        fitCaption();
    }
}

namespace {

bool isEnter(const QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace

void CaptionButton::keyPressEvent(QKeyEvent* event) {
    if (isEnter(event)) {
        click();
    } else {
        QAbstractButton::keyPressEvent(event);
    }
}

QSize CaptionButton::sizeHint() const {
    return fontMetrics().size(0, displayText(caption_)) + QSize(16, 12);
}

void CaptionButton::paintEvent(QPaintEvent* /*event*/) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    option.initFrom(this);
    option.state |= isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
    painter.drawControl(QStyle::CE_PushButtonBevel, option);
    // The window's focus frame shows which button Space and Enter press.
    const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(contents, Qt::AlignCenter | Qt::TextWordWrap, displayText(caption_));
}

ColourLabel::ColourLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
}

void ColourLabel::setOneLine(bool oneLine) {
    wraps_ = !oneLine;
    fitText();
}

void ColourLabel::setCaption(const QString& caption, const QString& spoken) {
    // No label has room for more; a longer text (say, from a hostile update page) would only
    // cost time to lay out.
    constexpr qsizetype kMostShown = 2000;
    const auto bounded = [](const QString& text) {
        return displayText(text.size() > kMostShown ? text.left(kMostShown) + QChar(0x2026) : text);
    };
    caption_ = bounded(caption);
    // The whole text, also where the label shows a part of it.
    setAccessibleName(bounded(spoken));
    setText(caption_);
    fitText();
}

void ColourLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    if (contentsRect().size() != fittedFor_) {  // a first show resizes to the fitted size
        fitText();
    }
}

void ColourLabel::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    if (background_) {
        painter.fillRect(rect(), toQColor(*background_));
    } else if (panelled_ && !text().isEmpty()) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kPanelColour);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        painter.setRenderHint(QPainter::Antialiasing, false);
    }
    if (border_) {
        painter.setPen(toQColor(*border_));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    painter.setPen(palette().color(QPalette::WindowText));
    laidOut_.draw(painter, contentsRect().topLeft());
}

void ColourLabel::fitText() {
    // Lines 1.2 em apart still read well in Chinese; the face's own spacing is about 1.45 em.
    constexpr qreal kCloseLines = 1.2;
    if (fontPixels_ == 0) {
        fontPixels_ = pixelsOf(font());
    }
    const QSizeF room = contentsRect().size();
    const auto fits = [this, &room](const TextSetting& setting, const QString& text) {
        const QSizeF needed = layOutText(setting, text, room.width()).size;
        return needed.width() <= room.width() && needed.height() <= room.height();
    };
    TextSetting fitted{font(), wraps_, 0};
    bool whole = false;
    for (int pixels = fontPixels_; !whole; --pixels) {
        fitted.font.setPixelSize(pixels);
        const qreal close = kCloseLines * pixels;
        for (const qreal lineHeight : {0.0, close}) {
            fitted.lineHeight = lineHeight;
            if ((lineHeight == 0 || close < QFontMetricsF(fitted.font).lineSpacing()) &&
                fits(fitted, caption_)) {
                whole = true;
                break;
            }
        }
        if (pixels <= leastPixelsIn(this)) {
            break;
        }
    }
    if (fitted.font != font()) {
        setFont(fitted.font);
    }
    lineHeight_ = fitted.lineHeight;
    // Too long even so: the label leaves out lines before the last, so that the end (say, the
    // address line under the update notes) stays on view, or on one line its middle; the
    // whole text is the tooltip.
    QString shown = caption_;
    if (!whole) {
        shown = wraps_ ? withMiddleLeftOut(caption_,
                                           [&](const QString& text) { return fits(fitted, text); })
                       : QFontMetrics(fitted.font)
                             .elidedText(caption_, Qt::ElideMiddle, contentsRect().width());
    }
    if (shown != text()) {
        setText(shown);
    }
    setToolTip(shown == caption_ ? QString() : caption_);
    laidOut_ = layOutText(setting(), shown, room.width());
    fittedFor_ = contentsRect().size();
    update();
}

void ColourLabel::setColour(ColourRole role, Colour colour) {
    switch (role) {
        case ColourRole::Text:
            text_ = colour;
            break;
        case ColourRole::Background:
            background_ = colour;
            break;
        case ColourRole::Border:
            border_ = colour;
            break;
    }
    restyle();
}

// Colours by palette and by painting, not by style sheets, which would make Qt parse CSS and
// re-polish the label on each change (the main menu changes two colours ten times a second).
void ColourLabel::restyle() {
    if (text_) {
        QPalette colours = palette();
        colours.setColor(QPalette::WindowText, toQColor(*text_));
        setPalette(colours);
    }
    const int margin = border_ ? 1 : 0;  // the border stands inside the label, around the text
    if (contentsMargins() != QMargins(margin, margin, margin, margin)) {
        setContentsMargins(margin, margin, margin, margin);
        fitText();  // in the room left inside the border
    }
    update();
}

bool InputHold::drops(QObject* target, const QEvent* event) const {
    if (!since_.isValid() ||
        since_.elapsed() >= QGuiApplication::styleHints()->mouseDoubleClickInterval()) {
        return false;
    }
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            return true;
        case QEvent::KeyPress:
            return isEnter(event) ||
                   (static_cast<const QKeyEvent*>(event)->key() == Qt::Key_Space &&
                    qobject_cast<QAbstractButton*>(target));
        default:
            return false;
    }
}

ScreenWidget::ScreenWidget(const ScreenId& id, const ScreenLayout& layout, WindowEvents& events,
                           const InputHold& hold)
    : events_(&events), hold_(hold) {
    setObjectName(id);
    setWindowTitle(layout.title);
    // Centred on the screen the program is on, and drawn smaller where the layout does not
    // fit there: places, fonts and pictures alike.
    if (QScreen* screen = programScreen()) {
        setScreen(screen);
        frame_ = programFrame();
        const Fit fit =
            fitOn(layout.size, screen->availableGeometry(), frame_, screen->devicePixelRatio());
        scale_ = fit.scale;
        // Placed without its frame, which means the same on every window system; the frame
        // goes around it.
        const QSize size(scaled(layout.size.width(), scale_), scaled(layout.size.height(), scale_));
        setGeometry(QRect(fit.frame.topLeft() + QPoint(frame_.left(), frame_.top()), size));
    }
    setFixedSize(scaled(layout.size.width(), scale_), scaled(layout.size.height(), scale_));
    if (scale_ < 1) {
        QFont smaller = font();
        smaller.setPixelSize(scaledText(pixelsOf(smaller), scale_));
        setFont(smaller);
    }
    if (!layout.background.isEmpty()) {
        background_ = loadPicture(layout.background, devicePixelRatioF());
    }
    installEventFilter(this);
    for (const ControlDef& def : layout.controls) {
        if (layout.find(def.name) != &def) {
            continue;  // a name given twice (a contract fault): the first control counts
        }
        if (def.kind == ControlKind::Timer) {
            auto* timer = new QTimer(this);
            timer->setTimerType(Qt::PreciseTimer);
            connect(timer, &QTimer::timeout, this, [this, name = def.name] {
                if (events_) {
                    events_->tick(name);
                }
            });
            timers_[def.name] = timer;
            continue;
        }
        QWidget* control = build(def);
        control->setObjectName(def.name);
        control->setGeometry(scaled(def.place, scale_));
        if (def.fontPixels > 0) {
            QFont font = control->font();
            font.setPixelSize(scaledText(def.fontPixels, scale_));
            control->setFont(font);
        }
        if (auto* label = qobject_cast<ColourLabel*>(control)) {
            label->setPanelled(layout.panelledLabels);
            label->setOneLine(def.oneLine);
            label->setCaption(def.caption, def.caption);  // once its font and size are known
        } else if (auto* button = qobject_cast<CaptionButton*>(control)) {
            button->setFallbackName(def.accessibleName);
            button->setCaption(def.caption);
        } else {
            control->setAccessibleName(!def.accessibleName.isEmpty()      ? def.accessibleName
                                       : def.kind == ControlKind::EditBox ? u"输入框"_s
                                                                          : u"图片"_s);
        }
        control->setVisible(def.visible);
        control->installEventFilter(this);
        controls_[def.name] = control;
    }
    for (const ControlDef& def : layout.controls) {
        for (const QString& name : def.describers) {
            if (QWidget* described = control(def.name); described && control(name)) {
                describers_[described].push_back(control(name));
            }
        }
    }
    describeAgain();
    new FocusFrame(this);
    announcer_ = new Announcer(this);
}

void ScreenWidget::describeAgain() {
    for (const auto& [described, describers] : describers_) {
        QStringList parts;
        for (const QWidget* describer : describers) {
            if (!describer->isHidden()) {
                parts << describer->accessibleName();
            }
        }
        described->setAccessibleDescription(parts.join(u'\n'));
    }
}

void ScreenWidget::announce(const QString& text) {
    announcer_->say(displayText(text));
}

QWidget* ScreenWidget::build(const ControlDef& def) {
    switch (def.kind) {
        case ControlKind::Label: {
            return new ColourLabel(this);
        }
        case ControlKind::Button: {
            auto* button = new CaptionButton(this);
            connect(button, &QAbstractButton::clicked, this, [this, name = def.name] {
                if (events_) {
                    events_->clicked(name);
                }
            });
            return button;
        }
        case ControlKind::EditBox: {
            auto* box = new QLineEdit(def.caption, this);
            connect(box, &QLineEdit::textChanged, this, [this, name = def.name] {
                if (events_) {
                    events_->textChanged(name);
                }
            });
            // Qt sends no Enter to the box while an input method composes: the input
            // method takes it to commit its text.
            connect(box, &QLineEdit::returnPressed, this, [this, name = def.name] {
                if (events_) {
                    events_->submitted(name);
                }
            });
            return box;
        }
        case ControlKind::Picture: {
            auto* picture = new QLabel(this);
            picture->setScaledContents(true);
            if (def.fromCourseFolder) {
                showFolderPicture(*picture, def.caption);
            } else {
                picture->setPixmap(loadPicture(def.caption, picture->devicePixelRatioF()));
            }
            return picture;
        }
        case ControlKind::Timer:
            break;
    }
    Q_UNREACHABLE();
}

QWidget* ScreenWidget::control(const QString& name) const {
    auto it = controls_.find(name);
    return it == controls_.end() ? nullptr : it->second;
}

QTimer* ScreenWidget::timer(const QString& name) const {
    auto it = timers_.find(name);
    return it == timers_.end() ? nullptr : it->second;
}

void ScreenWidget::giveUpFocus(const QString& name) {
    // Qt would pass the focus on to the next control, where a Space meant for the answer box
    // would press a button; the window keeps it instead, and the screen gives it on.
    if (focusWidget() == control(name)) {
        setFocus(Qt::OtherFocusReason);
    }
}

void ScreenWidget::detach() {
    events_ = nullptr;
    for (auto& [name, timer] : timers_) {
        timer->stop();
    }
}

namespace {

// A frame around a window, above its controls, that lets every click through.
class FlashFrame final : public QWidget {
public:
    explicit FlashFrame(QWidget* window) : QWidget(window) {
        setObjectName(u"flash"_s);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        constexpr int kWidth = 4;
        QPainter painter(this);
        painter.setPen(QPen(palette().color(QPalette::Highlight), kWidth));
        painter.drawRect(rect().adjusted(kWidth / 2, kWidth / 2, -kWidth / 2, -kWidth / 2));
    }
};

}  // namespace

void ScreenWidget::flash() {
    constexpr int kBlinkMs = 120;
    if (!flashFrame_) {
        flashFrame_ = new FlashFrame(this);
    }
    flashFrame_->setGeometry(rect());
    flashFrame_->raise();
    // On, off, on, off; the frame belongs to the window, so a window gone ends it.
    for (int blink = 0; blink < 4; ++blink) {
        QTimer::singleShot(blink * kBlinkMs, flashFrame_,
                           [frame = flashFrame_, on = blink % 2 == 0] { frame->setVisible(on); });
    }
    QApplication::alert(this);
}

void ScreenWidget::paintEvent(QPaintEvent* /*event*/) {
    if (!background_.isNull()) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(rect(), background_);
    }
}

void ScreenWidget::closeEvent(QCloseEvent* event) {
    // The toolkit hides the screen itself when it lets it close.
    event->ignore();
    if (events_) {
        events_->closeRequested();
    }
}

void ScreenWidget::centreInItsFrame() {
    const QMargins frame = programFrame(windowHandle());
    if (windowHandle()->frameMargins().isNull()) {
        return;  // not framed yet
    }
    framed_ = true;
    if (frame != frame_) {
        const QRect room = screen()->availableGeometry();
        const QPoint corner = centredOn(size().grownBy(frame), room, room);
        setGeometry(QRect(corner + QPoint(frame.left(), frame.top()), size()));
    }
}

bool ScreenWidget::eventFilter(QObject* watched, QEvent* event) {
    // A window that the window system frames only once it is on view (X11) was placed in the
    // frame most desktops have; at its first paint its own is known, and it is centred in that.
    if (watched == this && !framed_ &&
        (event->type() == QEvent::Move || event->type() == QEvent::Paint)) {
        centreInItsFrame();
    }
    // A held Enter confirms once, in an answer box as on a button.
    if (hold_.drops(watched, event) ||
        (isEnter(event) && static_cast<const QKeyEvent*>(event)->isAutoRepeat())) {
        return true;
    }
    if (inputBlocked_) {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::KeyPress:
                if (events_) {
                    events_->inputRefused();
                }
                return true;
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride:
            case QEvent::Wheel:
            case QEvent::InputMethod:
            case QEvent::TouchBegin:
            case QEvent::TouchUpdate:
            case QEvent::TouchEnd:
                return true;
            default:
                break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QtWindow::QtWindow(const ScreenId& id, const ScreenLayout& layout, WindowEvents& events,
                   const InputHold& hold) {
    [[maybe_unused]] static const bool screensAreWindows = (showScreenReadersWhatIsOnView(), true);
    widget_ = new ScreenWidget(id, layout, events, hold);
}

QtWindow::~QtWindow() {
    if (widget_) {
        widget_->detach();
        widget_->hide();
        // A Qt frame of this window may still be on the stack (a click that closed it).
        widget_->deleteLater();
    }
}

void QtWindow::show() {
    widget_->show();
}

void QtWindow::raise() {
    widget_->raise();
    widget_->activateWindow();
}

void QtWindow::hide() {
    widget_->hide();
}

void QtWindow::setInputBlocked(bool blocked) {
    widget_->setInputBlocked(blocked);
}

void QtWindow::setTransientParent(Window* parent) {
    // Not a parent widget: the window it stands above may close and go first. Window
    // systems keep a dialog, not a plain window, above the window it is transient for.
    QWindow* above = nullptr;
    if (auto* window = static_cast<QtWindow*>(parent); window && window->widget_) {
        window->widget_->winId();
        above = window->widget_->windowHandle();
    }
    if (above && !widget_->isVisible()) {
        widget_->setWindowFlag(Qt::Dialog);
    }
    widget_->winId();
    widget_->windowHandle()->setTransientParent(above);
}

void QtWindow::alert() {
    widget_->flash();
}

template <typename Control>
Control* QtWindow::control(const QString& name) const {
    auto* control = qobject_cast<Control*>(widget_->control(name));
    if (!control) {
        qCritical("lunzhou: %s has no %s named %s", qUtf8Printable(widget_->objectName()),
                  Control::staticMetaObject.className(), qUtf8Printable(name));
    }
    return control;
}

void QtWindow::setVisible(const QString& name, bool visible) {
    if (QWidget* shown = control<QWidget>(name)) {
        if (!visible) {
            widget_->giveUpFocus(name);
        }
        shown->setVisible(visible);
        widget_->describeAgain();
    }
}

bool QtWindow::visible(const QString& name) const {
    const QWidget* shown = control<QWidget>(name);
    return shown && !shown->isHidden();
}

void QtWindow::setFocus(const QString& name) {
    if (QWidget* focused = control<QWidget>(name)) {
        focused->setFocus();
    }
}

bool QtWindow::hasFocus(const QString& name) const {
    const QWidget* focused = control<QWidget>(name);
    return focused && widget_->focusWidget() == focused;
}

void QtWindow::setDisabled(const QString& name, bool disabled) {
    if (QWidget* disabling = control<QWidget>(name)) {
        if (disabled) {
            widget_->giveUpFocus(name);
        }
        disabling->setDisabled(disabled);
    }
}

void QtWindow::setCaption(const QString& name, const QString& caption, const QString& spoken) {
    if (auto* button = qobject_cast<CaptionButton*>(widget_->control(name))) {
        button->setCaption(caption);
    } else if (auto* label = control<ColourLabel>(name)) {
        label->setCaption(caption, spoken);
        widget_->describeAgain();
    }
}

void QtWindow::setText(const QString& name, const QString& text) {
    if (auto* box = control<QLineEdit>(name)) {
        box->setText(text);
    }
}

QString QtWindow::text(const QString& name) const {
    const auto* box = control<QLineEdit>(name);
    return box ? box->text() : QString();
}

void QtWindow::setColour(const QString& name, ColourRole role, Colour colour) {
    if (auto* label = control<ColourLabel>(name)) {
        label->setColour(role, colour);
    }
}

void QtWindow::announce(const QString& text) {
    widget_->announce(text);
}

void QtWindow::setTimer(const QString& name, int periodMs) {
    QTimer* timer = widget_->timer(name);
    if (!timer) {
        qCritical("lunzhou: %s has no timer named %s", qUtf8Printable(widget_->objectName()),
                  qUtf8Printable(name));
    } else if (periodMs > 0) {
        timer->start(periodMs);
    } else {
        timer->stop();
    }
}

}  // namespace lz::ui::qt
