#include "platform/DriveFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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

}  // namespace lz::platform
