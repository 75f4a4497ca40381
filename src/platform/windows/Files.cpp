#include "platform/DriveFolder.h"
#include "platform/SystemFiles.h"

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

// Whether an open file is a file on a disk, and has none of the attributes `refused` (a folder,
// a device, or for a file opened as a link, the link).
bool isRegular(HANDLE file, DWORD refused) {
    BY_HANDLE_FILE_INFORMATION information{};
    return GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &information) &&
           (information.dwFileAttributes & refused) == 0;
}

constexpr DWORD kNotAFile = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE;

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
    HANDLE handle = CreateFileW(nativePath(path).c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        file.missing = isMissing(error);
        if (!file.missing) {
            file.problem = u"cannot be read (%1)"_s.arg(systemError(error));
        }
        return file;
    }
    if (!isRegular(handle, kNotAFile)) {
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

LockFile openLockFile(const QString& path, QString& problem) {
    if (isDeviceName(QFileInfo(path).fileName())) {
        problem = u"it is a device name"_s;
        return kNoFile;
    }
    const std::wstring name = nativePath(path);
    // The link itself, not what it leads to, so that a link in the lock's place is seen.
    constexpr DWORD kShare = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    HANDLE file = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, kShare, nullptr,
                              OPEN_ALWAYS, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    const DWORD error = GetLastError();
    if (file == INVALID_HANDLE_VALUE && error == ERROR_ACCESS_DENIED) {
        file = CreateFileW(name.c_str(), GENERIC_READ, kShare, nullptr, OPEN_EXISTING,
                           FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    }
    if (file == INVALID_HANDLE_VALUE) {
        problem = systemError(error);
        return kNoFile;
    }
    if (!isRegular(file, kNotAFile | FILE_ATTRIBUTE_REPARSE_POINT)) {
        CloseHandle(file);
        problem = u"it is not a regular file"_s;
        return kNoFile;
    }
    return reinterpret_cast<LockFile>(file);
}

Taken lockBefore(LockFile file, const QDeadlineTimer& deadline, QString& problem) {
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

void closeLockFile(LockFile file) {
    if (file != kNoFile) {
        // Closing the file lets its lock go.
        CloseHandle(reinterpret_cast<HANDLE>(file));
    }
}

}  // namespace system

}  // namespace lz::platform
