#include "progress/Progress.h"

#include "text/Text.h"

namespace lz::progress {

QString ProgressStore::read(const QString& path) const {
    QByteArray bytes = drive_.read(path);
    if (const qsizetype zero = bytes.indexOf('\0'); zero >= 0) {
        bytes.truncate(zero);
    }
    return text::fromGb18030(bytes);
}

bool ProgressStore::write(const QString& path, const QString& text) const {
    return drive_.write(path, text::toGb18030(text));
}

bool ProgressStore::exists(const QString& path) const {
    return drive_.exists(path);
}

void ProgressStore::removeInterruptedSaves() const {
    QStringList names;
    for (const QString& file :
         {kVolume1LevelFile, kVolume2LevelFile, kBankFlagFile, kBankStatsFile, kCoinFile}) {
        names << file.mid(file.indexOf(QLatin1Char('\\')) + 1);
    }
    drive_.removeInterruptedSaves(names);
}

}  // namespace lz::progress
