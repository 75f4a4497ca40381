#include "platform/DriveFolder.h"
#include "platform/SystemFiles.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QThread>

#include <algorithm>

#include <windows.h>

using namespace Qt::StringLiterals;

namespace lz::platform {

namespace {

std::wstring nativePath(const QString& path) {
    return QDir::toNativeSeparators(path).toStdWString();
}

QString systemError(DWORD error) {
    return qt_error_string(int(error));
}

bool isMissing(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// How long a file that others have open is waited for before it is replaced.
constexpr int kReplaceWaitMs = 2000;

// What an open file is when it is not a regular file on a disk ("a pipe", "a folder"…); empty
// for one. A symbolic link or a junction is seen only in a file opened as the link itself; the
// other reparse points (a file kept in the cloud, say) are files.
QString otherThanAFile(HANDLE file) {
    switch (GetFileType(file)) {
        case FILE_TYPE_DISK:
            break;
        case FILE_TYPE_PIPE:
            return u"a pipe"_s;
        default:
            return u"a device"_s;
    }
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(file, &information)) {
        return u"a file whose kind cannot be told (%1)"_s.arg(systemError(GetLastError()));
    }
    const DWORD attributes = information.dwFileAttributes;
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        FILE_ATTRIBUTE_TAG_INFO tag{};
        // A tag that cannot be read counts as a link.
        if (!GetFileInformationByHandleEx(file, FileAttributeTagInfo, &tag, sizeof tag) ||
            tag.ReparseTag == IO_REPARSE_TAG_SYMLINK ||
            tag.ReparseTag == IO_REPARSE_TAG_MOUNT_POINT) {
            return u"a symbolic link"_s;
        }
    }
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? u"a folder"_s
           : (attributes & FILE_ATTRIBUTE_DEVICE)  ? u"a device"_s
                                                   : QString();
}

}  // namespace

FileRead readRegularFile(const QString& path, qsizetype limit) {
    FileRead file;
    if (system::isDeviceName(QFileInfo(path).fileName())) {
        file.problem = system::kNotRegular;
        file.notRegular = true;
        return file;
    }
    // A link is followed (the data folder decides where one may lead); a folder opens too, so
    // that it is told apart; a pipe is never waited on.
    HANDLE handle = CreateFileW(nativePath(path).c_str(), GENERIC_READ, kShareAll, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        file.missing = isMissing(error);
        if (!file.missing) {
            file.problem = u"cannot be read (%1)"_s.arg(systemError(error));
        }
        return file;
    }
    if (!otherThanAFile(handle).isEmpty()) {
        file.problem = system::kNotRegular;
        file.notRegular = true;
    } else {
        // One byte more than asked for tells a longer file.
        file.bytes.resize(limit + 1);
        qsizetype got = 0;
        while (got <= limit) {
            DWORD n = 0;
            const DWORD wanted = DWORD(std::min<qsizetype>(limit + 1 - got, 1 << 30));
            if (!ReadFile(handle, file.bytes.data() + got, wanted, &n, nullptr) || n == 0) {
                break;
            }
            got += n;
        }
        file.longer = got > limit;
        file.bytes.truncate(std::min(got, limit));
    }
    CloseHandle(handle);
    return file;
}

FolderState folderState(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) {
        return {info.isSymLink() ? FolderKind::LinkToNothing : FolderKind::Missing};
    }
    if (!info.isDir()) {
        return {FolderKind::NotAFolder};
    }
    if (!QDir(path).isReadable()) {
        return {FolderKind::Unreadable, u"access denied"_s};
    }
    // Who may write is a matter of the folder's access list, which the computer room's
    // administrator sets.
    return {FolderKind::Folder};
}

