#include "platform/DriveFolder.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <dirent.h>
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

namespace {

// The name with each byte that is not part of a UTF-8 character, and each control character,
// shown as "\xNN".
QString shownName(const QByteArray& name) {
    QString shown;
    for (qsizetype at = 0; at < name.size();) {
        const auto lead = static_cast<unsigned char>(name[at]);
        const qsizetype length = lead < 0x80    ? 1
                                 : lead >= 0xf0 ? 4
                                 : lead >= 0xe0 ? 3
                                 : lead >= 0xc2 ? 2
                                                : 0;
        if (length > 0 && at + length <= name.size() && lead >= 0x20 && lead != 0x7f) {
            QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            const QString character = decoder(name.mid(at, length));
            if (!decoder.hasError()) {
                shown += character;
                at += length;
                continue;
            }
        }
        shown += u"\\x%1"_s.arg(lead, 2, 16, QLatin1Char('0'));
        ++at;
    }
    return shown;
}

void collectUndecodable(const QByteArray& folder, const QString& shownFolder, int depth,
                        QStringList& names) {
    DIR* directory = ::opendir(folder.constData());
    if (directory == nullptr) {
        return;
    }
    while (const dirent* entry = ::readdir(directory)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..") {
            continue;
        }
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString decoded = decoder(name);
        const QString shown = shownFolder + (decoder.hasError() ? shownName(name) : decoded);
        if (decoder.hasError()) {
            names << shown;
        }
        const QByteArray path = folder + '/' + name;
        struct stat status {};
        // Never into a link: the listing stays inside the folder, and ends.
        if (depth < 16 && ::lstat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode)) {
            collectUndecodable(path, shown + u'/', depth + 1, names);
        }
    }
    ::closedir(directory);
}

}  // namespace

QStringList undecodableNames(const QString& folder) {
    QStringList names;
    collectUndecodable(QFile::encodeName(folder), QString(), 0, names);
    names.sort();
    return names;
}

DriveFolder::DriveFolder(QString folder) : folder_(std::move(folder)) {}

QString DriveFolder::localPath(const QString& name) const {
    const QString path = QDir(folder_).filePath(name);
    const QFileInfo file(path);
    if (file.isSymLink()) {
        const QString target = file.canonicalFilePath();
        const QString folder = QDir(folder_).canonicalPath();
        if (target.isEmpty() || folder.isEmpty() || !target.startsWith(folder + QLatin1Char('/'))) {
            warnOnce(path, u"leads out of the data folder: it is neither read nor written"_s);
            return {};
        }
    }
    return path;
}

bool DriveFolder::regularOrMissing(const QString& path) const {
    const QFileInfo file(path);
    if (file.exists() && !file.isFile()) {
        warnOnce(path, kNotRegular);
        return false;
    }
    return true;
}

void DriveFolder::warnOnce(const QString& path, const QString& problem) const {
    reportOnce(u"lunzhou: progress file %1 %2"_s.arg(path, problem));
}

void DriveFolder::reportOnce(const QString& message) const {
    if (!warned_.contains(message)) {
        warned_.insert(message);
        qWarning().noquote() << message;
    }
}

QByteArray DriveFolder::read(const QString& name) const {
    const QString path = localPath(name);
    if (path.isEmpty() || !regularOrMissing(path)) {
        return {};
    }
    FileRead file = readRegularFile(path, kReadLimit);
    if (!file.problem.isEmpty()) {
        warnOnce(path, file.problem);
    }
    return std::move(file.bytes);
}

