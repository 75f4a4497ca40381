#include "bank/BankText.h"

#include "assets/Assets.h"
#include "text/Text.h"

#include <QFile>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace lz::bank {

namespace {

const QString kMark = u"图"_s;

}  // namespace

QString loadBankText() {
    QFile file(assets::resource(u"bank/bank.txt"_s));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QStringDecoder decoder("GB18030");
    return decoder.decode(file.readAll());
}

QString promptOf(const QString& bankText, int number) {
    const QString n = QString::number(number);
    return text::textBetween(bankText, n + kMark, kMark + n);
}

QString slotOf(const QString& bankText, int number, int slot) {
    const QString n = QString::number(number);
    const QString marks = kMark.repeated(slot);
    return text::textBetween(bankText, marks + n, n + marks);
}

QStringList answerPool(const QString& bankText, int number) {
    QStringList pool;
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        pool.push_back(slotOf(bankText, number, slot));
    }
    return pool;
}

QString poolPanelText(const QStringList& pool) {
    QString panel = u"1"_s + pool.value(0);
    for (int line = 2; line <= 6; ++line) {
        panel += u"\r\n%1"_s.arg(line) + pool.value(line);
    }
    return panel;
}

}  // namespace lz::bank
