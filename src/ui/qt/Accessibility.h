#pragma once

#include <QString>
#include <QWidget>

// What a screen reader finds of the program: its name, each screen as a window holding only
// the controls on view, and what a screen has it say.
namespace lz::ui::qt {

// Screen readers call the program `name`; the window system keeps the application's name
// (which ties the windows to their launcher). Call it before the QApplication is made.
void nameForScreenReaders(const QString& name);

// Screens become windows to a screen reader, called by their titles, that hold only the
// controls on view; a hidden control is told to no screen reader, not even when a handler
// changes its text. Installed once, at the first screen.
void showScreenReadersWhatIsOnView();

// Has a screen reader say a text: an alert that comes on view with it, a single pixel in the
// corner of its window that draws nothing and lets every click through.
class Announcer final : public QWidget {
public:
    explicit Announcer(QWidget* window);
    void say(const QString& text);
};

}  // namespace lz::ui::qt
