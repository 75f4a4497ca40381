#include "ui/Toolkit.h"

#include <algorithm>
#include <map>

using namespace Qt::StringLiterals;

namespace lz::ui {

const ControlSpec* ScreenLayout::find(const QString& control) const {
    auto it = std::find_if(controls.begin(), controls.end(),
                           [&](const ControlSpec& spec) { return spec.name == control; });
    return it == controls.end() ? nullptr : &*it;
}

ScreenDefinition& ScreenDefinition::on(const QString& control, Event event, Handler handler) {
    handlers[{control, event}] = std::move(handler);
    return *this;
}

// One open screen. It outlives its close for as long as one of its handlers still runs,
// so a handler never loses the objects it works on.
struct OpenScreen : WindowEvents, std::enable_shared_from_this<OpenScreen> {
    OpenScreen(Toolkit& toolkit, ScreenId id, ScreenDefinition definition, int waitLevel)
        : toolkit(toolkit),
          id(std::move(id)),
          definition(std::move(definition)),
          waitLevel(waitLevel) {}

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
    bool closeRequested() override { return toolkit.titleBarClose(*this); }

    Toolkit& toolkit;
    ScreenId id;
    ScreenDefinition definition;
    // Screens opened during a waiting open belong to its level; lower levels take no input.
    int waitLevel;
    std::unique_ptr<Window> window;
    std::map<QString, int> periods;
    bool open = true;
};

const ScreenId& Screen::id() const {
    return screen_.id;
}

bool Screen::check(const QString& control, std::initializer_list<ControlKind> kinds,
                   const char* property) const {
    const ControlSpec* spec = screen_.definition.layout.find(control);
    if (spec && std::find(kinds.begin(), kinds.end(), spec->kind) != kinds.end()) {
        return true;
    }
    toolkit_.backend_.contractViolation(u"%1: %2 has no property %3"_s.arg(
        screen_.id, spec ? control : u"no control "_s + control, QString::fromLatin1(property)));
    return false;
}

void Screen::setVisible(const QString& control, bool visible) {
    if (check(control,
              {ControlKind::Label, ControlKind::Button, ControlKind::EditBox, ControlKind::Picture},
              "visible")) {
        screen_.window->setVisible(control, visible);
    }
}

bool Screen::isVisible(const QString& control) const {
    return check(control,
                 {ControlKind::Label, ControlKind::Button, ControlKind::EditBox,
                  ControlKind::Picture},
                 "visible") &&
           screen_.window->visible(control);
}

void Screen::setFocus(const QString& control) {
    if (check(control, {ControlKind::Button, ControlKind::EditBox}, "focus")) {
        screen_.window->setFocus(control);
    }
}

void Screen::setDisabled(const QString& control, bool disabled) {
    if (check(control, {ControlKind::Button, ControlKind::EditBox}, "disabled")) {
        screen_.window->setDisabled(control, disabled);
    }
}

void Screen::setCaption(const QString& control, const QString& caption) {
    if (check(control, {ControlKind::Label, ControlKind::Button}, "caption")) {
        screen_.window->setCaption(control, caption);
    }
}

void Screen::setText(const QString& control, const QString& text) {
    if (check(control, {ControlKind::EditBox}, "text")) {
        screen_.window->setText(control, text);
    }
}

QString Screen::text(const QString& control) const {
    return check(control, {ControlKind::EditBox}, "text") ? screen_.window->text(control)
                                                          : QString();
}

void Screen::setColour(const QString& control, ColourRole role, Colour colour) {
    if (check(control, {ControlKind::Label}, "colour")) {
        screen_.window->setColour(control, role, colour);
    }
}

void Screen::setPeriod(const QString& timer, int periodMs) {
    if (!check(timer, {ControlKind::Timer}, "period")) {
        return;
    }
    int& current = screen_.periods[timer];
    const int wanted = std::max(periodMs, 0);
    if (wanted != current) {
        current = wanted;
        screen_.window->setTimer(timer, wanted);
    }
}

void Screen::close() {
    toolkit_.close(screen_.id);
}

Handler goTo(const ScreenId& target) {
    return [target](Screen& self) {
        self.toolkit().open(target, Wait::No);
        self.close();
    };
}

Toolkit::Toolkit(Backend& backend, ScreenResolver resolver)
    : backend_(backend), resolver_(std::move(resolver)) {}

Toolkit::~Toolkit() {
    for (const auto& screen : open_) {
        screen->open = false;
    }
}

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
        ++waitDepth_;
    }
    std::shared_ptr<OpenScreen> screen = find(id);
    if (screen) {
        screen->waitLevel = std::max(screen->waitLevel, waitDepth_);
        updateInputBlocking();
        screen->window->raise();
    } else {
        screen = std::make_shared<OpenScreen>(*this, id, resolver_(id), waitDepth_);
        for (const ControlSpec& control : screen->definition.layout.controls) {
            if (control.kind == ControlKind::Timer) {
                screen->periods[control.name] = 0;
            }
        }
        screen->window = backend_.createWindow(id, screen->definition.layout, *screen);
        open_.push_back(screen);
        updateInputBlocking();
        dispatch(*screen, QString(), Event::Created);
        if (screen->open) {
            screen->window->show();
        }
    }
    if (level.waits) {
        backend_.runUntil([screen] { return !screen->open; }, Loop::Nested);
    }
}

void Toolkit::close(const ScreenId& id) {
    if (std::shared_ptr<OpenScreen> screen = find(id)) {
        pendingCloses_.push_back(screen);
        backend_.requestDelivery([this] { deliverCloses(); });
    }
}

void Toolkit::deliverCloses() {
    std::vector<std::weak_ptr<OpenScreen>> pending;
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
    screen.open = false;
    for (auto& [timer, period] : screen.periods) {
        if (period > 0) {
            period = 0;
            screen.window->setTimer(timer, 0);
        }
    }
    screen.window->hide();
    std::erase(open_, keep);
    updateInputBlocking();
    backend_.screensChanged();
}

bool Toolkit::titleBarClose(OpenScreen& screen) {
    if (!screen.open || screen.waitLevel < waitDepth_) {
        return false;
    }
    closeNow(screen);
    return true;
}

void Toolkit::dispatch(OpenScreen& screen, const QString& control, Event event) {
    if (!screen.open) {
        return;
    }
    auto it = screen.definition.handlers.find({control, event});
    if (it == screen.definition.handlers.end()) {
        return;
    }
    std::shared_ptr<OpenScreen> keep = screen.shared_from_this();
    Screen self(*this, screen);
    it->second(self);
}

void Toolkit::updateInputBlocking() {
    for (const auto& screen : open_) {
        screen->window->setInputBlocked(screen->waitLevel < waitDepth_);
    }
}

void Toolkit::showMessage(const QString& text, const QString& title) {
    backend_.showMessage(text, title);
}

void Toolkit::pause(int ms) {
    backend_.pause(ms);
}

int Toolkit::run() {
    backend_.runUntil([this] { return open_.empty(); }, Loop::Main);
    return 0;
}

}  // namespace lz::ui
