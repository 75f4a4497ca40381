#pragma once

#include "platform/DriveFolder.h"

#include <QString>

namespace lz::progress {

using namespace Qt::StringLiterals;

// The five progress files.
enum class ProgressFile { Volume1Level, Volume2Level, BankFlag, BankStats, Coins };

inline constexpr ProgressFile kProgressFiles[] = {
    ProgressFile::Volume1Level, ProgressFile::Volume2Level, ProgressFile::BankFlag,
    ProgressFile::BankStats, ProgressFile::Coins};

// The file's name in the data folder: the name the earlier version gave it at the root of
// drive D:, so that its files can be copied over unchanged.
QString fileName(ProgressFile file);

// The progress that the main menu loaded last; the lessons and the level editor use it.
struct Levels {
    QString volume1Text;  // the volume 1 level file as read
    QString volume2Text;  // the volume 2 level file as read
    int volume1 = 0;
    int volume2 = 0;
    int bankFlag = 0;
};

// The progress files as texts: GB18030 on disk, read and written whole.
class ProgressStore {
public:
    explicit ProgressStore(const platform::DriveFolder& drive) : drive_(drive) {}

    // The file's text up to its first zero byte; empty when missing or unreadable.
    QString read(ProgressFile file) const;
    // Replaces the file with the text, without terminator or line break. The old content
    // survives a failed write whole.
    bool write(ProgressFile file, const QString& text) const;
    bool exists(ProgressFile file) const;
    // Clears what saves of the progress files interrupted by a crash left behind.
    void removeInterruptedSaves() const;
    // Held around a change that reads files and writes them again (see DriveFolder::lock).
    std::unique_ptr<platform::FolderLock> lock(int waitMs) const { return drive_.lock(waitMs); }

private:
    const platform::DriveFolder& drive_;
};

}  // namespace lz::progress
