#pragma once

#include "ui/Backend.h"

#include <QtGlobal>

#include <deque>
#include <functional>
#include <map>
#include <stdexcept>
#include <vector>

namespace lz::ui::headless {

// A step the scripted user could not take, or a screen that broke the toolkit contract.
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ControlState {
    ControlKind kind = ControlKind::Label;
    QRect place;
    int fontPixels = 0;
    bool visible = true;
    bool disabled = false;
    QString caption;  // label or button caption, picture file path
    QString spoken;   // what a screen reader says for a label's caption
    QString accessibleName;
    std::vector<QString> describers;  // see ControlDef
    QString text;                     // edit box text
    int period = 0;                   // timer period; 0 stopped
    // -1 until a handler sets a colour
    std::optional<Colour> textColour;
    std::optional<Colour> backgroundColour;
    std::optional<Colour> borderColour;
};

struct Message {
    QString title;
    QString text;
    qint64 shownAt = 0;
};

// What a screen had a screen reader say.
struct Announcement {
    ScreenId screen;
    QString text;
    qint64 at = 0;
};

class HeadlessBackend;

class HeadlessWindow final : public Window {
public:
    HeadlessWindow(HeadlessBackend& backend, ScreenId id, const ScreenLayout& layout,
                   WindowEvents& events);
    ~HeadlessWindow() override;

    const ScreenId& id() const { return id_; }
    const QString& title() const { return title_; }
    QSize size() const { return size_; }
    bool shown() const { return shown_; }
    bool inputBlocked() const { return inputBlocked_; }
    int raised() const { return raised_; }
    // The window this one stays above, or null.
    const HeadlessWindow* transientParent() const { return transientParent_; }
    // How often the window was flashed to draw the student's eye.
    int alerts() const { return alerts_; }
    const QString& focus() const { return focus_; }
    const std::map<QString, ControlState>& controls() const { return controls_; }
    // What a screen reader reads as the control's description: the spoken captions of its
    // describing labels and the names of its describing pictures, of those on view, a line each.
    QString description(const QString& control) const;

    void show() override;
    void raise() override;
    void hide() override;
    void setInputBlocked(bool blocked) override { inputBlocked_ = blocked; }
    void setTransientParent(Window* parent) override;
    void alert() override { ++alerts_; }
    void setVisible(const QString& control, bool visible) override;
    bool visible(const QString& control) const override;
    void setFocus(const QString& control) override;
    bool hasFocus(const QString& control) const override { return focus_ == control; }
    void setDisabled(const QString& control, bool disabled) override;
    void setCaption(const QString& control, const QString& caption, const QString& spoken) override;
    void setText(const QString& control, const QString& text) override;
    QString text(const QString& control) const override;
    void setColour(const QString& control, ColourRole role, Colour colour) override;
    void setTimer(const QString& timer, int periodMs) override;
    void announce(const QString& text) override;

private:
    friend class HeadlessBackend;
    ControlState& state(const QString& control);
    // A control hidden or disabled with the focus leaves it to the window: no control has it.
    void giveUpFocus(const QString& control);

    HeadlessBackend& backend_;
    ScreenId id_;
    QString title_;
    QSize size_;
    WindowEvents& events_;
    std::map<QString, ControlState> controls_;
    std::vector<QString> order_;  // the layout's order, which is the focus chain
    bool shown_ = false;
    bool inputBlocked_ = false;
    int raised_ = 0;
    int alerts_ = 0;
    HeadlessWindow* transientParent_ = nullptr;
    QString focus_;
};

// The in-memory window system of the tests. It has a virtual clock and a scripted user:
// a queue of actions that every event loop, nested ones included, takes from in order,
// so a script reads like what a student does and a minute of timers runs in microseconds.
//
// It stands in for a window manager too: every window opens at the same place, a new or
// raised window comes to the top and takes the keyboard, a window stays above the one it is
// transient for, and a hidden window leaves the keyboard to the top one.
//
// Each step of the script is taken once the student has seen what is on view, so the
// toolkit's dropping of input aimed at an earlier view (settleInput) never drops it; the
// quick steps (the second click of doubleClick, the keys after the first of keys()) follow
// the one before within the double-click interval, as a real double click or key repeat does.
class HeadlessBackend final : public Backend {
public:
    static constexpr int kDoubleClickMs = 400;
    // The time between the two clicks of a double click.
    static constexpr int kDoubleClickGapMs = 120;

    HeadlessBackend() = default;
    HeadlessBackend(const HeadlessBackend&) = delete;
    HeadlessBackend& operator=(const HeadlessBackend&) = delete;

