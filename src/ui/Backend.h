#pragma once

#include "ui/Layout.h"

#include <functional>
#include <memory>

namespace lz::ui {

// What a window reports to the toolkit. Clicks, text changes and title-bar closes come
// from the student (text changes also from the program setting a box's text).
class WindowEvents {
public:
    virtual void clicked(const QString& control) = 0;
    virtual void textChanged(const QString& control) = 0;
    virtual void submitted(const QString& control) = 0;
    virtual void tick(const QString& timer) = 0;
    // The title-bar close control; returns whether the window may close.
    virtual bool closeRequested() = 0;
    // A click or key that the window refused because a screen waits above it.
    virtual void inputRefused() = 0;

protected:
    ~WindowEvents() = default;
};

// One screen's window and its controls. Control names and property kinds are checked by
// the toolkit before they reach a window. Destroying a Window disposes of it.
//
// The keyboard focus: an edit box takes it by a click or by Tab, a button only by Tab; a
// window shown without a focused control gives it to the first that takes it. A control
// hidden or disabled while it has the focus leaves it to the window, so that no control has
// it until a screen gives it on (or the student clicks or tabs).
class Window {
public:
    virtual ~Window() = default;
    virtual void show() = 0;
    // Brings the window to the front and gives it the keyboard.
    virtual void raise() = 0;
    virtual void hide() = 0;
    virtual void setInputBlocked(bool blocked) = 0;
    // Keeps this window above `parent` (null: above no other), as the window system keeps a
    // dialog above the window it belongs to, and tells the window system so.
    virtual void setTransientParent(Window* parent) = 0;
    // Draws the student's eye to the window: it is the one that takes input now.
    virtual void alert() = 0;

    virtual void setVisible(const QString& control, bool visible) = 0;
    virtual bool visible(const QString& control) const = 0;
    virtual void setFocus(const QString& control) = 0;
    // Whether the control has the window's keyboard focus (also while a message box is up).
    virtual bool hasFocus(const QString& control) const = 0;
    virtual void setDisabled(const QString& control, bool disabled) = 0;
    // `spoken` is what a screen reader says for the caption (of a label; a button's is its
    // caption).
    virtual void setCaption(const QString& control, const QString& caption,
                            const QString& spoken) = 0;
    virtual void setText(const QString& control, const QString& text) = 0;
    virtual QString text(const QString& control) const = 0;
    virtual void setColour(const QString& control, ColourRole role, Colour colour) = 0;
    // A period above 0 (re)starts the timer with that period; 0 stops it.
    virtual void setTimer(const QString& timer, int periodMs) = 0;
    // Has a screen reader say `text` now, whatever has the focus; nothing changes on view.
    virtual void announce(const QString& text) = 0;
};

enum class Loop { Main, Nested };

// The window system under the toolkit: the Qt one, or the in-memory one of the tests.
class Backend {
public:
    virtual ~Backend() = default;
    virtual std::unique_ptr<Window> createWindow(const ScreenId& id, const ScreenLayout& layout,
                                                 WindowEvents& events) = 0;
    // Delivers events until done() holds. A nested loop runs inside a handler.
    virtual void runUntil(const std::function<bool()>& done, Loop loop) = 0;
    // Called when the set of open screens changed, so that loops can look at done() again.
    virtual void screensChanged() = 0;
    // A modal message box with one OK button; events keep being delivered meanwhile.
    virtual void showMessage(const QString& text, const QString& title) = 0;
    // The view changed under the student: for the double-click interval, the input that was
    // aimed at what stood there before (the second click of a double click, a repeated Enter
    // or Space) is dropped.
    virtual void settleInput() = 0;
    // Asks for deliver() to be called the next time events are delivered, in any loop.
    virtual void requestDelivery(std::function<void()> deliver) = 0;
    // Blocks the program for a while: no input, no drawing, no timer ticks.
    virtual void pause(int ms) = 0;
    // Shows (or stops showing) that the program is busy, e.g. with the pointer.
    virtual void setBusy(bool busy) = 0;
    // A programming error in a screen (unknown control, wrong property for its kind).
    virtual void contractViolation(const QString& what) = 0;
};

}  // namespace lz::ui
