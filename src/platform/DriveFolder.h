#pragma once

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>

namespace lz::platform {

// What reading a file gave: at most the first `limit` bytes that were asked for, whether
// there were more, and why nothing could be read (empty for a missing file).
struct FileRead {
    QByteArray bytes;
    bool missing = false;
    bool longer = false;  // the file holds more than the bytes read
    QString problem;
    bool notRegular = false;  // the problem is that something else stands at the path
};

// Reads a regular file, without ever waiting on what stands at the path (a FIFO, a device):
// anything but a regular file is a problem, and is not read.
FileRead readRegularFile(const QString& path, qsizetype limit);

// What stands at a folder's path, links followed.
enum class FolderKind {
    Missing,
    Folder,
    NotAFolder,     // a file, a FIFO, a device or a socket
    LinkToNothing,  // a symbolic link whose target is not there
    Unreadable,     // a folder whose entries may not be listed or opened
};
struct FolderState {
    FolderKind kind = FolderKind::Missing;
    QString problem = {};      // the system's reason, for Unreadable
    bool othersWrite = false;  // a folder that every account of the computer may write into
};
FolderState folderState(const QString& path);

// An entry under a folder: its path relative to the folder ("lessons/v1-l1.json"), whether
// that is text (on Linux a name that is not UTF-8 is not, and Qt cannot open it; its stray
// bytes and control characters are then shown as "\xNN"), and whether it is a folder.
struct FolderEntry {
    QString name;
    bool text = true;
    bool folder = false;
};
// The entries under a folder at any depth, links followed as opening a file under it
// follows them, each folder's own entries in a row, at most `maxEntries` of them and none
// more than `maxDepth` folders down; a folder beyond either is `tooLarge` and is listed no
// further, so that a wrong folder ("/") ends at once. A folder whose name is not text is not
// entered.
struct FolderListing {
    QList<FolderEntry> entries;
    bool tooLarge = false;
};
FolderListing listFolder(const QString& folder, int maxEntries, int maxDepth);

// The data folder's lock, held until destroyed; a folder that cannot be locked at all gives
// one that holds nothing.
class FolderLock {
public:
    // The lock file, open and locked, or -1 for none; closed on destruction.
    explicit FolderLock(std::intptr_t file) : file_(file) {}
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    std::intptr_t file_;
};

// The data folder, where the earlier version's drive D: files live on. Files are named by
// their plain names. Only regular files inside the folder are read or written: a link out of
// the folder, a FIFO, a socket, a device or a folder in a file's place is neither, and is
// reported once on standard error, as is a write that fails.
class DriveFolder {
public:
    // Far above any progress file; a larger file is read as its first part.
    static constexpr qsizetype kReadLimit = 64 * 1024;

    explicit DriveFolder(QString folder);

    // The file, or its first kReadLimit bytes; empty when it is missing or cannot be read.
    // Never waits on what stands in the file's place.
    QByteArray read(const QString& name) const;
    // Replaces the file as a whole (writeFileWhole), so a crash or a full disk leaves either
    // the old content or the new one. Creates the folder when needed.
    bool write(const QString& name, const QByteArray& bytes) const;
    bool exists(const QString& name) const;

    // Removes what a save interrupted by a crash left next to these files (the temporary
    // "<name>.XXXXXX" of a replacement), once older than a minute: a younger one may be the
    // save of another copy of the program that is still going on.
    void removeInterruptedSaves(const QStringList& names) const;

    // The folder's lock: a change that reads some files and then writes them holds it, so
    // that another copy of the program cannot interleave its own. Null only while another
    // process holds it for longer than `waitMs`. The system lets it go when its holder ends,
    // even by a crash, so no stale lock is ever left to break.
    //
    // The lock is the file ".lunzhou.lock" in the folder, opened for reading only when it may
    // not be written (a lock needs neither). When it cannot be used (something else stands
    // there, it may not be read, the folder cannot hold it, the file system has no locks),
    // a lock file in the user's runtime folder named after the data folder takes its place;
    // when neither can be had, changes go on unlocked, each file still replaced whole. Each
    // of these is reported once on standard error.
    std::unique_ptr<FolderLock> lock(int waitMs) const;

private:
    // The file of that name in this folder: for a link, the file it leads to, or empty when
    // that is out of the folder.
    QString localPath(const QString& name) const;
    // False, with a warning, when something other than a regular file stands at the path
    // (for reading; the writer refuses it itself).
    bool regularOrMissing(const QString& path) const;
    void warnOnce(const QString& path, const QString& problem) const;
    void reportOnce(const QString& message) const;
    // The lock file that stands in for the folder's own: in the user's runtime folder, named
    // after the data folder's path, so that every copy of the program that the user runs on
    // this folder finds the same one. Empty when the user has no runtime folder.
    QString runtimeLockPath() const;

    QString folder_;
    mutable QSet<QString> warned_;  // what has been reported, so that each is reported once
    mutable std::optional<QString> runtimeLock_;
};

}  // namespace lz::platform
