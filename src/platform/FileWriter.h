#pragma once

#include <QByteArray>
#include <QString>

// The one way the program writes a file: the progress files, the course export, the answer
// sheet. Nothing outside platform/ opens a file for writing.
namespace lz::platform {

// What writing a file came to. `reason` says why it failed, in the system's words (or what
// stands in the file's place); the caller reports it in its own.
struct FileWrite {
    enum class Outcome {
        Written,
        NotRegular,  // a folder, a link, a FIFO, a socket or a device stands there, untouched
        Failed,      // the file there, if any, is as it was
    };
    Outcome outcome = Outcome::Failed;
    QString reason;

    bool written() const { return outcome == Outcome::Written; }
};

// Replaces the regular file `path` (or makes it) with `bytes`, whole or not at all. The bytes
// go to a new file beside it ("<name>.XXXXXX", six letters or digits), every write checked, which
// is synced to the disk, closed, and then renamed over `path`: a full disk, a crash or a
// failed write leaves the old file whole, and the new one is removed. The new file keeps the
// old one's permissions. Anything but a regular file at `path` is refused and left as it is,
// a symbolic link too (the link itself is looked at). The folder must exist.
FileWrite writeFileWhole(const QString& path, const QByteArray& bytes);

}  // namespace lz::platform
