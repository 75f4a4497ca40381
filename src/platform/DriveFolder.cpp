/*
 * Reads, writes and locks the data folder through paths that stay inside it. Each name goes
 * through localPath, which follows a link only when it stays in the folder. read also refuses
 * anything but a regular file, while write hands the bytes to writeFileWhole. Problems go through
 * reportOnce, whose warned_ set lets each message text print once per DriveFolder. lock tries the
 * folder's own lock file, then one in the runtime folder whose path is worked out once and cached,
 * and finally falls back to a FolderLock that holds nothing.
 */
#include "platform/DriveFolder.h"
#include "platform/FileWriter.h"
#include "platform/SystemFiles.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace lz::platform {

namespace {

// The suffix of the writer's new file beside its target (writeFileWhole): a dot and six
// letters or digits.
bool isSaveSuffix(QStringView suffix) {
    // Seven characters, a dot and six ASCII letters or digits: ".a1B2c3" matches, while ".tmp"
    // does not. The ASCII test is needed because isLetter alone would also take non-Latin letters.
    return suffix.size() == 7 && suffix.front() == u'.' &&
           std::all_of(suffix.begin() + 1, suffix.end(),
                       [](QChar c) { return c.unicode() < 128 && (c.isLetter() || c.isDigit()); });
}

}  // namespace

const QString system::kNotRegular = u"is not a regular file: it is neither read nor written"_s;

DriveFolder::DriveFolder(QString folder) : folder_(std::move(folder)) {}

QString DriveFolder::localPath(const QString& name) const {
    const QString path = QDir(folder_).filePath(name);
    const QFileInfo file(path);
    // A link, or on Windows a junction, may lead anywhere.
    if (file.isSymLink() || file.isJunction()) {
        const QString target = file.canonicalFilePath();
        const QString folder = QDir(folder_).canonicalPath();
        // The comparison is made against the folder plus "/", so "/data2/x" is not taken as inside
        // "/data". canonicalFilePath is empty when the target is missing, so a dangling link is
        // refused too.
        if (target.isEmpty() || folder.isEmpty() || !target.startsWith(folder + QLatin1Char('/'))) {
            warnOnce(path, u"leads out of the data folder: it is neither read nor written"_s);
            return {};
        }
        // The resolved target is returned, so that writeFileWhole, which refuses links, acts on
        // the real file.
        return target;
    }
    return path;
}

bool DriveFolder::regularOrMissing(const QString& path) const {
    const QFileInfo file(path);
    // A missing file passes, so that read returns empty for it without a warning.
    if (system::isDeviceName(file.fileName()) || (file.exists() && !file.isFile())) {
        warnOnce(path, system::kNotRegular);
        return false;
    }
    return true;
}

void DriveFolder::warnOnce(const QString& path, const QString& problem) const {
    reportOnce(u"lunzhou: progress file %1 %2"_s.arg(path, problem));
}

void DriveFolder::reportOnce(const QString& message) const {
    // The key is the whole message, so the same problem at another path is reported again.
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
    // A file longer than kReadLimit gives its first part, and no warning is raised for it. A
    // missing file has no problem text, so it stays silent.
    FileRead file = readRegularFile(path, kReadLimit);
    if (!file.problem.isEmpty()) {
        warnOnce(path, file.problem);
    }
    return std::move(file.bytes);
}

bool DriveFolder::write(const QString& name, const QByteArray& bytes) const {
    const QString path = localPath(name);
    if (path.isEmpty()) {
        return false;
    }
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder_)) {
        warnOnce(path, u"cannot be saved (the data folder cannot be made)"_s);
        return false;
    }
    const FileWrite written = writeFileWhole(path, bytes);
    switch (written.outcome) {
        case FileWrite::Outcome::Written:
            return true;
        case FileWrite::Outcome::NotRegular:
            warnOnce(path, system::kNotRegular);
            return false;
        case FileWrite::Outcome::Failed:
            warnOnce(path, u"cannot be saved (%1)"_s.arg(written.reason));
            return false;
    }
    // Reached only for a value outside the enum.
    return false;
}

bool DriveFolder::exists(const QString& name) const {
    const QString path = localPath(name);
    return !path.isEmpty() && QFileInfo::exists(path);
}

void DriveFolder::removeInterruptedSaves(const QStringList& names) const {
    // QDateTime compares instants, so this UTC cutoff is checked correctly against lastModified's
    // local time.
    const QDateTime minuteAgo = QDateTime::currentDateTimeUtc().addSecs(-60);
    const QFileInfoList entries = QDir(folder_).entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo& entry : entries) {
        const QString fileName = entry.fileName();
        // With the name "coins.json", the file "coins.json.a1B2c3" is a leftover and
        // "coins.json.bak" is not.
        const bool leftover = std::any_of(names.begin(), names.end(), [&](const QString& name) {
            return fileName.startsWith(name) &&
                   isSaveSuffix(QStringView(fileName).mid(name.size()));
        });
        // A link is never what the writer creates, so it is left in place.
        if (leftover && !entry.isSymLink() && entry.lastModified() < minuteAgo) {
            QFile::remove(entry.filePath());
        }
    }
}

FolderLock::~FolderLock() {
    system::closeLockFile(file_);
}

QString DriveFolder::runtimeLockPath() const {
    // Set to empty first, so that a missing runtime folder is also remembered and not looked up
    // again.
    if (!runtimeLock_) {
        runtimeLock_ = QString();
        const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (!runtime.isEmpty()) {
            const QString canonical = QDir(folder_).canonicalPath();
            // canonicalPath is empty while the folder does not exist; the cleaned absolute path is
            // used then. The 16 hex digits of the hash give a name of fixed length whatever the
            // path.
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
    // One deadline covers both lock files, so the whole wait stays within waitMs.
    const QDeadlineTimer deadline(waitMs);
    // A failure here shows up later as openLockFile's problem.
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
        if (const system::OpenFile file = system::openLockFile(path, problem);
            file != system::kNoFile) {
            // The FolderLock is made before locking, so its destructor closes the file on every
            // path, Busy and Unusable included.
            auto lock = std::make_unique<FolderLock>(file);
            switch (system::lockBefore(file, deadline, problem)) {
                case system::Taken::Held:
                    // The fallback is reported only when the folder's own lock file failed first.
                    if (!problems.isEmpty()) {
                        reportOnce(
                            u"lunzhou: the data folder's lock cannot be used (%1); %2 is used instead"_s
                                .arg(problems.join(u"; "_s), path));
                    }
                    return lock;
                case system::Taken::Busy:
                    // The runtime file is not tried here: another copy holds a lock, and a
                    // different file would not keep it out.
                    return nullptr;
                case system::Taken::Unusable:
                    break;
            }
        }
        problems << u"%1: %2"_s.arg(path, problem);
    }
    reportOnce(
        u"lunzhou: the data folder cannot be locked (%1); coins and help cards are saved without a lock"_s
            .arg(problems.join(u"; "_s)));
    // A holder of no file keeps the result non-null, so that callers go on unlocked rather than
    // treating the folder as busy.
    return std::make_unique<FolderLock>(system::kNoFile);
}

}  // namespace lz::platform
