/*
 * A scripted backend for tests that runs the toolkit with no windowing system. Calls such as
 * click, type, keys and expectMessage queue steps that runUntil later runs one at a time. Each
 * step first checks that its screen is reachable and its control can take input, and throws
 * ScriptError otherwise. HeadlessWindow keeps each control's state in memory, while the backend
 * keeps the stacking order, a simulated clock now_, the timers, a stack of message boxes and the
 * toolkit's queued deliveries. Before each step runUntil runs those deliveries and fires due
 * timers, so deferred closes and ticks interleave with the script, and each message box runs its
 * own nested loop until a step dismisses it.
 */
#include "ui/headless/HeadlessBackend.h"

#include <QStringList>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace lz::ui::headless {

namespace {

// Every failed script check, and every contract violation, ends the run this way.
[[noreturn]] void fail(const QString& what) {
    throw ScriptError(what.toStdString());
}

// Renders a message as "[title] text" for failure reports.
QString describe(const Message& message) {
    return u"[%1] %2"_s.arg(message.title, message.text);
}

}  // namespace

HeadlessWindow::HeadlessWindow(HeadlessBackend& backend, ScreenId id, const ScreenLayout& layout,
                               WindowEvents& events)
    : backend_(backend),
      id_(std::move(id)),
      title_(layout.title),
      size_(layout.size),
      events_(events) {
    // An edit box's layout caption becomes its starting text; any other control shows it and
    // speaks it unchanged.
    for (const ControlDef& def : layout.controls) {
        ControlState state;
        state.kind = def.kind;
        state.place = def.place;
        state.fontPixels = def.fontPixels;
        state.visible = def.visible;
        if (def.kind == ControlKind::EditBox) {
            state.text = def.caption;
        } else {
            state.caption = def.caption;
            state.spoken = def.caption;
        }
        state.accessibleName = def.accessibleName;
        state.describers = def.describers;
        controls_.emplace(def.name, std::move(state));
        // order_ keeps layout order, which decides the first focus in show and which control lies
        // on top when quickClick looks for a hit.
        order_.push_back(def.name);
    }
    // Registered here and removed by forget in the destructor; window() looks up screens only
    // among shown windows on this list.
    backend_.windows_.push_back(this);
}

HeadlessWindow::~HeadlessWindow() {
    backend_.forget(*this);
}

// at throws for a name the window does not have.
ControlState& HeadlessWindow::state(const QString& control) {
    return controls_.at(control);
}

void HeadlessWindow::show() {
    shown_ = true;
    // As Qt does when a window first becomes active: the focus goes to the first control
    // that takes it, unless the screen gave it to one already.
    if (focus_.isEmpty()) {
        for (const QString& name : order_) {
            const ControlState& control = controls_.at(name);
            if ((control.kind == ControlKind::Button || control.kind == ControlKind::EditBox) &&
                control.visible && !control.disabled) {
                focus_ = name;
                break;
            }
        }
    }
    backend_.toTop(*this);
}

void HeadlessWindow::raise() {
    // Counts the raises so a test can check them.
    ++raised_;
    backend_.toTop(*this);
}

void HeadlessWindow::hide() {
    shown_ = false;
    backend_.leaveStack(*this);
}

void HeadlessWindow::setTransientParent(Window* parent) {
    // The parent is taken as a HeadlessWindow; null clears it.
    transientParent_ = static_cast<HeadlessWindow*>(parent);
}

void HeadlessWindow::setVisible(const QString& control, bool visible) {
    // Hiding a control takes the focus away from it, and showing it again does not give the focus
    // back.
    state(control).visible = visible;
    if (!visible) {
        giveUpFocus(control);
    }
}

void HeadlessWindow::setFocus(const QString& control) {
    const ControlState& target = state(control);
    // Focus on a hidden or disabled control is ignored.
    if (target.visible && !target.disabled) {
        focus_ = control;
    }
}

