#include "platform/Session.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cstdio>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <shellapi.h>

using namespace Qt::StringLiterals;

namespace lz::platform {

namespace {

// %LOCALAPPDATA%\Lunzhou.
QString localFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/Lunzhou"_s;
}

// Whether a file can be made in the folder (a drive may be a CD, a full disk or locked).
bool writable(const QString& folder) {
    if (!QFileInfo(folder).isDir()) {
        return false;
    }
    QTemporaryFile probe(QDir(folder).filePath(u".lunzhou-XXXXXX"_s));
    return probe.open();
}

bool leadsSomewhere(DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
           GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

}  // namespace

Command browserCommand(const QUrl& address) {
    // The shell's own handler of addresses, without a shell that would read the address.
    return {u"rundll32.exe"_s,
            {u"url.dll,FileProtocolHandler"_s, address.toString(QUrl::FullyEncoded)}};
}

QList<Command> networkSettingsCommands() {
    return {{u"control.exe"_s, {u"ncpa.cpl"_s}}};
}

QString prepareDisplay(const QString&, const QString&) {
    return {};  // Windows always has its desktop
}

QString defaultDataFolder() {
    // The earlier version kept its files at the root of drive D:, and a student's files there
    // carry on; a computer without a writable D: keeps them in the user's own folder.
    static const QString folder = writable(u"D:/"_s) ? u"D:/"_s : localFolder();
    return folder;
}

QStringList defaultCourseFolders() {
    QStringList folders{localFolder() + u"/course"_s};
    // %ProgramData%, which every account of the computer reads.
    const QString shared = qEnvironmentVariable("ProgramData");
    if (!shared.isEmpty()) {
        folders << QDir::fromNativeSeparators(shared) + u"/Lunzhou/course"_s;
    }
    return folders;
}

QList<Argument> programArguments(int, char*[]) {
    QList<Argument> arguments;
    int count = 0;
    if (LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 0; i < count; ++i) {
            arguments.push_back({QString::fromWCharArray(wide[i])});
        }
        LocalFree(wide);
    }
    return arguments;
}

QString folderByBytes(const QByteArray&) {
    return {};  // every argument on Windows is text
}

void answerOnConsole() {
    // A window program starts without a console: its answers go to the console it was started
    // from, unless they are led into a file or a pipe already.
    const bool out = leadsSomewhere(STD_OUTPUT_HANDLE);
    const bool err = leadsSomewhere(STD_ERROR_HANDLE);
    if ((!out || !err) && AttachConsole(ATTACH_PARENT_PROCESS)) {
        SetConsoleOutputCP(CP_UTF8);
        if (!out) {
            std::freopen("CONOUT$", "w", stdout);
        }
        if (!err) {
            std::freopen("CONOUT$", "w", stderr);
        }
    }
    // The answers are UTF-8 with "\n", as on every system.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

}  // namespace lz::platform
