#include "bank/BankText.h"

#include "assets/Assets.h"
#include "text/Text.h"

#include <QFile>
#include <QStringDecoder>

namespace lz::bank {

namespace {

const QString kMark = QStringLiteral("图");

}  // namespace

QString loadBankText() {
    QFile file(assets::resource(QStringLiteral("bank/bank.txt")));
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
    QString panel = QStringLiteral("1") + pool.value(0);
    for (int line = 2; line <= 6; ++line) {
        panel += QStringLiteral("\r\n%1").arg(line) + pool.value(line);
    }
    return panel;
}

}  // namespace lz::bank