void HeadlessWindow::giveUpFocus(const QString& control) {
    if (focus_ == control) {
        focus_.clear();
    }
}

bool HeadlessWindow::visible(const QString& control) const {
    return controls_.at(control).visible;
}

void HeadlessWindow::setDisabled(const QString& control, bool disabled) {
    state(control).disabled = disabled;
    if (disabled) {
        giveUpFocus(control);
    }
}

void HeadlessWindow::setCaption(const QString& control, const QString& caption,
                                const QString& spoken) {
    ControlState& captioned = state(control);
    captioned.caption = caption;
    captioned.spoken = spoken;
}

// Joins the visible describers with newlines: a picture gives its accessible name, a label its
// spoken caption. A visible label with a hidden picture therefore gives just the label's text.
QString HeadlessWindow::description(const QString& control) const {
    QStringList parts;
    for (const QString& name : controls_.at(control).describers) {
        const ControlState& describer = controls_.at(name);
        if (describer.visible) {
            parts << (describer.kind == ControlKind::Picture ? describer.accessibleName
                                                             : describer.spoken);
        }
    }
    return parts.join(u'\n');
}

void HeadlessWindow::announce(const QString& text) {
    // Records screen, text and time for tests to inspect.
    backend_.announcements_.push_back({id_, text, backend_.now_});
}

void HeadlessWindow::setText(const QString& control, const QString& text) {
    ControlState& box = state(control);
    // The same text again raises no event; a change runs the textChanged handler right here,
    // inside the call.
    if (box.text != text) {
        box.text = text;
        events_.textChanged(control);
    }
}

QString HeadlessWindow::text(const QString& control) const {
    return controls_.at(control).text;
}

void HeadlessWindow::setColour(const QString& control, ColourRole role, Colour colour) {
    ControlState& label = state(control);
    switch (role) {
        case ColourRole::Text:
            label.textColour = colour;
            break;
        case ColourRole::Background:
            label.backgroundColour = colour;
            break;
        case ColourRole::Border:
            label.borderColour = colour;
            break;
    }
}

void HeadlessWindow::setTimer(const QString& timer, int periodMs) {
    state(timer).period = periodMs;
    backend_.setTimer(*this, timer, periodMs);
}

// A quick step keeps the input hold that runUntil clears before every other step.
HeadlessBackend& HeadlessBackend::add(QString what, std::function<void()> run, bool quick) {
    script_.push_back({std::move(what), std::move(run), quick});
    return *this;
}

HeadlessWindow& HeadlessBackend::reachableWindow(const ScreenId& screen, const QString& what) {
    // An open message box blocks every window, since it is modal.
    if (!dialogs_.empty()) {
        fail(u"%1: a message box is in the way: %2"_s.arg(
            what, describe(messages_[dialogs_.back().first])));
    }
    // Only shown windows are found; the const_cast undoes the const of window()'s result.
    auto* window = const_cast<HeadlessWindow*>(this->window(screen));
    if (!window) {
        fail(u"%1: the screen is not open"_s.arg(what));
    }
    return *window;
}

HeadlessWindow& HeadlessBackend::inputWindow(const ScreenId& screen, const QString& what) {
    HeadlessWindow& window = reachableWindow(screen, what);
    // On top of being reachable, the window must not be blocked.
    if (window.inputBlocked()) {
        fail(u"%1: the screen takes no input during a waiting open"_s.arg(what));
    }
    return window;
}

ControlState& HeadlessBackend::inputControl(const ScreenId& screen, const QString& control,
                                            ControlKind kind, const QString& what) {
    HeadlessWindow& window = inputWindow(screen, what);
    auto it = window.controls_.find(control);
    // The control must exist with the expected kind, be visible and be enabled.
    if (it == window.controls_.end() || it->second.kind != kind) {
        fail(u"%1: no such control"_s.arg(what));
    }
    if (!it->second.visible) {
        fail(u"%1: the control is hidden"_s.arg(what));
    }
    if (it->second.disabled) {
        fail(u"%1: the control is disabled"_s.arg(what));
    }
    return it->second;
}

