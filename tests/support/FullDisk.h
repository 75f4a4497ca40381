#pragma once

#ifndef _WIN32

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <csignal>

#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

namespace lz::test {

// While one lives, no file of this process, or of a program it starts, grows beyond `bytes`:
// a write past that is cut short, and the next fails with EFBIG ("File too large"), as on a
// full disk, instead of ending the process with SIGXFSZ.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        previousSignal_ = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, previous_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousSignal_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous_{};
    void (*previousSignal_)(int) = nullptr;
};

// A disk of 1 MiB (a tmpfs) mounted on a temporary folder while one lives: only root may
// mount one, and not in every container; `why` says why there is none.
class SmallDisk {
public:
    SmallDisk() {
        if (::geteuid() != 0) {
            why_ = QStringLiteral("only root mounts a disk");
        } else if (::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs", 0,
                           "size=1m") != 0) {
            why_ = QStringLiteral("a tmpfs cannot be mounted here");
        }
    }
    ~SmallDisk() {
        if (why_.isEmpty()) {
            ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
        }
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    // Empty when the disk is there.
    const QString& why() const { return why_; }
    QString filePath(const QString& name) const { return dir_.filePath(name); }
    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    QString why_;
};

}  // namespace lz::test

#endif
