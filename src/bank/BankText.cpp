#include "bank/BankText.h"

#include "assets/Assets.h"
#include "text/Gb18030.h"
#include "text/Text.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace lz::bank {

namespace {

const QString kMark = u"图"_s;
constexpr int kBuiltInQuestionCount = 51;

}  // namespace

Bank builtInBank() {
    // Checked by the tests, not at each start: the check of a teacher's file finds nothing
    // in it.
    QFile file(assets::resource(u"bank/bank.txt"_s));
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    return Bank{text::decodeGb18030(bytes).text, kBuiltInQuestionCount};
}

QString promptOf(const QString& bankText, int number) {
    const QString n = QString::number(number);
    return text::textBetween(bankText, n + kMark, kMark + n);
}

ui::Prompt drillPrompt(const QString& bankText, int number) {
    return ui::promptOf(promptOf(bankText, number));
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

bool acceptsAnywhere(const Bank& bank, const QString& text) {
    // A text the bank does not hold at all is no answer: that saves the slot look-ups at
    // start.
    if (!bank.text.contains(text)) {
        return false;
    }
    for (int number = 1; number <= bank.questionCount; ++number) {
        if (answerPool(bank.text, number).contains(text)) {
            return true;
        }
    }
    return false;
}

QString poolPanelText(const QStringList& pool) {
    QString panel = u"1"_s + pool.value(0);
    for (int line = 2; line <= 6; ++line) {
        panel += u"\r\n%1"_s.arg(line) + pool.value(line);
    }
    return panel;
}

}  // namespace lz::bank