HeadlessBackend& HeadlessBackend::click(const ScreenId& screen, const ButtonName& control) {
    const QString button = control.name();
    const QString what = u"click %1/%2"_s.arg(screen, button);
    // The checks run when the step runs, not when it is queued, so they see the screens as earlier
    // steps left them.
    return add(what, [this, screen, button, what] {
        inputControl(screen, button, ControlKind::Button, what);
        window(screen)->events_.clicked(button);
    });
}

HeadlessBackend& HeadlessBackend::type(const ScreenId& screen, const EditBoxName& control,
                                       const QString& text) {
    const QString box = control.name();
    const QString what = u"type \"%3\" into %1/%2"_s.arg(screen, box, text);
    return add(what, [this, screen, box, text, what] {
        inputControl(screen, box, ControlKind::EditBox, what);
        HeadlessWindow& window = *const_cast<HeadlessWindow*>(this->window(screen));
        // The box gets the focus, then the whole text replaces its contents as one change, raising
        // at most one textChanged.
        window.focus_ = box;
        window.setText(box, text);
    });
}

HeadlessBackend& HeadlessBackend::keys(const ScreenId& screen, const QString& text) {
    const QString what = u"keys \"%2\" on %1"_s.arg(screen, text);
    return add(what, [this, screen, text, what] {
        // Runs of characters other than newlines go into a focused edit box, appended as one
        // change; newlines, and anything typed on a button, go through press. With focus on a box,
        // "ab\nc" appends "ab", submits on the newline, then sends "c" to whatever has the focus
        // by then.
        for (qsizetype at = 0; at < text.size();) {
            // Only the first character checks the named screen; later ones go to the active
            // window, which a handler may have changed by opening another screen.
            HeadlessWindow* window = at == 0 ? &inputWindow(screen, what) : active_;
            if (!window || !dialogs_.empty()) {
                return;  // a message box took the keyboard
            }
            if (window->inputBlocked()) {
                // A blocked window refuses the keys and the rest of the text is dropped.
                window->events_.inputRefused();
                return;
            }
            const QString focus = window->focus_;
            if (!focus.isEmpty() && window->state(focus).kind == ControlKind::EditBox &&
                text[at] != QLatin1Char('\n')) {
                // The typed run as one change of the box's text.
                qsizetype end = text.indexOf(QLatin1Char('\n'), at);
                end = end < 0 ? text.size() : end;
                window->setText(focus, window->state(focus).text + text.mid(at, end - at));
                at = end;
                continue;
            }
            // Every character after the first counts as quick, so an input hold can swallow it.
            press(*window, text[at], at > 0);
            ++at;
        }
    });
}

void HeadlessBackend::press(HeadlessWindow& window, QChar key, bool quick) {
    const QString focus = window.focus_;
    // Nothing happens without a focus, and a quick key is dropped while now_ is before heldUntil_.
    if (focus.isEmpty() || (quick && now_ < heldUntil_)) {
        return;
    }
    const bool enter = key == QLatin1Char('\n');
    const ControlKind kind = window.state(focus).kind;
    // Enter or space clicks a button, Enter submits an edit box, and any other key does nothing.
    if (kind == ControlKind::Button && (enter || key == QLatin1Char(' '))) {
        window.events_.clicked(focus);
    } else if (kind == ControlKind::EditBox && enter) {
        window.events_.submitted(focus);
    }
}

