/*
 * Turns a backend's window events into calls of the handlers a screen definition holds, and runs
 * the flow of screens: opening with or without waiting, deferred closing, the title-bar close and
 * input blocking. A ScreenDefinition keys handlers by control name and event, and keeps the
 * created handler on its own. Each opening makes an OpenScreen, held by shared_ptr in open_, which
 * is the window's event sink and forwards every event to Toolkit::dispatch. Handlers see it
 * through Screen, which checks each control's name and kind against the layout before it touches
 * the window. Close only queues the screen until the backend's next delivery, while a waiting open
 * raises waitDepth_ and runs a nested loop until its screen closes.
 */
#include "ui/Toolkit.h"

#include <algorithm>
#include <map>

using namespace Qt::StringLiterals;

namespace lz::ui {

// Returns the first control with that name, so a later duplicate is never returned; open relies on
// this to spot duplicates. The pointer points into controls and stays valid only while that vector
// is unchanged.
const ControlDef* ScreenLayout::find(const QString& control) const {
    auto it = std::find_if(controls.begin(), controls.end(),
                           [&](const ControlDef& def) { return def.name == control; });
    return it == controls.end() ? nullptr : &*it;
}

ScreenDefinition& ScreenDefinition::on(const QString& control, Event event, Handler handler) {
    // A second registration for the same control and event replaces the first one.
    handlers_[{control, event}] = std::move(handler);
    return *this;
}

ScreenDefinition& ScreenDefinition::onCreated(Handler handler) {
    // Replaces any created handler set before, including one that firstOnCreated built.
    created_ = std::move(handler);
    return *this;
}

ScreenDefinition& ScreenDefinition::firstOnCreated(Handler handler) {
    // Chains the new handler in front of the current one: onCreated(A) followed by
    // firstOnCreated(B) runs B, then A. With nothing set before, only B runs.
    created_ = [first = std::move(handler), then = std::move(created_)](Screen& self) {
        first(self);
        if (then) {
            then(self);
        }
    };
    return *this;
}

const Handler* ScreenDefinition::handler(const QString& control, Event event) const {
    // The created handler is not keyed by control; dispatch passes an empty name for it.
    if (event == Event::Created) {
        return created_ ? &created_ : nullptr;
    }
    const auto it = handlers_.find({control, event});
    return it == handlers_.end() ? nullptr : &it->second;
}

// Lists only keyed handlers, in the iteration order of handlers_; the created handler is never in
// the list.
std::vector<std::pair<QString, Event>> ScreenDefinition::handledEvents() const {
    std::vector<std::pair<QString, Event>> events;
    for (const auto& entry : handlers_) {
        events.push_back(entry.first);
    }
    return events;
}

ScreenDefinition& ScreenDefinition::onClicked(const ButtonName& button, Handler handler) {
    return on(button.name(), Event::Clicked, std::move(handler));
}

ScreenDefinition& ScreenDefinition::onTextChanged(const EditBoxName& box, Handler handler) {
    return on(box.name(), Event::TextChanged, std::move(handler));
}

ScreenDefinition& ScreenDefinition::onSubmitted(const EditBoxName& box, Handler handler) {
    return on(box.name(), Event::Submitted, std::move(handler));
}

ScreenDefinition& ScreenDefinition::onTick(const TimerName& timer, Handler handler) {
    return on(timer.name(), Event::Tick, std::move(handler));
}

// One open screen. It outlives its close for as long as one of its handlers still runs,
// so a handler never loses the objects it works on.
struct OpenScreen : WindowEvents, std::enable_shared_from_this<OpenScreen> {
    // waitLevel is the toolkit's waitDepth_ at the moment of opening, which Toolkit::open passes
    // in.
    OpenScreen(Toolkit& toolkit, ScreenId id, ScreenDefinition definition, int waitLevel)
        : toolkit(toolkit),
          id(std::move(id)),
          definition(std::move(definition)),
          waitLevel(waitLevel) {}

