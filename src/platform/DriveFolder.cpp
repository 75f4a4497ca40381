#include "platform/DriveFolder.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace lz::platform {

namespace {

// The suffix QSaveFile gives its temporary file: a dot and six letters or digits.
bool isSaveSuffix(QStringView suffix) {
    return suffix.size() == 7 && suffix.front() == u'.' &&
           std::all_of(suffix.begin() + 1, suffix.end(),
                       [](QChar c) { return c.unicode() < 128 && (c.isLetter() || c.isDigit()); });
}

const QString kNotRegular = u"is not a regular file: it is neither read nor written"_s;

}  // namespace

FileRead readRegularFile(const QString& path, qsizetype limit) {
    FileRead file;
    // Without blocking: a FIFO put in the file's place must not stop us.
    const int descriptor =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        file.missing = errno == ENOENT;
        if (!file.missing) {
            file.problem =
                u"cannot be read (%1)"_s.arg(QString::fromLocal8Bit(std::strerror(errno)));
        }
        return file;
    }
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        file.problem = kNotRegular;
    } else {
        // One byte more than asked for tells a longer file.
        file.bytes.resize(limit + 1);
        qsizetype got = 0;
        while (got <= limit) {
            const ssize_t n = ::read(descriptor, file.bytes.data() + got, size_t(limit + 1 - got));
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                break;
            }
            got += n;
        }
        file.longer = got > limit;
        file.bytes.truncate(std::min(got, limit));
    }
    ::close(descriptor);
    return file;
}

DriveFolder::DriveFolder(QString folder) : folder_(std::move(folder)) {}

QString DriveFolder::localPath(const QString& drivePath) const {
    static const QString kPrefix = u"D:\\"_s;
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
            warnOnce(drivePath, path,
                     u"leads out of the data folder: it is neither read nor written"_s);
            return {};
        }
    }
    return path;
}

bool DriveFolder::regularOrMissing(const QString& drivePath, const QString& path) const {
    const QFileInfo file(path);
    if (file.exists() && !file.isFile()) {
        warnOnce(drivePath, path, kNotRegular);
        return false;
    }
    return true;
}

void DriveFolder::warnOnce(const QString& drivePath, const QString& path,
                           const QString& problem) const {
    if (warned_.contains(path + problem)) {
        return;
    }
    warned_.insert(path + problem);
    qWarning().noquote() << u"lunzhou: progress file %1 (%2) %3"_s.arg(drivePath, path, problem);
}

QByteArray DriveFolder::read(const QString& drivePath) const {
    const QString path = localPath(drivePath);
    if (path.isEmpty() || !regularOrMissing(drivePath, path)) {
        return {};
    }
    FileRead file = readRegularFile(path, kReadLimit);
    if (!file.problem.isEmpty()) {
        warnOnce(drivePath, path, file.problem);
    }
    return std::move(file.bytes);
}

bool DriveFolder::write(const QString& drivePath, const QByteArray& bytes) const {
    const QString path = localPath(drivePath);
    if (path.isEmpty() || !regularOrMissing(drivePath, path)) {
        return false;
    }
    if (!QDir().mkpath(folder_)) {
        warnOnce(drivePath, path, u"cannot be saved (the data folder cannot be made)"_s);
        return false;
    }
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    // Unbuffered, so that a short write (a full disk) shows in write()'s result.
    if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        if (file.write(bytes) != bytes.size()) {
            file.cancelWriting();
        }
        if (file.commit()) {
            return true;
        }
    }
    warnOnce(drivePath, path, u"cannot be saved (%1)"_s.arg(file.errorString()));
    return false;
}

bool DriveFolder::exists(const QString& drivePath) const {
    const QString path = localPath(drivePath);
    return !path.isEmpty() && QFileInfo::exists(path);
}

void DriveFolder::removeInterruptedSaves(const QStringList& names) const {
    const QDateTime minuteAgo = QDateTime::currentDateTimeUtc().addSecs(-60);
    const QFileInfoList entries = QDir(folder_).entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo& entry : entries) {
        const QString fileName = entry.fileName();
        const bool leftover = std::any_of(names.begin(), names.end(), [&](const QString& name) {
            return fileName.startsWith(name) &&
                   isSaveSuffix(QStringView(fileName).mid(name.size()));
        });
        if (leftover && !entry.isSymLink() && entry.lastModified() < minuteAgo) {
            QFile::remove(entry.filePath());
        }
    }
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
    const QByteArray path = QFile::encodeName(QDir(folder_).filePath(u".lunzhou.lock"_s));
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