HeadlessBackend& HeadlessBackend::doubleClick(const ScreenId& screen, const ButtonName& control) {
    const QString button = control.name();
    const QString what = u"double click %1/%2"_s.arg(screen, button);
    // Shared between the two steps: the first click stores the button's centre for the second.
    auto point = std::make_shared<QPoint>();
    add(what, [this, screen, button, what, point] {
        *point = inputControl(screen, button, ControlKind::Button, what).place.center();
        window(screen)->events_.clicked(button);
    });
    // The second click is a quick step made after the gap, aimed at a point rather than a control,
    // so it hits whatever lies there by then, possibly a screen that the first click opened.
    return add(
        what + u", the second click"_s,
        [this, point] {
            elapse(kDoubleClickGapMs);
            quickClick(*point);
        },
        true);
}

void HeadlessBackend::quickClick(QPoint point) {
    if (!dialogs_.empty()) {
        return;  // a message box is modal: the window behind it takes no click
    }
    // Every window is placed at the origin, so the topmost stacked window whose size covers the
    // point is the one under it.
    auto under = std::find_if(stack_.rbegin(), stack_.rend(), [point](HeadlessWindow* window) {
        return QRect(QPoint(), window->size()).contains(point);
    });
    if (under == stack_.rend()) {
        return;
    }
    HeadlessWindow& window = **under;
    // It comes to the top even when the click itself is dropped.
    toTop(window);
    if (now_ < heldUntil_) {
        return;
    }
    if (window.inputBlocked()) {
        window.events_.inputRefused();
        return;
    }
    // Later controls stand above earlier ones; the one on top takes the click.
    for (auto name = window.order_.rbegin(); name != window.order_.rend(); ++name) {
        const ControlState& control = window.controls_.at(*name);
        if (control.kind == ControlKind::Timer || !control.visible ||
            !control.place.contains(point)) {
            continue;
        }
        if (!control.disabled && control.kind == ControlKind::Button) {
            window.events_.clicked(*name);
        } else if (!control.disabled && control.kind == ControlKind::EditBox) {
            window.focus_ = *name;
        }
        return;
    }
}

HeadlessBackend& HeadlessBackend::clickWindow(const ScreenId& screen) {
    const QString what = u"click on %1 beside its controls"_s.arg(screen);
    // Raises the window; a blocked one refuses, and otherwise the click does nothing more.
    return add(what, [this, screen, what] {
        HeadlessWindow& window = reachableWindow(screen, what);
        toTop(window);
        if (window.inputBlocked()) {
            window.events_.inputRefused();
        }
    });
}

void HeadlessBackend::toTop(HeadlessWindow& window) {
    std::erase(stack_, &window);
    stack_.push_back(&window);
    active_ = &window;
    // A window stays above the one it is transient for: one whose parent stands above it
    // moves to just above the parent.
    for (bool moved = true; moved;) {
        moved = false;
        for (auto child = stack_.begin(); child != stack_.end() && !moved; ++child) {
            const auto parent = std::find(child + 1, stack_.end(), (*child)->transientParent_);
            if (parent != stack_.end()) {
                std::rotate(child, child + 1, parent + 1);
                moved = true;
            }
        }
    }
}

void HeadlessBackend::leaveStack(HeadlessWindow& window) {
    std::erase(stack_, &window);
    if (active_ == &window) {
        // The active window falls to the new top, or to none.
        active_ = stack_.empty() ? nullptr : stack_.back();
    }
}

const HeadlessWindow* HeadlessBackend::topWindow() const {
    return stack_.empty() ? nullptr : stack_.back();
}

HeadlessBackend& HeadlessBackend::pressEnter(const ScreenId& screen, const EditBoxName& control) {
    const QString box = control.name();
    const QString what = u"press Enter in %1/%2"_s.arg(screen, box);
    return add(what, [this, screen, box, what] {
        inputControl(screen, box, ControlKind::EditBox, what);
        // Enter only reaches the box that has the focus.
        if (window(screen)->focus() != box) {
            fail(u"%1: the box does not have the keyboard focus"_s.arg(what));
        }
        window(screen)->events_.submitted(box);
    });
}

