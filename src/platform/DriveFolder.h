#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

namespace lz::platform {

// The data folder's lock, held until destroyed.
class FolderLock {
public:
    explicit FolderLock(int descriptor) : descriptor_(descriptor) {}
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int descriptor_;
};

// The folder that stands for drive D:. The program names its files as "D:\name" (or
// "d:\name"); each such name is the file "name" in this folder.
class DriveFolder {
public:
    explicit DriveFolder(QString folder);

    const QString& folder() const { return folder_; }
    // The file in this folder that a drive path names, or empty for a path that names
    // none (another drive, a sub-folder, "..") or a link that leads out of the folder: such a
    // file is neither read nor written.
    QString localPath(const QString& drivePath) const;

    // The whole file; empty when it is missing or cannot be read.
    QByteArray read(const QString& drivePath) const;
    // Replaces the file as a whole: a temporary file renamed over it, so a crash or a full
    // disk leaves either the old content or the new one. Creates the folder when needed.
    bool write(const QString& drivePath, const QByteArray& bytes) const;
    bool exists(const QString& drivePath) const;

    // The folder's lock: a change that reads some files and then writes them holds it, so
    // that another copy of the program cannot interleave its own. Null when it cannot be had
    // within a second. The system lets it go when its holder ends, even by a crash, so no
    // stale lock is ever left to break.
    std::unique_ptr<FolderLock> lock() const;

private:
    QString folder_;
};

}  // namespace lz::platform