bool DriveFolder::write(const QString& name, const QByteArray& bytes) const {
    const QString path = localPath(name);
    if (path.isEmpty() || !regularOrMissing(path)) {
        return false;
    }
    if (!QDir().mkpath(folder_)) {
        warnOnce(path, u"cannot be saved (the data folder cannot be made)"_s);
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
    warnOnce(path, u"cannot be saved (%1)"_s.arg(file.errorString()));
    return false;
}

bool DriveFolder::exists(const QString& name) const {
    const QString path = localPath(name);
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
    if (descriptor_ >= 0) {
        ::close(descriptor_);
    }
}

namespace {

enum class Taken { Held, Busy, Unusable };

QString systemError(int error) {
    return error == ELOOP ? u"it is a symbolic link"_s
                          : QString::fromLocal8Bit(std::strerror(error));
}

// Opens a lock file without following a link or waiting on what stands there: for reading
// only when it may not be written, which is all a lock needs. -1, with the problem, when
// there is no regular file to lock.
int openLockFile(const QString& path, QString& problem) {
    const QByteArray name = QFile::encodeName(path);
    constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    int descriptor = ::open(name.constData(), O_RDWR | O_CREAT | kFlags, 0644);
    const int error = errno;
    if (descriptor < 0 && (error == EACCES || error == EPERM || error == EROFS)) {
        descriptor = ::open(name.constData(), O_RDONLY | kFlags);
    }
    if (descriptor < 0) {
        problem = systemError(error);
        return -1;
    }
    struct stat file {};
    if (::fstat(descriptor, &file) != 0 || !S_ISREG(file.st_mode)) {
        ::close(descriptor);
        problem = u"it is not a regular file"_s;
        return -1;
    }
    return descriptor;
}

Taken lockBefore(int descriptor, const QDeadlineTimer& deadline, QString& problem) {
    while (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) {
            continue;
        }
        if (errno != EWOULDBLOCK) {  // e.g. a file system without locks
            problem = systemError(errno);
            return Taken::Unusable;
        }
        if (deadline.hasExpired()) {
            return Taken::Busy;
        }
        QThread::msleep(2);
    }
    return Taken::Held;
}

}  // namespace

QString DriveFolder::runtimeLockPath() const {
    if (!runtimeLock_) {
        runtimeLock_ = QString();
        const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (!runtime.isEmpty()) {
            const QString canonical = QDir(folder_).canonicalPath();
            const QString key =
                canonical.isEmpty() ? QDir::cleanPath(QDir(folder_).absolutePath()) : canonical;
            const QByteArray hash =
                QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
            runtimeLock_ =
                QDir(runtime).filePath(u"lunzhou-%1.lock"_s.arg(QString::fromLatin1(hash)));
        }
    }
    return *runtimeLock_;
}

std::unique_ptr<FolderLock> DriveFolder::lock(int waitMs) const {
    const QDeadlineTimer deadline(waitMs);
    QDir().mkpath(folder_);
    // The lock file stays in the folder: removing it would let a copy that waits on the old
    // file and one that creates a new file both hold "the" lock.
    QStringList problems;
    for (const bool inFolder : {true, false}) {
        const QString path =
            inFolder ? QDir(folder_).filePath(u".lunzhou.lock"_s) : runtimeLockPath();
        if (path.isEmpty()) {
            problems << u"the user has no runtime folder"_s;
            continue;
        }
        QString problem;
        if (const int descriptor = openLockFile(path, problem); descriptor >= 0) {
            auto lock = std::make_unique<FolderLock>(descriptor);
            switch (lockBefore(descriptor, deadline, problem)) {
                case Taken::Held:
                    if (!problems.isEmpty()) {
                        reportOnce(
                            u"lunzhou: the data folder's lock cannot be used (%1); %2 is used instead"_s
                                .arg(problems.join(u"; "_s), path));
                    }
                    return lock;
                case Taken::Busy:
                    return nullptr;
                case Taken::Unusable:
                    break;
            }
        }
        problems << u"%1: %2"_s.arg(path, problem);
    }
    reportOnce(
        u"lunzhou: the data folder cannot be locked (%1); coins and help cards are saved without a lock"_s
            .arg(problems.join(u"; "_s)));
    return std::make_unique<FolderLock>(-1);
}

}  // namespace lz::platform
