#include "platform/DriveFolder.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lz::platform {

DriveFolder::DriveFolder(QString folder) : folder_(std::move(folder)) {}

QString DriveFolder::localPath(const QString& drivePath) const {
    static const QString kPrefix = QStringLiteral("D:\\");
    if (!drivePath.startsWith(kPrefix, Qt::CaseInsensitive)) {
        return {};
    }
    const QString name = drivePath.mid(kPrefix.size());
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.contains(QLatin1Char('\\')) || name.contains(QLatin1Char('/')) ||
        name.contains(QChar(0))) {
        return {};
    }
    const QString path = QDir(folder_).filePath(name);
    const QFileInfo file(path);
    if (file.isSymLink()) {
        const QString target = file.canonicalFilePath();
        const QString folder = QDir(folder_).canonicalPath();
        if (target.isEmpty() || folder.isEmpty() || !target.startsWith(folder + QLatin1Char('/'))) {
            return {};
        }
    }
    return path;
}

QByteArray DriveFolder::read(const QString& drivePath) const {
    const QString path = localPath(drivePath);
    if (path.isEmpty()) {
        return {};
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}

bool DriveFolder::write(const QString& drivePath, const QByteArray& bytes) const {
    const QString path = localPath(drivePath);
    if (path.isEmpty() || !QDir().mkpath(folder_)) {
        return false;
    }
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    // Unbuffered, so that a short write (a full disk) shows in write()'s result.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
    }
    return file.commit();
}

bool DriveFolder::exists(const QString& drivePath) const {
    const QString path = localPath(drivePath);
    return !path.isEmpty() && QFileInfo::exists(path);
}

FolderLock::~FolderLock() {
    ::close(descriptor_);
}

std::unique_ptr<FolderLock> DriveFolder::lock() const {
    if (!QDir().mkpath(folder_)) {
        return nullptr;
    }
    // The lock file stays in the folder: removing it would let a copy that waits on the old
    // file and one that creates a new file both hold "the" lock.
    const QByteArray path =
        QFile::encodeName(QDir(folder_).filePath(QStringLiteral(".lunzhou.lock")));
    const int descriptor =
        ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (descriptor < 0) {
        return nullptr;
    }
    auto lock = std::make_unique<FolderLock>(descriptor);
    struct stat file {};
    if (::fstat(descriptor, &file) != 0 || !S_ISREG(file.st_mode)) {
        return nullptr;
    }
    QDeadlineTimer deadline(1000);
    while (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        if ((errno != EWOULDBLOCK && errno != EINTR) || deadline.hasExpired()) {
            return nullptr;
        }
        QThread::msleep(2);
    }
    return lock;
}

}  // namespace lz::platform