HeadlessBackend& HeadlessBackend::closeWindow(const ScreenId& screen) {
    const QString what = u"close %1 by its title bar"_s.arg(screen);
    return add(what, [this, screen, what] {
        // A blocked screen fails before its close is asked for; a refusal from the toolkit also
        // fails the script.
        HeadlessWindow& window = inputWindow(screen, what);
        if (!window.events_.closeRequested()) {
            fail(u"%1: the screen refused to close"_s.arg(what));
        }
    });
}

HeadlessBackend& HeadlessBackend::expectMessage(const QString& text, const QString& title) {
    const Message expected{title, text};
    const QString what = u"expect message %1"_s.arg(describe(expected));
    return add(what, [this, expected, what] {
        if (dialogs_.empty()) {
            fail(u"%1: no message box is open"_s.arg(what));
        }
        const Message& shown = messages_[dialogs_.back().first];
        // Only the top message box is compared, on both text and title.
        if (shown.text != expected.text || shown.title != expected.title) {
            fail(u"%1: the message box says %2"_s.arg(what, describe(shown)));
        }
        // Marks it dismissed, which ends the nested loop of that showMessage.
        dialogs_.back().second = true;
    });
}

HeadlessBackend& HeadlessBackend::dismiss() {
    return add(u"dismiss"_s, [this] {
        if (dialogs_.empty()) {
            fail(u"dismiss: no message box is open"_s);
        }
        // Dismisses whatever the top message box says.
        dialogs_.back().second = true;
    });
}

HeadlessBackend& HeadlessBackend::advance(int ms) {
    return add(u"advance %1 ms"_s.arg(ms), [this, ms] { elapse(ms); });
}

void HeadlessBackend::elapse(int ms) {
    // Fires every timer due by then, in order of due time; with a period of 100, advancing 250 ms
    // fires it at 100 and at 200, and the clock then reads 250.
    const qint64 until = now_ + ms;
    while (fireNextTimer(until)) {
    }
    now_ = std::max(now_, until);
}

HeadlessBackend& HeadlessBackend::check(std::function<void()> check) {
    return add(u"check"_s, std::move(check));
}

const HeadlessWindow* HeadlessBackend::window(const ScreenId& screen) const {
    for (const HeadlessWindow* window : windows_) {
        // A hidden window is not found, even if it still exists.
        if (window->shown() && window->id() == screen) {
            return window;
        }
    }
    return nullptr;
}

const ControlState& HeadlessBackend::controlNamed(const ScreenId& screen,
                                                  const QString& control) const {
    const HeadlessWindow* window = this->window(screen);
    if (!window) {
        fail(u"%1 is not open"_s.arg(screen));
    }
    auto it = window->controls().find(control);
    if (it == window->controls().end()) {
        fail(u"%1 has no control %2"_s.arg(screen, control));
    }
    return it->second;
}

std::vector<Message> HeadlessBackend::openMessages() const {
    std::vector<Message> open;
    // Lists the boxes still on the stack, including a dismissed one whose loop has not yet
    // returned.
    for (const auto& [index, dismissed] : dialogs_) {
        open.push_back(messages_[index]);
    }
    return open;
}

std::unique_ptr<Window> HeadlessBackend::createWindow(const ScreenId& id,
                                                      const ScreenLayout& layout,
                                                      WindowEvents& events) {
    return std::make_unique<HeadlessWindow>(*this, id, layout, events);
}

void HeadlessBackend::runUntil(const std::function<bool()>& done, Loop loop) {
    for (;;) {
        // Deliveries and due timers run before done is checked, so a close that a step queued ends
        // a waiting loop on the very next pass.
        deliver();
        if (done()) {
            return;
        }
        if (script_.empty()) {
            // The main loop ends quietly when the script runs out; a nested loop cannot end any
            // more, so it fails.
            if (loop == Loop::Main) {
                return;
            }
            QString waiting =
                dialogs_.empty() ? u"a waiting open"_s : describe(messages_[dialogs_.back().first]);
            fail(u"the script ended inside a nested loop: %1"_s.arg(waiting));
        }
        Action action = std::move(script_.front());
        script_.pop_front();
        if (!action.quick) {
            // Only a quick step can be dropped by an input hold.
            heldUntil_ = -1;  // the student has seen the view
        }
        action.run();
    }
}