namespace {

// Lists the folder `path`, shown as `shown`, which is `depth` folders down. Every name on
// Windows is UTF-16 text, which Qt's listings give whole.
void listInto(const QString& path, const QString& shown, int depth, int maxEntries, int maxDepth,
              FolderListing& listing) {
    QDirIterator entries(path,
                         QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    while (entries.hasNext()) {
        const QFileInfo entry = entries.nextFileInfo();
        if (depth > maxDepth || listing.entries.size() >= maxEntries) {
            listing.tooLarge = true;
            return;
        }
        const QString name = shown + entry.fileName();
        listing.entries.push_back({name, true, entry.isDir()});
        if (entry.isDir()) {
            listInto(entry.filePath(), name + u'/', depth + 1, maxEntries, maxDepth, listing);
            if (listing.tooLarge) {
                return;
            }
        }
    }
}

}  // namespace

FolderListing listFolder(const QString& folder, int maxEntries, int maxDepth) {
    FolderListing listing;
    listInto(folder, QString(), 1, maxEntries, maxDepth, listing);
    return listing;
}

namespace system {

bool isDeviceName(const QString& fileName) {
    // The device names hold with any extension and with trailing blanks and dots ("nul.txt",
    // "CON .").
    QString base = fileName.section(u'.', 0, 0);
    while (base.endsWith(u' ')) {
        base.chop(1);
    }
    base = base.toUpper();
    static const QStringList kDevices = {u"CON"_s, u"PRN"_s,    u"AUX"_s,
                                         u"NUL"_s, u"CONIN$"_s, u"CONOUT$"_s};
    if (kDevices.contains(base)) {
        return true;
    }
    // COM1 … COM9 and LPT1 … LPT9, and the superscript digits Windows reads as the same.
    return base.size() == 4 && (base.startsWith(u"COM"_s) || base.startsWith(u"LPT"_s)) &&
           (QStringView(u"123456789\u00b9\u00b2\u00b3").contains(base[3]));
}

OpenFile openLockFile(const QString& path, QString& problem) {
    if (isDeviceName(QFileInfo(path).fileName())) {
        problem = u"it is a device name"_s;
        return kNoFile;
    }
    const std::wstring name = nativePath(path);
    // The link itself, not what it leads to, so that a link in the lock's place is seen.
    HANDLE file = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr,
                              OPEN_ALWAYS, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    const DWORD error = GetLastError();
    if (file == INVALID_HANDLE_VALUE && error == ERROR_ACCESS_DENIED) {
        file = CreateFileW(name.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                           FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    }
    if (file == INVALID_HANDLE_VALUE) {
        problem = systemError(error);
        return kNoFile;
    }
    if (!otherThanAFile(file).isEmpty()) {
        CloseHandle(file);
        problem = u"it is not a regular file"_s;
        return kNoFile;
    }
    return reinterpret_cast<OpenFile>(file);
}

Taken lockBefore(OpenFile file, const QDeadlineTimer& deadline, QString& problem) {
    const auto handle = reinterpret_cast<HANDLE>(file);
    // The first byte, which the empty lock file need not have.
    for (;;) {
        OVERLAPPED first{};
        if (LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                       &first)) {
            return Taken::Held;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_LOCK_VIOLATION && error != ERROR_IO_PENDING) {
            problem = systemError(error);
            return Taken::Unusable;
        }
        if (deadline.hasExpired()) {
            return Taken::Busy;
        }
        QThread::msleep(2);
    }
}

void closeLockFile(OpenFile file) {
    if (file != kNoFile) {
        // Closing the file lets its lock go.
        CloseHandle(reinterpret_cast<HANDLE>(file));
    }
}

QString notAFile(const QString& path) {
    if (isDeviceName(QFileInfo(path).fileName())) {
        return u"a device's name"_s;
    }
    // The link itself, not what it leads to; a folder opens too, so that it is told apart.
    HANDLE file = CreateFileW(nativePath(path).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return {};
    }
    QString other = otherThanAFile(file);
    CloseHandle(file);
    return other;
}

NewFile createFile(const QString& path, const QString&) {
    // A new file takes the folder's permissions, as the file it replaces did.
    NewFile created;
    HANDLE file = CreateFileW(nativePath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        created.nameTaken = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
        created.problem = systemError(error);
        return created;
    }
    created.file = reinterpret_cast<OpenFile>(file);
    return created;
}

bool writeAll(OpenFile file, const QByteArray& bytes, QString& problem) {
    for (qsizetype done = 0; done < bytes.size();) {
        const DWORD wanted = DWORD(std::min<qsizetype>(bytes.size() - done, 1 << 30));
        DWORD n = 0;
        if (!WriteFile(reinterpret_cast<HANDLE>(file), bytes.constData() + done, wanted, &n,
                       nullptr)) {
            problem = systemError(GetLastError());
            return false;
        }
        if (n == 0) {
            problem = u"the disk takes no more"_s;
            return false;
        }
        done += n;
    }
    return true;
}

bool syncAndClose(OpenFile file, QString& problem) {
    const auto handle = reinterpret_cast<HANDLE>(file);
    const bool flushed = FlushFileBuffers(handle);
    if (!flushed) {
        problem = systemError(GetLastError());
    }
    if (!CloseHandle(handle) && flushed) {
        problem = systemError(GetLastError());
        return false;
    }
    return flushed;
}

bool renameOver(const QString& from, const QString& to, QString& problem) {
    // A file that another program has open, if only to read it (another copy of this one
    // reads the progress files while it waits for the lock), cannot be replaced until it is
    // closed again, which takes a moment: the rename is tried again until then, for as long
    // as a reader could take.
    const QDeadlineTimer deadline(kReplaceWaitMs);
    for (;;) {
        // Written through: the rename is on the disk when this returns.
        if (MoveFileExW(nativePath(from).c_str(), nativePath(to).c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            return true;
        }
        const DWORD error = GetLastError();
        if ((error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) ||
            deadline.hasExpired()) {
            problem = systemError(error);
            return false;
        }
        QThread::msleep(1);
    }
}

void removeFile(const QString& path) {
    DeleteFileW(nativePath(path).c_str());
}

}  // namespace system

}  // namespace lz::platform
