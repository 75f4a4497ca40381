/*
 * Works out, before Qt starts, whether a window can be opened, using only the setting's strings
 * and its three probe functions. chooseDisplay either follows the named platform list or, with
 * none named, tests Wayland and X11 itself. For Wayland and X11, waylandProblem and x11Problem
 * check in order: the variables, then the probe, then Qt's plugin. Each returns the first reason
 * it finds, or empty. noDisplay turns the collected reasons into the message and leaves the
 * platform empty.
 */
#include "platform/Display.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace lz::platform {

namespace {

// Why Qt cannot open its windows on Wayland, or empty when it can.
QString waylandProblem(const DisplaySetting& setting) {
    const QString& display = setting.waylandDisplay;
    if (display.isEmpty()) {
        return u"WAYLAND_DISPLAY is not set"_s;
    }
    // An absolute WAYLAND_DISPLAY is the socket path itself; a relative one lies under
    // XDG_RUNTIME_DIR, so "wayland-0" with "/run/user/1000" gives "/run/user/1000/wayland-0".
    const bool absolute = display.startsWith(u'/');
    if (!absolute && setting.runtimeFolder.isEmpty()) {
        return u"WAYLAND_DISPLAY is %1, but XDG_RUNTIME_DIR is not set"_s.arg(display);
    }
    const QString socket = absolute ? display : setting.runtimeFolder + u'/' + display;
    if (const QString refusal = setting.waylandRefusal(socket); !refusal.isEmpty()) {
        return u"%1, the Wayland socket of WAYLAND_DISPLAY %2"_s.arg(refusal, display);
    }
    if (!setting.pluginFound(u"wayland"_s)) {
        return u"Qt's Wayland plugin is not installed: install the package qt6-wayland"_s;
    }
    return {};
}

// Why Qt cannot open its windows on X11, or empty when it can.
QString x11Problem(const DisplaySetting& setting) {
    // The -display option wins over DISPLAY, as it does for Qt.
    const QString& display =
        setting.displayOption.isEmpty() ? setting.displayVariable : setting.displayOption;
    if (display.isEmpty()) {
        return u"DISPLAY is not set"_s;
    }
    if (const QString refusal = setting.x11Refusal(display); !refusal.isEmpty()) {
        return u"X display %1: %2"_s.arg(display, refusal);
    }
    if (!setting.pluginFound(u"xcb"_s)) {
        return u"Qt's X11 plugin (libqxcb.so) is not installed"_s;
    }
    return {};
}

DisplayChoice noDisplay(const QString& why) {
    return {{},
            u"no graphical display found (%1); start it on a desktop, or without one as: "
            "xvfb-run -a lunzhou"_s.arg(why)};
}

}  // namespace

DisplayChoice chooseDisplay(const DisplaySetting& setting) {
    const bool option = !setting.platformOption.isEmpty();
    const QString& named = option ? setting.platformOption : setting.platformVariable;
    // Qt tries the entries in turn, each a plugin's name with maybe ":" and its options.
    const QStringList entries = named.split(u';', Qt::SkipEmptyParts);
    if (!entries.isEmpty()) {
        QStringList problems;
        for (const QString& entry : entries) {
            // Only the part before the first ":" names the plugin, lowercased: "Wayland-EGL:opt"
            // gives "wayland-egl", which goes to the Wayland check.
            const QString name = entry.section(u':', 0, 0).toLower();
            const QString problem = name.startsWith(u"wayland"_s) ? waylandProblem(setting)
                                    : name == u"xcb"_s            ? x11Problem(setting)
                                    : setting.pluginFound(name)
                                        ? QString()
                                        : u"Qt has no platform plugin named %1"_s.arg(name);
            // The first usable entry gives an empty choice, leaving Qt to walk the same list
            // itself.
            if (problem.isEmpty()) {
                return {};
            }
            problems << problem;
        }
        // Several Wayland entries give the same Wayland reason, which is kept once.
        problems.removeDuplicates();
        return noDisplay((option ? u"-platform %1: "_s : u"QT_QPA_PLATFORM is %1: "_s).arg(named) +
                         problems.join(u"; "_s));
    }
    const QString wayland = waylandProblem(setting);
    const QString x11 = x11Problem(setting);
    // With both usable, Qt chooses; with only Wayland usable, it is forced so that Qt cannot pick
    // an X11 that would end the program.
    if (wayland.isEmpty()) {
        return {x11.isEmpty() ? QString() : u"wayland"_s, {}};
    }
    if (x11.isEmpty()) {
        return {u"xcb"_s, {}};
    }
    // With WAYLAND_DISPLAY unset, the Wayland reason only says so and is left out.
    return noDisplay(setting.waylandDisplay.isEmpty() ? x11 : x11 + u"; "_s + wayland);
}

}  // namespace lz::platform
