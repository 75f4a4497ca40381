#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>

#include <cstdint>

// What reading, writing and locking files takes on each system (posix/, windows/); the rules
// above them (the data folder's, the writer's) are the same everywhere.
namespace lz::platform::system {

// What is said of a path where something other than a regular file stands.
extern const QString kNotRegular;

// Whether the system keeps the file name for a device (CON, NUL, COM1 … on Windows), so that
// no file of that name can be opened in any folder.
bool isDeviceName(const QString& fileName);

// An open file (a descriptor, a handle); kNoFile for none.
using OpenFile = std::intptr_t;
inline constexpr OpenFile kNoFile = -1;

// Opens a lock file without following a link or waiting on what stands there: for reading
// only when it may not be written, which is all a lock needs. kNoFile, with the problem, when
// there is no regular file to lock.
OpenFile openLockFile(const QString& path, QString& problem);

enum class Taken { Held, Busy, Unusable };

// Takes the file's exclusive lock, trying until the deadline while another process holds it.
// The system lets it go when the process ends, even by a crash.
Taken lockBefore(OpenFile file, const QDeadlineTimer& deadline, QString& problem);

void closeLockFile(OpenFile file);

// What stands at `path` in a file's place, when it is not a regular file ("a symbolic link",
// "a FIFO", "a folder"…; a link is looked at, not followed); empty for a regular file, for
// nothing, and where the path cannot be looked at (making the file beside it then says why).
QString notAFile(const QString& path);

// The new file `path`, open for writing: made only when nothing stands there (`nameTaken`
// when something does). On Linux it gets the permissions of the regular file `like` if there
// is one, else those of any new file; on Windows the folder's, as any file there.
struct NewFile {
    OpenFile file = kNoFile;
    bool nameTaken = false;
    QString problem;
};
NewFile createFile(const QString& path, const QString& like);

// Writes all the bytes, going on after a short write; false, with the system's words, on an
// error (a full disk, a file too large).
bool writeAll(OpenFile file, const QByteArray& bytes, QString& problem);

// Syncs the file to the disk and closes it, in any case; false, with the system's words, when
// either fails.
bool syncAndClose(OpenFile file, QString& problem);

// Renames `from` over `to` (a file or nothing) in one step, on the same disk.
bool renameOver(const QString& from, const QString& to, QString& problem);

void removeFile(const QString& path);

}  // namespace lz::platform::system