void HeadlessBackend::showMessage(const QString& text, const QString& title) {
    messages_.push_back({title, text, now_});
    const size_t depth = dialogs_.size();
    // messages_ keeps every box ever shown; dialogs_ stacks the open ones by index, each with its
    // dismissed flag.
    dialogs_.emplace_back(messages_.size() - 1, false);
    struct Pop {
        std::vector<std::pair<size_t, bool>>& dialogs;
        size_t depth;
        // On every exit, exceptions included, this box and any left above it are taken off the
        // stack.
        ~Pop() { dialogs.resize(depth); }
    } pop{dialogs_, depth};
    // Steps run inside this loop until one marks this box dismissed.
    runUntil([this, depth] { return dialogs_[depth].second; }, Loop::Nested);
}

void HeadlessBackend::requestDelivery(std::function<void()> deliver) {
    deliveries_.push_back(std::move(deliver));
}

void HeadlessBackend::pause(int ms) {
    pauses_.push_back(ms);
    // Moves the clock without firing timers; those that fall due fire once at the next delivery.
    now_ += std::max(ms, 0);
}

void HeadlessBackend::contractViolation(const QString& what) {
    fail(what);
}

void HeadlessBackend::deliver() {
    runPendingDeliveries();
    // Timers that fell due during a pause fire once now; missed ticks are not made up.
    while (fireNextTimer(now_)) {
    }
}

void HeadlessBackend::runPendingDeliveries() {
    // Loops because a delivery may queue further deliveries.
    while (!deliveries_.empty()) {
        std::vector<std::function<void()>> pending;
        pending.swap(deliveries_);
        for (auto& deliver : pending) {
            deliver();
        }
    }
}

bool HeadlessBackend::fireNextTimer(qint64 until) {
    // Pending closes run first, so a close queued by the previous tick's handler stops that
    // screen's timers before another tick can fire.
    runPendingDeliveries();
    auto next =
        std::min_element(timers_.begin(), timers_.end(), [](const Timer& a, const Timer& b) {
            // Equal due times fire in order of setting or last firing.
            return a.due != b.due ? a.due < b.due : a.order < b.order;
        });
    if (next == timers_.end() || next->due > until) {
        return false;
    }
    // The clock never goes back: an overdue timer fires at the current time, and its next due time
    // counts from there.
    now_ = std::max(now_, next->due);
    next->due = now_ + next->period;
    next->order = timerOrder_++;
    HeadlessWindow* window = next->window;
    // Copied out, because the tick handler may call setTimer, which can erase from or grow timers_
    // and so invalidate next.
    const QString name = next->name;
    window->events_.tick(name);
    return true;
}

void HeadlessBackend::setTimer(HeadlessWindow& window, const QString& name, int period) {
    // Setting a timer replaces its earlier entry; a period of 0 or less leaves it removed, and a
    // new one first fires one period from now.
    std::erase_if(
        timers_, [&](const Timer& timer) { return timer.window == &window && timer.name == name; });
    if (period > 0) {
        timers_.push_back({&window, name, period, now_ + period, timerOrder_++});
    }
}

void HeadlessBackend::forget(HeadlessWindow& window) {
    // Windows transient for this one lose their parent, and its timers are dropped, so no tick
    // reaches a destroyed window.
    leaveStack(window);
    for (HeadlessWindow* other : windows_) {
        if (other->transientParent_ == &window) {
            other->transientParent_ = nullptr;
        }
    }
    std::erase(windows_, &window);
    std::erase_if(timers_, [&](const Timer& timer) { return timer.window == &window; });
}

}  // namespace lz::ui::headless
