#pragma once

#include "ui/Backend.h"
#include "ui/Layout.h"
#include "ui/Prompt.h"

#include <functional>
#include <memory>
#include <vector>

namespace lz::ui {

enum class Wait { No, Yes };

class Toolkit;
struct OpenScreen;

// What a handler sees of its own screen: its controls, and the toolkit for the rest.
class Screen {
public:
    const ScreenId& id() const;
    Toolkit& toolkit() { return toolkit_; }

    void setVisible(const Showable& control, bool visible);
    bool isVisible(const Showable& control) const;
    // Keyboard focus, e.g. to the answer box of the question on view.
    void setFocus(const Focusable& control);
    bool hasFocus(const Focusable& control) const;
    void setDisabled(const Focusable& control, bool disabled);
    void setCaption(const Captioned& control, const QString& caption);
    // A prompt on a label: shown as it stands, said with its blanks named.
    void setCaption(const LabelName& label, const Prompt& prompt);
    void setText(const EditBoxName& box, const QString& text);
    QString text(const EditBoxName& box) const;
    void setColour(const LabelName& label, ColourRole role, Colour colour);
    // 0 or less stops the timer; the period it already runs with changes nothing.
    void setPeriod(const TimerName& timer, int periodMs);

    // Has a screen reader say what the screen just told the student (a right or a wrong
    // answer), without a change on view.
    void announce(const QString& text);

    // Closes this screen the next time events are delivered.
    void close();

private:
    friend class Toolkit;
    Screen(Toolkit& toolkit, OpenScreen& screen) : toolkit_(toolkit), screen_(screen) {}
    // Whether this screen has the control with that kind; says so to the backend if not.
    bool has(const QString& control, ControlKind kind) const;

    Toolkit& toolkit_;
    OpenScreen& screen_;
};

// The screen flow over a backend: opening (waiting or not), deferred closing, the
// title-bar close, input blocking during waiting opens, and the end of the program when
// the last screen closes. Both backends share it, so they behave alike.
class Toolkit {
public:
    Toolkit(Backend& backend, ScreenResolver resolver);
    ~Toolkit();
    Toolkit(const Toolkit&) = delete;
    Toolkit& operator=(const Toolkit&) = delete;

    // Creates the screen, runs its created handler and shows it; a screen already open is
    // raised instead. With Wait::Yes it returns once that screen has closed, and meanwhile
    // the screens opened before it take no input.
    void open(const ScreenId& id, Wait wait);
    // Closes the open screen the next time events are delivered.
    void close(const ScreenId& id);
    void showMessage(const QString& text, const QString& title = kDefaultMessageTitle);
    // The view changed within a screen (the next question): a click or key that was aimed at
    // the earlier view, such as the rest of a double click, is dropped.
    void settleInput();
    void pause(int ms);
    // Runs work that waits (the check of the update page) while no screen takes input, timer
    // ticks or a title-bar close; windows keep painting and the pointer shows the program busy.
    void whileBusy(const std::function<void()>& work);

    // Runs the event loop until no screen is open; returns the exit code.
    int run();

    bool isOpen(const ScreenId& id) const;
    std::vector<ScreenId> openScreens() const;

private:
    friend class Screen;
    friend struct OpenScreen;
    std::shared_ptr<OpenScreen> find(const ScreenId& id) const;
    void dispatch(OpenScreen& screen, const QString& control, Event event);
    void deliverCloses();
    void closeNow(OpenScreen& screen);
    bool titleBarClose(OpenScreen& screen);
    // The screen that takes input while others wait for it comes to the front.
    void bringForwardWaiting();
    void updateInputBlocking();

    Backend& backend_;
    ScreenResolver resolver_;
    std::vector<std::shared_ptr<OpenScreen>> open_;
    std::vector<std::weak_ptr<OpenScreen>> pendingCloses_;
    std::vector<OpenScreen*> handling_;  // the screens whose handlers run, innermost last
    int waitDepth_ = 0;
    int busyDepth_ = 0;
};

// The usual move between screens: opens `target` without waiting, then closes the screen
// whose handler this is.
Handler goTo(const ScreenId& target);

// Every screen has a controller, built afresh for each opening of the screen: it owns what
// the visit keeps and binds the screen's events to its own functions. A controller has
//     ScreenLayout layout() const;
//     void bind(Bindings<Controller>& on);
// and screenOf<Controller>(arguments...) builds it and the screen's definition.
template <typename Controller>
class Bindings {
public:
    // What an event does: a function of the controller (or a lambda taking it first).
    using Action = std::function<void(Controller&, Screen&)>;

    Bindings(ScreenDefinition& screen, std::shared_ptr<Controller> controller)
        : screen_(screen), controller_(std::move(controller)) {}

    Bindings& created(Action action) {
        screen_.onCreated(handler(std::move(action)));
        return *this;
    }
    Bindings& clicked(const ButtonName& button, Action action) {
        screen_.onClicked(button, handler(std::move(action)));
        return *this;
    }
    // A click that needs nothing of the controller, such as goTo.
    Bindings& clicked(const ButtonName& button, Handler handler) {
        screen_.onClicked(button, std::move(handler));
        return *this;
    }
    Bindings& textChanged(const EditBoxName& box, Action action) {
        screen_.onTextChanged(box, handler(std::move(action)));
        return *this;
    }
    Bindings& submitted(const EditBoxName& box, Action action) {
        screen_.onSubmitted(box, handler(std::move(action)));
        return *this;
    }
    Bindings& tick(const TimerName& timer, Action action) {
        screen_.onTick(timer, handler(std::move(action)));
        return *this;
    }

private:
    Handler handler(Action action) const {
        return [controller = controller_, action = std::move(action)](Screen& self) {
            action(*controller, self);
        };
    }

    ScreenDefinition& screen_;
    std::shared_ptr<Controller> controller_;
};

template <typename Controller, typename... Arguments>
ScreenDefinition screenOf(Arguments&&... arguments) {
    auto controller = std::make_shared<Controller>(std::forward<Arguments>(arguments)...);
    ScreenDefinition screen(controller->layout());
    Bindings<Controller> bindings(screen, controller);
    controller->bind(bindings);
    return screen;
}

}  // namespace lz::ui
