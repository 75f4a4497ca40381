#pragma once

#include <QFile>
#include <QString>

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

}  // namespace lz::test
