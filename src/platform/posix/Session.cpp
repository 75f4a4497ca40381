#include "platform/Session.h"

#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace lz::platform {

namespace {

QString dataHome() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

}  // namespace

Command browserCommand(const QUrl& address) {
    return {u"xdg-open"_s, {address.toString(QUrl::FullyEncoded)}};
}

QList<Command> networkSettingsCommands() {
    return {{u"nm-connection-editor"_s, {}},
            {u"gnome-control-center"_s, {u"network"_s}},
            {u"systemsettings"_s, {u"kcm_networkmanagement"_s}}};
}

QString noDisplayReason() {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        return u"no graphical display found (DISPLAY is not set); start it on a desktop, or "
               "without one as: xvfb-run -a lunzhou"_s;
    }
    return {};
}

QString defaultDataFolder() {
    return dataHome() + u"/lunzhou"_s;
}

QStringList defaultCourseFolders() {
    // $XDG_DATA_HOME (~/.local/share), then each folder of $XDG_DATA_DIRS (/usr/local/share,
    // /usr/share), relative entries left out.
    QStringList folders;
    for (const QString& data :
         QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        folders << data + u"/lunzhou/course"_s;
    }
    folders.removeDuplicates();
    return folders;
}

QStringList programArguments(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    return arguments;
}

void answerOnConsole() {}

}  // namespace lz::platform
