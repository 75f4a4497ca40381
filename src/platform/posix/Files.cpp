/*
 * Reads, lists, locks and writes files on POSIX through raw descriptors, so that links, FIFOs and
 * devices standing where a file or folder is expected are noticed rather than followed or waited
 * on. Names go to the system as bytes through QFile::encodeName. Bytes that are not UTF-8 come
 * back escaped as \xNN by shownBytes. The functions in the system namespace share only the
 * descriptor passed between them, which the caller opens, uses and closes.
 */
#include "platform/DriveFolder.h"
#include "platform/SystemFiles.h"
#include "platform/posix/Text.h"

#include <QFile>
#include <QStringDecoder>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace lz::platform {

namespace {

// ELOOP is what open with O_NOFOLLOW gives for a link, hence its own words.
QString systemError(int error) {
    return error == ELOOP ? u"it is a symbolic link"_s
                          : QString::fromLocal8Bit(std::strerror(error));
}

}  // namespace

FileRead readRegularFile(const QString& path, qsizetype limit) {
    FileRead file;
    // Without blocking: a FIFO put in the file's place must not stop us.
    const int descriptor =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        // A missing file is no problem here: missing is set and problem stays empty, leaving the
        // choice to the caller.
        file.missing = errno == ENOENT;
        if (!file.missing) {
            file.problem =
                u"cannot be read (%1)"_s.arg(QString::fromLocal8Bit(std::strerror(errno)));
        }
        return file;
    }
    struct stat status {};
    // fstat on the open descriptor, not stat on the path, so the kind checked is that of the file
    // actually being read.
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        file.problem = system::kNotRegular;
        file.notRegular = true;
    } else {
        // One byte more than asked for tells a longer file.
        file.bytes.resize(limit + 1);
        qsizetype got = 0;
        // With limit 4 and a 10-byte file, reading stops once got is 5, longer becomes true and
        // bytes keeps 4; a 3-byte file ends on a zero read with longer false.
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

QString shownBytes(const QByteArray& name) {
    QString shown;
    for (qsizetype at = 0; at < name.size();) {
        const auto lead = static_cast<unsigned char>(name[at]);
        // The sequence length comes from the lead byte; 0x80 to 0xc1 (continuation bytes and
        // overlong leads) give 0 and are escaped.
        const qsizetype length = lead < 0x80    ? 1
                                 : lead >= 0xf0 ? 4
                                 : lead >= 0xe0 ? 3
                                 : lead >= 0xc2 ? 2
                                                : 0;
        // Control characters and DEL are escaped too, and the decoder still rejects bad
        // continuation bytes; for "caf\xe9", 0xe9 claims 3 bytes where only 1 is left, so it shows
        // as "caf\xe9".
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

std::optional<QString> utf8Text(const QByteArray& bytes) {
    // Stateless, so each call judges its bytes alone; any invalid sequence makes the whole text
    // none.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    return decoder.hasError() ? std::nullopt : std::optional(std::move(text));
}

FolderState folderState(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat status {};
    // stat follows links, so a link to a folder counts as a folder.
    if (::stat(name.constData(), &status) != 0) {
        const int error = errno;
        struct stat link {};
        // ENOENT from stat while lstat finds something means a link whose target is gone.
        if (error == ENOENT && ::lstat(name.constData(), &link) == 0) {
            return {FolderKind::LinkToNothing};
        }
        // A file where a folder above it should be leaves no place for this one either.
        if (error == ENOENT || error == ENOTDIR) {
            return {FolderKind::Missing};
        }
        return {FolderKind::Unreadable, systemError(error)};
    }
    if (!S_ISDIR(status.st_mode)) {
        return {FolderKind::NotAFolder};
    }
    if (::access(name.constData(), R_OK | X_OK) != 0) {
        return {FolderKind::Unreadable, systemError(errno)};
    }
    // The last field tells whether every user may write into the folder.
    return {FolderKind::Folder, {}, (status.st_mode & S_IWOTH) != 0};
}

namespace {

struct Walk {
    int maxEntries;
    int maxDepth;
    FolderListing listing = {};
};

// Lists the folder `path`, shown as `shown`, which is `depth` folders down.
void listInto(const QByteArray& path, const QString& shown, int depth, Walk& walk) {
    DIR* directory = ::opendir(path.constData());
    if (directory == nullptr) {
        return;
    }
    while (const dirent* entry = ::readdir(directory)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..") {
            continue;
        }
        // The check comes before each entry is added, so an empty folder one level too deep never
        // sets tooLarge; with maxDepth 1, a subfolder is listed at depth 2 and its first entry
        // stops the whole walk.
        if (depth > walk.maxDepth || walk.listing.entries.size() >= walk.maxEntries) {
            walk.listing.tooLarge = true;
            break;
        }
        const std::optional<QString> text = utf8Text(name);
        const QByteArray child = path + '/' + name;
        struct stat status {};
        // stat follows links here too, so a link to a folder is listed and walked as a folder,
        // with maxDepth bounding how far.
        const bool folder = ::stat(child.constData(), &status) == 0 && S_ISDIR(status.st_mode);
        const QString shownChild = shown + text.value_or(shownBytes(name));
        walk.listing.entries.push_back({shownChild, text.has_value(), folder});
        // Only folders with UTF-8 names are entered; others are listed but not walked.
        if (folder && text) {
            listInto(child, shownChild + u'/', depth + 1, walk);
            if (walk.listing.tooLarge) {
                break;
            }
        }
    }
    ::closedir(directory);
}

}  // namespace

FolderListing listFolder(const QString& folder, int maxEntries, int maxDepth) {
    Walk walk{maxEntries, maxDepth};
    listInto(QFile::encodeName(folder), QString(), 1, walk);
    return std::move(walk.listing);
}

namespace system {

bool isDeviceName(const QString&) {
    return false;  // devices live in /dev, and only there
}

OpenFile openLockFile(const QString& path, QString& problem) {
    const QByteArray name = QFile::encodeName(path);
    constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    // Created when absent; O_NOFOLLOW refuses a link, and O_NONBLOCK keeps a FIFO from holding up
    // the open.
    int descriptor = ::open(name.constData(), O_RDWR | O_CREAT | kFlags, 0644);
    const int error = errno;
    // Only permission or read-only errors retry for reading alone, since flock needs no write
    // access.
    if (descriptor < 0 && (error == EACCES || error == EPERM || error == EROFS)) {
        descriptor = ::open(name.constData(), O_RDONLY | kFlags);
    }
    if (descriptor < 0) {
        problem = systemError(error);
        return kNoFile;
    }
    struct stat file {};
    if (::fstat(descriptor, &file) != 0 || !S_ISREG(file.st_mode)) {
        ::close(descriptor);
        problem = u"it is not a regular file"_s;
        return kNoFile;
    }
    return descriptor;
}

Taken lockBefore(OpenFile file, const QDeadlineTimer& deadline, QString& problem) {
    // Non-blocking tries every 2 ms until the deadline, since a blocking flock could not be given
    // a time limit.
    while (::flock(int(file), LOCK_EX | LOCK_NB) != 0) {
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

void closeLockFile(OpenFile file) {
    if (file != kNoFile) {
        ::close(int(file));
    }
}

QString notAFile(const QString& path) {
    struct stat status {};
    // lstat, so a link is reported as a link even when it points at a regular file.
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0 || S_ISREG(status.st_mode)) {
        return {};
    }
    return S_ISLNK(status.st_mode)    ? u"a symbolic link"_s
           : S_ISDIR(status.st_mode)  ? u"a folder"_s
           : S_ISFIFO(status.st_mode) ? u"a FIFO"_s
           : S_ISSOCK(status.st_mode) ? u"a socket"_s
                                      : u"a device"_s;
}

NewFile createFile(const QString& path, const QString& like) {
    NewFile created;
    // 0666 less the umask, as for any new file.
    const int descriptor = ::open(QFile::encodeName(path).constData(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    // With O_EXCL and O_NOFOLLOW, anything at the path, a dangling link included, gives EEXIST and
    // so nameTaken.
    if (descriptor < 0) {
        created.nameTaken = errno == EEXIST;
        created.problem = systemError(errno);
        return created;
    }
    struct stat old {};
    // Only the permission bits of a regular `like` are copied; lstat keeps a link there from
    // lending its target's bits.
    if (::lstat(QFile::encodeName(like).constData(), &old) == 0 && S_ISREG(old.st_mode)) {
        // As the file it replaces; should this fail, the file is still whole, with the usual
        // permissions.
        (void)::fchmod(descriptor, old.st_mode & 0777);
    }
    created.file = descriptor;
    return created;
}

bool writeAll(OpenFile file, const QByteArray& bytes, QString& problem) {
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(int(file), bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // A write of 0 bytes is taken as a full disk, which also keeps the loop from spinning.
        if (n <= 0) {
            problem = n < 0 ? systemError(errno) : u"the disk takes no more"_s;
            return false;
        }
        done += n;
    }
    return true;
}

bool syncAndClose(OpenFile file, QString& problem) {
    int synced = 0;
    do {
        synced = ::fsync(int(file));
    } while (synced != 0 && errno == EINTR);
    // The fsync error is kept even when close fails too, since the later assignment needs synced
    // == 0.
    if (synced != 0) {
        problem = systemError(errno);
    }
    // Never closed twice: after an interrupted close() the descriptor is gone on Linux.
    if (::close(int(file)) != 0 && errno != EINTR && synced == 0) {
        problem = systemError(errno);
        return false;
    }
    return synced == 0;
}

bool renameOver(const QString& from, const QString& to, QString& problem) {
    // rename replaces `to` in one step only within one file system; across file systems it fails
    // with the system's words.
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        problem = systemError(errno);
        return false;
    }
    return true;
}

void removeFile(const QString& path) {
    ::unlink(QFile::encodeName(path).constData());
}

}  // namespace system

}  // namespace lz::platform
