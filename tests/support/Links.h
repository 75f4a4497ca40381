#pragma once

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#ifdef _WIN32
#include <windows.h>
#endif

namespace lz::test {

// A symbolic link at `path` to `target`: Qt's QFile::link makes a shortcut file on Windows.
inline bool symbolicLink(const QString& target, const QString& path) {
#ifdef _WIN32
    return CreateSymbolicLinkW(reinterpret_cast<const wchar_t*>(path.utf16()),
                               reinterpret_cast<const wchar_t*>(target.utf16()),
                               SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
#else
    return QFile::link(target, path);
#endif
}

// Whether this system makes symbolic links for the tests: Windows only for an administrator or
// in developer mode, and Wine's CreateSymbolicLinkW makes none while it says it did.
inline bool symbolicLinksWork() {
    static const bool work = [] {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("target"));
        const QString link = dir.filePath(QStringLiteral("link"));
        QFile file(target);
        return file.open(QIODevice::WriteOnly) && symbolicLink(target, link) &&
               QFileInfo(link).isSymLink();
    }();
    return work;
}

}  // namespace lz::test
