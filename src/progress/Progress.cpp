/*
 * Maps each progress file to its fixed name and passes its text through the drive folder,
 * converted to GB18030 when written and from it when read.
 */
#include "progress/Progress.h"

#include "text/Text.h"

namespace lz::progress {

QString fileName(ProgressFile file) {
    switch (file) {
        case ProgressFile::Volume1Level:
            return u"测试.txt"_s;
        case ProgressFile::Volume2Level:
            return u"测试1.txt"_s;
        case ProgressFile::BankFlag:
            return u"测试2.txt"_s;
        case ProgressFile::BankStats:
            return u"测试3.txt"_s;
        case ProgressFile::Coins:
            return u"测试4.txt"_s;
    }
    // Each enumerator returns above, so this is reached only by a value outside the enum.
    Q_UNREACHABLE();
}

QString ProgressStore::read(ProgressFile file) const {
    QByteArray bytes = drive_.read(fileName(file));
    // The text ends at the first zero byte: "12\0xy" reads as "12".
    if (const qsizetype zero = bytes.indexOf('\0'); zero >= 0) {
        bytes.truncate(zero);
    }
    return text::fromGb18030(bytes);
}

bool ProgressStore::write(ProgressFile file, const QString& text) const {
    return drive_.write(fileName(file), text::toGb18030(text));
}

bool ProgressStore::exists(ProgressFile file) const {
    return drive_.exists(fileName(file));
}

void ProgressStore::removeInterruptedSaves() const {
    QStringList names;
    // Every name in kProgressFiles is handed over in one call.
    for (const ProgressFile file : kProgressFiles) {
        names << fileName(file);
    }
    drive_.removeInterruptedSaves(names);
}

}  // namespace lz::progress
