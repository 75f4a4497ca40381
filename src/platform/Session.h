#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

// What the program finds of the desktop it runs on, each system its own way (posix/,
// windows/); nothing above the platform layer knows which system that is.
namespace lz::platform {

// A program to start, and its arguments.
struct Command {
    QString program;
    QStringList arguments;
};

// How the desktop opens a web address (http or https) in the default browser.
Command browserCommand(const QUrl& address);

// The programs that open the desktop's network settings, in the order they are tried: the
// first one installed is started.
QList<Command> networkSettingsCommands();

// Chooses the window system that Qt opens its windows on, before Qt starts, from Qt's options
// -platform and -display (empty when not given) and the environment; where Qt's own choice
// would fail, it sets QT_QPA_PLATFORM to the one that works. Returns why no window can be
// opened (no display to open it on), or empty when one can.
QString prepareDisplay(const QString& platformOption, const QString& displayOption);

// Where the progress files are kept unless LUNZHOU_DATA_DIR says otherwise.
QString defaultDataFolder();

// Where a teacher's course files are looked for unless LUNZHOU_COURSE_DIR says otherwise, in
// order: the account's own course folder first, then the folders that serve every account of
// the computer (a computer room's shared course).
QStringList defaultCourseFolders();

// One of the program's arguments as the user gave it. On Linux an argument is bytes, most
// often UTF-8 text: one that is not (a file name in another encoding) is not `text`, shows
// its stray bytes as "\xNN", and keeps the system's own bytes in `bytes`. On Windows every
// argument is text, from the wide command line (the narrow one holds only the characters of
// the system's code page).
struct Argument {
    QString shown;
    bool text = true;
    QByteArray bytes = {};
};
QList<Argument> programArguments(int argc, char* argv[]);

// A path that Qt can open, for as long as the program runs, for the folder whose name is the
// system's bytes `name` (an argument that is not text); empty when no folder is there.
QString folderByBytes(const QByteArray& name);

// Makes standard output and error lead to the console the program was started from, for an
// answer on the command line (a window program on Windows has none of its own), and writes
// them byte for byte.
void answerOnConsole();

}  // namespace lz::platform