    // Every window event goes through dispatch, which drops it when the screen is closed or the
    // toolkit is busy.
    void clicked(const QString& control) override {
        toolkit.dispatch(*this, control, Event::Clicked);
    }
    void textChanged(const QString& control) override {
        toolkit.dispatch(*this, control, Event::TextChanged);
    }
    void submitted(const QString& control) override {
        toolkit.dispatch(*this, control, Event::Submitted);
    }
    void tick(const QString& timer) override { toolkit.dispatch(*this, timer, Event::Tick); }
    // The result tells the window whether the close went through; a refusal leaves the window up.
    bool closeRequested() override { return toolkit.titleBarClose(*this); }
    void inputRefused() override { toolkit.bringForwardWaiting(); }

    Toolkit& toolkit;
    ScreenId id;
    ScreenDefinition definition;
    // Screens opened during a waiting open belong to its level; lower levels take no input.
    int waitLevel;
    // Set by Toolkit::open right after construction and before any handler runs, so handlers can
    // always use it.
    std::unique_ptr<Window> window;
    // The screen this one waits above, while it is open.
    OpenScreen* above = nullptr;
    // The last period each timer was given; 0 means stopped. Open records 0 for every timer, so
    // the first setPeriod has something to compare against.
    std::map<QString, int> periods;
    // Turns false in closeNow or in the toolkit's destructor; dispatch and deliverCloses check it,
    // and the nested loop of a waiting open ends when it does.
    bool open = true;
};

const ScreenId& Screen::id() const {
    return screen_.id;
}

// A missing control, or one of another kind, is reported to the backend; if the backend returns,
// the callers below then leave the window untouched.
bool Screen::has(const QString& control, ControlKind kind) const {
    const ControlDef* def = screen_.definition.layout.find(control);
    if (def && def->kind == kind) {
        return true;
    }
    toolkit_.backend_.contractViolation(u"%1: %2"_s.arg(
        screen_.id, def ? control + u" is of another kind"_s : u"no control "_s + control));
    return false;
}

void Screen::setVisible(const Showable& control, bool visible) {
    if (has(control.name(), control.kind())) {
        screen_.window->setVisible(control.name(), visible);
    }
}

bool Screen::isVisible(const Showable& control) const {
    return has(control.name(), control.kind()) && screen_.window->visible(control.name());
}

void Screen::setFocus(const Focusable& control) {
    if (has(control.name(), control.kind())) {
        screen_.window->setFocus(control.name());
    }
}

bool Screen::hasFocus(const Focusable& control) const {
    return has(control.name(), control.kind()) && screen_.window->hasFocus(control.name());
}

void Screen::setDisabled(const Focusable& control, bool disabled) {
    if (has(control.name(), control.kind())) {
        screen_.window->setDisabled(control.name(), disabled);
    }
}

void Screen::setCaption(const Captioned& control, const QString& caption) {
    if (has(control.name(), control.kind())) {
        // A plain caption is spoken exactly as it is shown.
        screen_.window->setCaption(control.name(), caption, caption);
    }
}

void Screen::setCaption(const LabelName& label, const Prompt& prompt) {
    if (has(label.name(), ControlKind::Label)) {
        screen_.window->setCaption(label.name(), prompt.text, prompt.spoken());
    }
}

void Screen::setText(const EditBoxName& box, const QString& text) {
    if (has(box.name(), ControlKind::EditBox)) {
        screen_.window->setText(box.name(), text);
    }
}

// Gives an empty string when the box does not exist.
QString Screen::text(const EditBoxName& box) const {
    return has(box.name(), ControlKind::EditBox) ? screen_.window->text(box.name()) : QString();
}

void Screen::setColour(const LabelName& label, ColourRole role, Colour colour) {
    if (has(label.name(), ControlKind::Label)) {
        screen_.window->setColour(label.name(), role, colour);
    }
}

// Periods below 0 count as 0 (stop). The window is told only on a change, so setting the period a
// timer already has does not restart it. For example, setPeriod(t, -5) on a stopped timer gives
// wanted 0, equal to current 0, and nothing happens.
void Screen::setPeriod(const TimerName& timer, int periodMs) {
    if (!has(timer.name(), ControlKind::Timer)) {
        return;
    }
    int& current = screen_.periods[timer.name()];
    const int wanted = std::max(periodMs, 0);
    if (wanted != current) {
        current = wanted;
        screen_.window->setTimer(timer.name(), wanted);
    }
}

void Screen::announce(const QString& text) {
    screen_.window->announce(text);
}

void Screen::close() {
    // Only queued; the screen stays open until the backend delivers.
    toolkit_.close(screen_.id);
}

// The close is only queued, so the new screen is already in open_ and on view when the old one
// leaves, and run's loop never sees open_ empty in between.
Handler goTo(const ScreenId& target) {
    return [target](Screen& self) {
        self.toolkit().open(target, Wait::No);
        self.close();
    };
}

Toolkit::Toolkit(Backend& backend, ScreenResolver resolver)
    : backend_(backend), resolver_(std::move(resolver)) {}

// Handlers that still hold a screen, and loops waiting on one, see it as closed; dispatch drops
// any later event for it.
Toolkit::~Toolkit() {
    for (const auto& screen : open_) {
        screen->open = false;
    }
}

// Linear search; an id appears at most once, because open raises a screen that is already open
// instead of adding it again.
std::shared_ptr<OpenScreen> Toolkit::find(const ScreenId& id) const {
    auto it = std::find_if(open_.begin(), open_.end(),
                           [&](const auto& screen) { return screen->id == id; });
    return it == open_.end() ? nullptr : *it;
}

bool Toolkit::isOpen(const ScreenId& id) const {
    return find(id) != nullptr;
}

std::vector<ScreenId> Toolkit::openScreens() const {
    std::vector<ScreenId> ids;
    for (const auto& screen : open_) {
        ids.push_back(screen->id);
    }
    return ids;
}

void Toolkit::open(const ScreenId& id, Wait wait) {
    // Undoes the increment of waitDepth_ on every exit from open. For example, at depth 0 a
    // waiting open raises the depth to 1 and its screen gets level 1; on return the depth is 0
    // again and every level-1 screen drops to 0.
    struct WaitLevel {
        Toolkit& toolkit;
        bool waits;
        ~WaitLevel() {
            if (waits) {
                --toolkit.waitDepth_;
                // A screen opened during the wait now belongs to the level below, so that the
                // next waiting open blocks it like the others.
                for (const auto& screen : toolkit.open_) {
                    screen->waitLevel = std::min(screen->waitLevel, toolkit.waitDepth_);
                }
                toolkit.updateInputBlocking();
            }
        }
    } level{*this, wait == Wait::Yes};
    if (level.waits) {
        // Raised before the screen is found or created, so the new screen gets the new level and
        // updateInputBlocking blocks the screens below it.
        ++waitDepth_;
    }
    std::shared_ptr<OpenScreen> screen = find(id);
    if (screen) {
        // An open screen reached by a waiting open takes part in that wait: level 0 becomes 1 at
        // depth 1. Without waiting, max leaves a higher level as it is.
        screen->waitLevel = std::max(screen->waitLevel, waitDepth_);
        updateInputBlocking();
        screen->window->raise();
    } else {
        // The resolver builds a fresh definition each time the screen opens.
        screen = std::make_shared<OpenScreen>(*this, id, resolver_(id), waitDepth_);
        const ScreenLayout& layout = screen->definition.layout;
        for (const ControlDef& control : layout.controls) {
            // find returns the first control with this name, so another answer means an earlier
            // control already uses it.
            if (layout.find(control.name) != &control) {
                backend_.contractViolation(
                    u"%1: two controls are named %2; the first one counts"_s.arg(id, control.name));
            }
            // Every timer starts stopped; this seeds the record that setPeriod compares against.
            if (control.kind == ControlKind::Timer) {
                screen->periods[control.name] = 0;
            }
            for (const QString& name : control.describers) {
                const ControlDef* describer = layout.find(name);
                // Any describer that is missing, or is neither a label nor a picture, is reported.
                if (!describer || (describer->kind != ControlKind::Label &&
                                   describer->kind != ControlKind::Picture)) {
                    backend_.contractViolation(
                        u"%1: %2 is described by %3, which is no label or picture"_s.arg(
                            id, control.name, name));
                }
            }
        }
        // The OpenScreen itself receives the window's events.
        screen->window = backend_.createWindow(id, screen->definition.layout, *screen);
        // It stays above the screen whose handler waits for it (the window system would
        // otherwise let a click on that screen cover it), unless it closes that screen itself.
        const std::shared_ptr<OpenScreen> opener = !handling_.empty()
                                                       ? handling_.back()->shared_from_this()
                                                   : !open_.empty() ? open_.back()
                                                                    : nullptr;
        // Pushed and blocked before the created handler runs, so that handler already sees the
        // screen as open. The handler also runs before show, so the first view is the one it sets
        // up.
        open_.push_back(screen);
        updateInputBlocking();
        dispatch(*screen, QString(), Event::Created);
        // Whether a screen is queued for closing.
        const auto closing = [this](const std::shared_ptr<OpenScreen>& other) {
            return std::any_of(pendingCloses_.begin(), pendingCloses_.end(),
                               [&other](const auto& weak) { return weak.lock() == other; });
        };
        // Only a waiting open gets a transient parent, and only when its opener is still open and
        // not queued to close.
        if (level.waits && opener && opener->open && !closing(opener)) {
            screen->above = opener.get();
            screen->window->setTransientParent(opener->window.get());
        }
        // The created handler may have run a nested loop (a waiting open or a message) in which
        // this screen's own close was delivered; such a screen is never shown.
        if (screen->open) {
            screen->window->show();
            if (open_.size() > 1) {  // it came over what was on view
                backend_.settleInput();
            }
        }
    }
    if (level.waits) {
        // This also covers a screen that was already open. The lambda holds a shared_ptr copy, so
        // the screen outlives its removal from open_ until the loop ends.
        backend_.runUntil([screen] { return !screen->open; }, Loop::Nested);
    }
}

void Toolkit::close(const ScreenId& id) {
    // An id that is not open is ignored; a second close of the same screen queues it again, and
    // deliverCloses skips it once it is closed.
    if (std::shared_ptr<OpenScreen> screen = find(id)) {
        pendingCloses_.push_back(screen);
        backend_.requestDelivery([this] { deliverCloses(); });
    }
}

void Toolkit::deliverCloses() {
    std::vector<std::weak_ptr<OpenScreen>> pending;
    // Swapped out, so closes queued while these run go to a fresh list and have their own delivery
    // requested.
    pending.swap(pendingCloses_);
    for (const auto& weak : pending) {
        if (std::shared_ptr<OpenScreen> screen = weak.lock(); screen && screen->open) {
            closeNow(*screen);
        }
    }
}

void Toolkit::closeNow(OpenScreen& screen) {
    // Keeps the screen alive until this function is done with it; a handler of its own
    // that is still running keeps it alive longer.
    std::shared_ptr<OpenScreen> keep = screen.shared_from_this();
    // Marked closed first, so events that the cleanup below triggers are dropped by dispatch.
    screen.open = false;
    for (auto& [timer, period] : screen.periods) {
        // Only running timers are told to stop.
        if (period > 0) {
            period = 0;
            screen.window->setTimer(timer, 0);
        }
    }
    // A screen that waited above this one now stands on its own.
    for (const auto& other : open_) {
        if (other->above == &screen) {
            other->above = screen.above;
            other->window->setTransientParent(screen.above ? screen.above->window.get() : nullptr);
        }
    }
    screen.window->hide();
    // Drops the list's reference; keep holds the screen until this function returns.
    std::erase(open_, keep);
    updateInputBlocking();
    backend_.settleInput();
    backend_.screensChanged();
}

bool Toolkit::titleBarClose(OpenScreen& screen) {
    // Unlike close, this closes at once. It is refused while busy, and refused for a screen below
    // the current wait, which instead brings the waiting screen forward.
    if (!screen.open || busyDepth_ > 0) {
        return false;
    }
    if (screen.waitLevel < waitDepth_) {
        bringForwardWaiting();
        return false;
    }
    closeNow(screen);
    return true;
}

void Toolkit::bringForwardWaiting() {
    // The busy pointer says why.
    if (busyDepth_ > 0) {
        return;  // the busy pointer says why
    }
    // The latest screen of the innermost wait is the one the student is to finish first.
    auto waiting = std::find_if(open_.rbegin(), open_.rend(), [this](const auto& screen) {
        return screen->waitLevel == waitDepth_;
    });
    if (waitDepth_ > 0 && waiting != open_.rend()) {
        (*waiting)->window->raise();
        (*waiting)->window->alert();
    }
}

void Toolkit::dispatch(OpenScreen& screen, const QString& control, Event event) {
    // While busy nothing reaches a handler: the work runs inside one, and the window
    // system's events that arrive meanwhile (ticks above all) are dropped.
    if (!screen.open || busyDepth_ > 0) {
        return;
    }
    // The pointer leads into screen.definition, which keep holds alive below even if a nested loop
    // closes the screen while the handler runs.
    const Handler* handler = screen.definition.handler(control, event);
    if (!handler) {
        return;
    }
    std::shared_ptr<OpenScreen> keep = screen.shared_from_this();
    // handling_ tells open which screen's handler is running; the Handled guard pops it on every
    // exit, exceptions included.
    handling_.push_back(&screen);
    struct Handled {
        std::vector<OpenScreen*>& handling;
        ~Handled() { handling.pop_back(); }
    } handled{handling_};
    Screen self(*this, screen);
    (*handler)(self);
}

void Toolkit::updateInputBlocking() {
    for (const auto& screen : open_) {
        // At depth 1, screens at level 0 are blocked and screens at level 1 take input; while
        // busy, every screen is blocked.
        screen->window->setInputBlocked(busyDepth_ > 0 || screen->waitLevel < waitDepth_);
    }
}

// Nested calls only count: the outermost call turns the busy pointer and the blocking on, and
// turns them off in reverse order when it leaves.
void Toolkit::whileBusy(const std::function<void()>& work) {
    struct Busy {
        Toolkit& toolkit;
        explicit Busy(Toolkit& toolkit) : toolkit(toolkit) {
            if (toolkit.busyDepth_++ == 0) {
                toolkit.backend_.setBusy(true);
                toolkit.updateInputBlocking();
            }
        }
        ~Busy() {
            if (--toolkit.busyDepth_ == 0) {
                toolkit.updateInputBlocking();
                toolkit.backend_.setBusy(false);
            }
        }
    } busy{*this};
    work();
}

void Toolkit::showMessage(const QString& text, const QString& title) {
    backend_.showMessage(text, title);
    // The rest of a double click on its OK button is not for the screen behind it.
    settleInput();
}

void Toolkit::settleInput() {
    backend_.settleInput();
}

void Toolkit::pause(int ms) {
    backend_.pause(ms);
}

int Toolkit::run() {
    // The main loop ends once no screen is open; the exit code is always 0.
    backend_.runUntil([this] { return open_.empty(); }, Loop::Main);
    return 0;
}

}  // namespace lz::ui
