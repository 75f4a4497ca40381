#include "progress/Progress.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <limits>

namespace lz::progress {

QString ProgressStore::read(const QString& path) const {
    QByteArray bytes = drive_.read(path);
    if (const qsizetype zero = bytes.indexOf('\0'); zero >= 0) {
        bytes.truncate(zero);
    }
    QStringDecoder decoder("GB18030");
    return decoder.decode(bytes);
}

bool ProgressStore::write(const QString& path, const QString& text) const {
    QStringEncoder encoder("GB18030");
    const QByteArray bytes = encoder.encode(text);
    return drive_.write(path, bytes);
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

QString asciiForms(QStringView text) {
    QString ascii = text.toString();
    for (QChar& c : ascii) {
        if (c.unicode() >= 0xFF01 && c.unicode() <= 0xFF5E) {
            c = QChar(c.unicode() - 0xFF01 + 0x21);
        } else if (c.unicode() == 0x3000) {
            c = QLatin1Char(' ');
        }
    }
    return ascii;
}

bool isBlank(QChar c) {
    return c == QLatin1Char(' ') || (c.unicode() >= '\t' && c.unicode() <= '\r');
}

qint64 textToInt64(QStringView text) {
    const QString ascii = asciiForms(text);
    qsizetype i = 0;
    while (i < ascii.size() && isBlank(ascii[i])) {
        ++i;
    }
    bool negative = false;
    if (i < ascii.size() && (ascii[i] == QLatin1Char('+') || ascii[i] == QLatin1Char('-'))) {
        negative = ascii[i] == QLatin1Char('-');
        ++i;
    }
    // The magnitude in unsigned arithmetic, so that the negative end (one more than the
    // positive one) is reachable.
    const quint64 limit = quint64(std::numeric_limits<qint64>::max()) + (negative ? 1 : 0);
    quint64 value = 0;
    for (; i < ascii.size() && ascii[i].unicode() >= '0' && ascii[i].unicode() <= '9'; ++i) {
        const unsigned digit = ascii[i].unicode() - '0';
        value = value > (limit - digit) / 10 ? limit : value * 10 + digit;
    }
    return negative ? qint64(0 - value) : qint64(value);
}

int textToInt(QStringView text) {
    return int(std::clamp<qint64>(textToInt64(text), std::numeric_limits<int>::min(),
                                  std::numeric_limits<int>::max()));
}

}  // namespace lz::progress
