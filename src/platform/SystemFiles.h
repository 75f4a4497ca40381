#pragma once

#include <QDeadlineTimer>
#include <QString>

#include <cstdint>

// What reading and locking files takes on each system (posix/, windows/); the data folder's
// rules above them are the same everywhere.
namespace lz::platform::system {

// What is said of a path where something other than a regular file stands.
extern const QString kNotRegular;

// Whether the system keeps the file name for a device (CON, NUL, COM1 … on Windows), so that
// no file of that name can be opened in any folder.
bool isDeviceName(const QString& fileName);

// An open lock file; kNoFile for none.
using LockFile = std::intptr_t;
inline constexpr LockFile kNoFile = -1;

// Opens a lock file without following a link or waiting on what stands there: for reading
// only when it may not be written, which is all a lock needs. kNoFile, with the problem, when
// there is no regular file to lock.
LockFile openLockFile(const QString& path, QString& problem);

enum class Taken { Held, Busy, Unusable };

// Takes the file's exclusive lock, trying until the deadline while another process holds it.
// The system lets it go when the process ends, even by a crash.
Taken lockBefore(LockFile file, const QDeadlineTimer& deadline, QString& problem);

void closeLockFile(LockFile file);

}  // namespace lz::platform::system
