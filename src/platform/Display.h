#pragma once

#include <QString>

#include <functional>

// Whether Qt can open a window on the desktop of a Unix system, decided before Qt starts: Qt
// aborts the program when the window system it picks is not there.
namespace lz::platform {

// What says which window system Qt is to use, and what is there to be used.
struct DisplaySetting {
    QString platformOption = {};    // Qt's -platform
    QString platformVariable = {};  // QT_QPA_PLATFORM
    QString waylandDisplay = {};    // WAYLAND_DISPLAY
    QString runtimeFolder = {};     // XDG_RUNTIME_DIR
    QString displayOption = {};     // Qt's -display
    QString displayVariable = {};   // DISPLAY
    // Why the X display of that name cannot be opened (a malformed name, no X server that
    // answers, no such screen), or empty when it can: Qt's X11 plugin ends the program on
    // any of these.
    std::function<QString(const QString& display)> x11Refusal = {};
    // Why the local socket at the path is no Wayland compositor's (nothing listens there, or
    // what listens does not answer as one), or empty when it is.
    std::function<QString(const QString& path)> waylandRefusal = {};
    // Whether Qt's platform plugin of the name ("xcb", "wayland") is installed.
    std::function<bool(const QString& name)> pluginFound = {};
};

struct DisplayChoice {
    // The platform that Qt is to use (for QT_QPA_PLATFORM) where its own choice could fail;
    // empty to leave the choice to Qt.
    QString platform;
    QString noDisplay;  // why no window can be opened; empty when one can
};

// The choice on `setting`: a platform named (by -platform, else QT_QPA_PLATFORM, a list
// separated by ";") is used when one of its entries is usable: Wayland with a compositor that
// answers on its socket and Qt's plugin, X11 with a server that answers on its display and
// Qt's plugin, any other (offscreen, vnc, …) with Qt's plugin of its name. With none named,
// Wayland or else X11, whichever is usable.
DisplayChoice chooseDisplay(const DisplaySetting& setting);

}  // namespace lz::platform
