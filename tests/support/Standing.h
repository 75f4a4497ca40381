#pragma once

#include "Links.h"  // beside this file: not every test has the support folder on its path

#include <QDir>
#include <QFileInfo>
#include <QString>

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

namespace lz::test {

// What may stand where a file or a folder is wanted: something other than a file, which a
// write must leave as it is, or a plain file where a folder is wanted.
enum class Standing { Folder, Link, Fifo, Device, File };

inline const char* nameOf(Standing standing) {
    switch (standing) {
        case Standing::Folder:
            return "a folder";
        case Standing::Link:
            return "a symbolic link";
        case Standing::Fifo:
            return "a FIFO";
        case Standing::Device:
            return "a device";
        case Standing::File:
            return "a plain file";
    }
    return "?";
}

// Makes it at `path` (a link leads to `linked`, a folder holds one file, a file is empty). Empty
// when made, else why this system or this user cannot: a FIFO or a device node on Windows, a device
// node but as root, a link where the system makes none.
inline QString makeStanding(Standing standing, const QString& path, const QString& linked) {
    switch (standing) {
        case Standing::File:
            return QFile(path).open(QIODevice::WriteOnly)
                       ? QString()
                       : QStringLiteral("the file cannot be made");
        case Standing::Folder: {
            QFile inside(QDir(path).filePath(QStringLiteral("inside")));
            return QDir().mkdir(path) && inside.open(QIODevice::WriteOnly)
                       ? QString()
                       : QStringLiteral("the folder cannot be made");
        }
        case Standing::Link:
            return symbolicLinksWork() && symbolicLink(linked, path)
                       ? QString()
                       : QStringLiteral("this system makes no symbolic links");
#ifdef _WIN32
        case Standing::Fifo:
        case Standing::Device:
            return QStringLiteral("Windows has none in a folder");
#else
        case Standing::Fifo:
            return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0
                       ? QString()
                       : QStringLiteral("mkfifo failed");
        case Standing::Device:
            // The numbers of /dev/null: harmless, were it ever opened.
            return ::geteuid() == 0 && ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0600,
                                               makedev(1, 3)) == 0
                       ? QString()
                       : QStringLiteral("only root makes a device node");
#endif
    }
    return QStringLiteral("?");
}

// What stands at `path`, the link itself rather than what it leads to: its kind, with a link's
// target, a device's numbers, a folder's entries or a file's bytes.
inline QString standingAt(const QString& path) {
    const QFileInfo info(path);
    if (info.isSymLink()) {
        return QStringLiteral("link to ") + info.symLinkTarget();
    }
    if (info.isDir()) {
        return QStringLiteral("folder of ") +
               QDir(path)
                   .entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden | QDir::System)
                   .join(QLatin1Char(','));
    }
#ifndef _WIN32
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0) {
        return QStringLiteral("nothing");
    }
    if (S_ISFIFO(status.st_mode)) {
        return QStringLiteral("FIFO");
    }
    if (S_ISCHR(status.st_mode)) {
        return QStringLiteral("device %1:%2").arg(major(status.st_rdev)).arg(minor(status.st_rdev));
    }
#endif
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return QStringLiteral("nothing");
    }
    return QStringLiteral("file of ") + QString::fromLatin1(file.readAll().toHex());
}

}  // namespace lz::test