    // The scripted user. Each step fails with ScriptError when a student could not take it:
    // a hidden or disabled control, a screen that takes no input, a message box in the way.
    HeadlessBackend& click(const ScreenId& screen, const ButtonName& button);
    // Clicks into an edit box, which takes the keyboard focus, and replaces its text, as one
    // change.
    HeadlessBackend& type(const ScreenId& screen, const EditBoxName& box, const QString& text);
    // Keys pressed without a click first: they go to the control that has the keyboard focus.
    // An edit box adds the text at its end and takes "\n" as Enter; a button takes each Space
    // and each Enter as a click; with no control focused, they go nowhere. The first key goes
    // to `screen`; should it change the view, the rest go to the window that then has the
    // keyboard, as quick keys.
    HeadlessBackend& keys(const ScreenId& screen, const QString& text);
    // Two clicks at the place of `button`: the first as click() does, the second a moment
    // later on whatever window and control stands there then.
    HeadlessBackend& doubleClick(const ScreenId& screen, const ButtonName& button);
    // A click on the window where no control is: the window manager brings it to the front.
    HeadlessBackend& clickWindow(const ScreenId& screen);
    // Presses Enter in an edit box, which must have the keyboard focus.
    HeadlessBackend& pressEnter(const ScreenId& screen, const EditBoxName& box);
    // The title-bar close control.
    HeadlessBackend& closeWindow(const ScreenId& screen);
    // Closes the message box on view after checking its text and title.
    HeadlessBackend& expectMessage(const QString& text,
                                   const QString& title = kDefaultMessageTitle);
    // Closes the message box on view, whatever it says.
    HeadlessBackend& dismiss();
    // Lets time pass; timers tick as they fall due.
    HeadlessBackend& advance(int ms);
    // Runs a check at this point of the script.
    HeadlessBackend& check(std::function<void()> check);

    // Time passing while the program waits inside a handler (a check of the update page):
    // timers that fall due fire and pending deliveries run, as Qt's event loop delivers them
    // meanwhile. Not a step of the script: it runs at once.
    void elapse(int ms);
    // Whether the program shows that it is busy.
    bool busy() const { return busy_; }

    bool scriptDone() const { return script_.empty(); }
    qint64 now() const { return now_; }
    // The open window of a screen, or null.
    const HeadlessWindow* window(const ScreenId& screen) const;
    // The window on top, and the one with the keyboard; null when none is on view.
    const HeadlessWindow* topWindow() const;
    const HeadlessWindow* activeWindow() const { return active_; }
    // A control of an open screen; ScriptError when there is none.
    template <ControlKind Kind>
    const ControlState& control(const ScreenId& screen, const ControlName<Kind>& control) const {
        return controlNamed(screen, control.name());
    }
    template <ControlKind... Kinds>
    const ControlState& control(const ScreenId& screen, const AnyOf<Kinds...>& control) const {
        return controlNamed(screen, control.name());
    }
    // Every message box shown so far, in order.
    const std::vector<Message>& messages() const { return messages_; }
    // The message boxes on view, innermost last.
    std::vector<Message> openMessages() const;
    const std::vector<int>& pauses() const { return pauses_; }
    // Everything a screen had a screen reader say, in order.
    const std::vector<Announcement>& announcements() const { return announcements_; }

    std::unique_ptr<Window> createWindow(const ScreenId& id, const ScreenLayout& layout,
                                         WindowEvents& events) override;
    void runUntil(const std::function<bool()>& done, Loop loop) override;
    void screensChanged() override {}
    void settleInput() override { heldUntil_ = now_ + kDoubleClickMs; }
    void showMessage(const QString& text, const QString& title) override;
    void requestDelivery(std::function<void()> deliver) override;
    void pause(int ms) override;
    void setBusy(bool busy) override { busy_ = busy; }
    void contractViolation(const QString& what) override;

private:
    friend class HeadlessWindow;
    struct Action {
        QString what;
        std::function<void()> run;
        bool quick = false;  // follows the step before at once
    };
    struct Timer {
        HeadlessWindow* window;
        QString name;
        int period;
        qint64 due;
        quint64 order;
    };

    HeadlessBackend& add(QString what, std::function<void()> run, bool quick = false);
    const ControlState& controlNamed(const ScreenId& screen, const QString& control) const;
    // The open window of a screen with no message box in the way; ScriptError otherwise.
    HeadlessWindow& reachableWindow(const ScreenId& screen, const QString& what);
    // The same, for a screen that takes input.
    HeadlessWindow& inputWindow(const ScreenId& screen, const QString& what);
    ControlState& inputControl(const ScreenId& screen, const QString& control, ControlKind kind,
                               const QString& what);
    void deliver();
    void runPendingDeliveries();
    // One key to the focused control of the window with the keyboard.
    void press(HeadlessWindow& window, QChar key, bool quick);
    // The second click of a double click, at `point` of the desktop.
    void quickClick(QPoint point);
    void toTop(HeadlessWindow& window);
    void leaveStack(HeadlessWindow& window);
    // Fires the earliest timer due at or before `until`; false when none is due.
    bool fireNextTimer(qint64 until);
    void setTimer(HeadlessWindow& window, const QString& name, int period);
    void forget(HeadlessWindow& window);

    std::deque<Action> script_;
    std::vector<HeadlessWindow*> windows_;
    std::vector<HeadlessWindow*> stack_;  // the windows on view, the top one last
    HeadlessWindow* active_ = nullptr;
    qint64 heldUntil_ = -1;
    std::vector<Timer> timers_;
    quint64 timerOrder_ = 0;
    std::vector<std::function<void()>> deliveries_;
    std::vector<Message> messages_;
    std::vector<std::pair<size_t, bool>> dialogs_;  // message index, dismissed
    std::vector<int> pauses_;
    std::vector<Announcement> announcements_;
    qint64 now_ = 0;
    bool busy_ = false;
};

}  // namespace lz::ui::headless
