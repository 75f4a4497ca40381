#pragma once

#include "ui/Backend.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <QTextLayout>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QTimer;

namespace lz::ui::qt {

class Announcer;

// A push button whose caption wraps onto several lines, as the screens' long lesson
// captions need, and shows "&" as it is.
class CaptionButton final : public QAbstractButton {
    Q_OBJECT
public:
    explicit CaptionButton(QWidget* parent);
    void setCaption(const QString& caption);
    const QString& caption() const { return caption_; }
    // Whether the caption shows whole in the font it was fitted to.
    bool captionWhole() const;
    // The name a screen reader uses while the caption is empty.
    void setFallbackName(const QString& name);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Enter presses the button as Space does.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QRect captionRect() const;
    void fitCaption();
    QString caption_;
    QString fallbackName_;
    QFont captionFont_;
    int fontPixels_ = 0;
    QSize fittedFor_;  // the size the caption was last fitted to
};

// How a text is set: its font, wrapped or on one line, and how far apart its lines stand.
struct TextSetting {
    QFont font;
    bool wraps = true;
    qreal lineHeight = 0;  // 0: the font's own line spacing
};

// A text laid out for drawing: a layout for each of its lines ("\n" between them), and the
// room they take.
struct LaidOutText {
    std::vector<std::unique_ptr<QTextLayout>> paragraphs;
    QSizeF size;
    void draw(QPainter& painter, QPointF origin) const;
};
LaidOutText layOutText(const TextSetting& setting, const QString& text, qreal width);

// A label whose text, background and border colours the screens set one by one. A text
// too long for the label is shown in a smaller font, down to a readable least size, with
// its lines set closer before the size goes down, and beyond that with lines before its
// last left out (or, on one line, its middle).
class ColourLabel final : public QLabel {
    Q_OBJECT
public:
    explicit ColourLabel(QWidget* parent);
    void setColour(ColourRole role, Colour colour);
    // `spoken` is what a screen reader says for it (its accessible name).
    void setCaption(const QString& caption, const QString& spoken);
    void setPanelled(bool panelled) { panelled_ = panelled; }
    // The text stays on one line, in a smaller font where it must.
    void setOneLine(bool oneLine);
    // The room that the text on view takes.
    QSizeF shownSize() const { return laidOut_.size; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void restyle();
    void fitText();
    TextSetting setting() const { return {font(), wraps_, lineHeight_}; }
    QString caption_;  // the whole text, of which the label may show a part
    std::optional<Colour> text_, background_, border_;
    int fontPixels_ = 0;  // the size the layout asks for; 0 until first fitted
    QSize fittedFor_;     // the contents size the text was last fitted to
    bool panelled_ = false;
    bool wraps_ = true;
    qreal lineHeight_ = 0;
    LaidOutText laidOut_;  // the text on view, laid out once a fit, not at each paint
};

QColor toQColor(Colour colour);

// The least pixel size that stays readable.
inline constexpr int kLeastPixels = 10;

// The least pixel size of a control's text: kLeastPixels in a screen drawn at its layout's
// size, less in one drawn smaller to fit.
int leastPixelsIn(const QWidget* control);

// The largest pixel size, from `pixels` down to `least`, at which `text` fits.
int fittingPixels(QFont font, int pixels, int least, const QRect& room, int flags,
                  const QString& text);

// `text` with lines left out before its last line, marked "…", until it fits.
QString withMiddleLeftOut(const QString& text, const std::function<bool(const QString&)>& fits);

// The font a control asks for at first: its own pixel size, or the application's.
int pixelsOf(const QFont& font);

// Drops the input that was aimed at a view which has changed since: for the double-click
// interval after a change, mouse presses and the keys that act (Enter, and Space on a button).
class InputHold {
public:
    void start() { since_.start(); }
    bool drops(QObject* target, const QEvent* event) const;

private:
    QElapsedTimer since_;
};

// One screen: a fixed-size top-level window holding the controls of its layout, centred on the
// screen the program is on and drawn smaller where the layout does not fit there.
class ScreenWidget final : public QWidget {
    Q_OBJECT
public:
    ScreenWidget(const ScreenId& id, const ScreenLayout& layout, WindowEvents& events,
                 const InputHold& hold);

    QWidget* control(const QString& name) const;
    // The window's pixels for each of the layout's: 1, or less where the layout does not fit.
    qreal scale() const { return scale_; }
    QTimer* timer(const QString& name) const;
    void setInputBlocked(bool blocked) { inputBlocked_ = blocked; }
    bool inputBlocked() const { return inputBlocked_; }
    // Before a control is hidden or disabled: the window keeps the focus that it had.
    void giveUpFocus(const QString& name);
    // Cuts the screen off from the toolkit before it is deleted.
    void detach();
    // Flashes a frame around the window, twice.
    void flash();
    // Gives each control described by others the description they make now: see
    // ControlDef::describers. A screen reader reads a label by its accessible name.
    void describeAgain();
    // Has a screen reader say `text`.
    void announce(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* build(const ControlDef& def);
    void centreInItsFrame();

    WindowEvents* events_;
    const InputHold& hold_;
    QWidget* flashFrame_ = nullptr;  // made at the first flash
    QPixmap background_;
    std::map<QString, QWidget*> controls_;
    std::map<QString, QTimer*> timers_;
    std::map<QWidget*, std::vector<QWidget*>> describers_;  // the described and their describers
    Announcer* announcer_ = nullptr;
    bool inputBlocked_ = false;
    qreal scale_ = 1;
    QMargins frame_;       // the frame the window was placed in
    bool framed_ = false;  // whether the window system has told its real frame
};

class QtWindow final : public Window {
public:
    QtWindow(const ScreenId& id, const ScreenLayout& layout, WindowEvents& events,
             const InputHold& hold);
    ~QtWindow() override;

    void show() override;
    void raise() override;
    void hide() override;
    void setInputBlocked(bool blocked) override;
    void setTransientParent(Window* parent) override;
    void alert() override;
    void setVisible(const QString& control, bool visible) override;
    bool visible(const QString& control) const override;
    void setFocus(const QString& control) override;
    bool hasFocus(const QString& control) const override;
    void setDisabled(const QString& control, bool disabled) override;
    void setCaption(const QString& control, const QString& caption, const QString& spoken) override;
    void setText(const QString& control, const QString& text) override;
    QString text(const QString& control) const override;
    void setColour(const QString& control, ColourRole role, Colour colour) override;
    void setTimer(const QString& timer, int periodMs) override;
    void announce(const QString& text) override;

private:
    // The control of that name and kind; a contract fault is logged when there is none.
    template <typename Control>
    Control* control(const QString& name) const;

    QPointer<ScreenWidget> widget_;
};

}  // namespace lz::ui::qt
