#include "platform/Session.h"

#include "platform/Display.h"
#include "platform/posix/Text.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

using namespace Qt::StringLiterals;

namespace lz::platform {

namespace {

QString dataHome() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

// How long a Wayland compositor may take to answer: a busy one answers in milliseconds.
constexpr int kWaylandAnswerMs = 3000;

QString waylandRefusal(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (std::size_t(name.size()) + 1 > sizeof(address.sun_path)) {
        return u"%1 is too long a name for a socket"_s.arg(path);
    }
    std::memcpy(address.sun_path, name.constData(), name.size());
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0) {
        return u"no socket can be made (%1)"_s.arg(QString::fromLocal8Bit(std::strerror(errno)));
    }
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(socket);
        return u"nothing listens on %1"_s.arg(path);
    }
    // The Wayland protocol's smallest round trip: wl_display (object 1) is asked to sync
    // (request 0) with a new wl_callback (object 2), and a compositor answers with that
    // callback's done (event 0). A message is its object, then its size in bytes (the upper
    // half) and its code, then its arguments, each 32 bits in the computer's byte order.
    const std::uint32_t sync[3] = {1, 12u << 16, 2};
    std::uint32_t answer[3] = {};
    std::size_t got = 0;
    if (::send(socket, sync, sizeof(sync), MSG_NOSIGNAL) == ssize_t(sizeof(sync))) {
        const QDeadlineTimer deadline(kWaylandAnswerMs);
        while (got < sizeof(answer)) {
            pollfd readable{socket, POLLIN, 0};
            const int ready = ::poll(&readable, 1, int(deadline.remainingTime()));
            if (ready < 0 && errno == EINTR) {
                continue;
            }
            if (ready <= 0) {
                break;
            }
            const ssize_t n =
                ::recv(socket, reinterpret_cast<char*>(answer) + got, sizeof(answer) - got, 0);
            if (n <= 0) {
                break;
            }
            got += std::size_t(n);
        }
    }
    ::close(socket);
    if (got == sizeof(answer) && answer[0] == 2 && answer[1] == 12u << 16) {
        return {};
    }
    return u"what listens on %1 does not answer as a Wayland compositor"_s.arg(path);
}

// The X server is asked as Qt's X11 plugin will ask it, through libxcb. A connection that
// answers stays open until the program ends: an X server whose only client leaves resets
// itself, and Qt's own connection, made next, would wait for that (80 ms on Xvfb).
QString x11Refusal(const QString& display) {
    int screen = 0;
    xcb_connection_t* connection = xcb_connect(QFile::encodeName(display).constData(), &screen);
    const int error = xcb_connection_has_error(connection);
    static std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> kept(nullptr,
                                                                             &xcb_disconnect);
    if (error == 0) {
        kept.reset(connection);
    } else {
        xcb_disconnect(connection);
    }
    switch (error) {
        case 0:
            return {};
        case XCB_CONN_CLOSED_PARSE_ERR:
            return u"not the name of a display, such as :0 or host:0"_s;
        case XCB_CONN_CLOSED_INVALID_SCREEN:
            return u"its X server has no screen %1"_s.arg(screen);
        default:
            return u"no X server answers there, or it refuses the connection"_s;
    }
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
         displayOption, qEnvironmentVariable("DISPLAY"), x11Refusal, waylandRefusal,
         platformPluginFound});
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

QList<Argument> programArguments(int argc, char* argv[]) {
    QList<Argument> arguments;
    for (int i = 0; i < argc; ++i) {
        const QByteArray bytes(argv[i]);
        if (std::optional<QString> text = utf8Text(bytes)) {
            arguments.push_back({std::move(*text)});
        } else {
            arguments.push_back({shownBytes(bytes), false, bytes});
        }
    }
    return arguments;
}

QString folderByBytes(const QByteArray& name) {
    // The folder held open for the rest of the run, and reached through its descriptor.
    const int folder = ::open(name.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    return folder < 0 ? QString() : u"/proc/self/fd/%1"_s.arg(folder);
}

void answerOnConsole() {}

}  // namespace lz::platform
