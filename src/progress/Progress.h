#pragma once

#include "platform/DriveFolder.h"

#include <QString>

namespace lz::progress {

using namespace Qt::StringLiterals;

// The five progress files.
inline const QString kVolume1LevelFile = u"D:\\测试.txt"_s;
inline const QString kVolume2LevelFile = u"D:\\测试1.txt"_s;
inline const QString kBankFlagFile = u"D:\\测试2.txt"_s;
inline const QString kBankStatsFile = u"D:\\测试3.txt"_s;
inline const QString kCoinFile = u"D:\\测试4.txt"_s;

// What a new statistics record holds.
inline const QString kDefaultStatsRecord =
    u"累计完成的题目ll0ll这里是题目数djdj0jdjdlqcs0cslqdtk0sycs"_s;

// The progress that the main menu loaded last; the lessons and the level editor use it.
struct Levels {
    QString volume1Text;  // "D:\测试.txt" as read
    QString volume2Text;  // "D:\测试1.txt" as read
    int volume1 = 0;
    int volume2 = 0;
    int bankFlag = 0;
};

// The progress files as texts: GB18030 on disk, read and written whole.
class ProgressStore {
public:
    explicit ProgressStore(const platform::DriveFolder& drive) : drive_(drive) {}

    // The file's text up to its first zero byte; empty when missing or unreadable.
    QString read(const QString& path) const;
    // Replaces the file with the text, without terminator or line break. The old content
    // survives a failed write whole.
    bool write(const QString& path, const QString& text) const;
    bool exists(const QString& path) const;
    // Clears what saves of the progress files interrupted by a crash left behind.
    void removeInterruptedSaves() const;
    // Held around a change that reads files and writes them again (see DriveFolder::lock).
    std::unique_ptr<platform::FolderLock> lock(int waitMs) const { return drive_.lock(waitMs); }

private:
    const platform::DriveFolder& drive_;
};

}  // namespace lz::progress
