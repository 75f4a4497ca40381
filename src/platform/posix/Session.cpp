#include "platform/Session.h"

#include "platform/Display.h"

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace lz::platform {

namespace {

QString dataHome() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

// Whether a server listens on the Unix socket `path`: a file, or on Linux an abstract socket
// of that name, where an X server listens too. A socket file left by a server that ended
// refuses the connection.
bool listening(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    for (const bool abstract : {false, true}) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // An abstract name starts with a zero byte; a file's name ends with one.
        const std::size_t length = name.size() + 1;
        if (length > sizeof(address.sun_path)) {
            return false;
        }
        std::memcpy(address.sun_path + (abstract ? 1 : 0), name.constData(), name.size());
        const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (socket < 0) {
            return false;
        }
        const bool connected =
            ::connect(socket, reinterpret_cast<const sockaddr*>(&address),
                      static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + length)) == 0 ||
            errno == EAGAIN;  // listening, with its queue full
        ::close(socket);
        if (connected) {
            return true;
        }
    }
    return false;
}

// Whether Qt's platform plugin `name` is where Qt looks for it.
bool platformPluginFound(const QString& name) {
    QStringList folders{QLibraryInfo::path(QLibraryInfo::PluginsPath) + u"/platforms"_s};
    for (const QString& folder :
         qEnvironmentVariable("QT_PLUGIN_PATH").split(u':', Qt::SkipEmptyParts)) {
        folders << folder + u"/platforms"_s;
    }
    if (const QString folder = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH");
        !folder.isEmpty()) {
        folders << folder;
    }
    return std::ranges::any_of(folders, [&name](const QString& folder) {
        return !QDir(folder).entryList({u"libq"_s + name + u"*"_s}, QDir::Files).isEmpty();
    });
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

QString prepareDisplay(const QString& platformOption, const QString& displayOption) {
    const DisplayChoice choice = chooseDisplay(
        {platformOption, qEnvironmentVariable("QT_QPA_PLATFORM"),
         qEnvironmentVariable("WAYLAND_DISPLAY"), qEnvironmentVariable("XDG_RUNTIME_DIR"),
         displayOption, qEnvironmentVariable("DISPLAY"), listening, platformPluginFound});
    if (!choice.platform.isEmpty()) {
        qputenv("QT_QPA_PLATFORM", choice.platform.toUtf8());
    }
    return choice.noDisplay;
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
