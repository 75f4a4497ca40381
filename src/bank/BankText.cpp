#include "bank/BankText.h"

#include "assets/Assets.h"
#include "text/Gb18030.h"
#include "text/Text.h"

#include <QFile>
#include <QSet>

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
    return decodeBankText(file.readAll()).value_or(QString());
}

std::optional<QString> decodeBankText(const QByteArray& bytes) {
    text::Gb18030Text decoded = text::decodeGb18030(bytes);
    if (!decoded.valid) {
        return std::nullopt;
    }
    return std::move(decoded.text);
}

QStringList bankFaults(const QString& bankText) {
    // A block stands at the start of a line, and each slot fills a line: a marker found
    // inside another line (say "图图1" in slot 3's "图图图1") would hand the drill a wrong text.
    QSet<QStringView> lines;
    const QStringList split = bankText.split(u'\n');
    for (const QString& line : split) {
        lines.insert(QStringView(line).chopped(line.endsWith(u'\r') ? 1 : 0));
    }
    QStringList faults;
    for (int number = 1; number <= kQuestionCount; ++number) {
        const QString n = QString::number(number);
        const QString prompt = promptOf(bankText, number);
        const QString head = n + kMark + prompt;
        if (prompt.isEmpty() || !(bankText.startsWith(head) || bankText.contains(u'\n' + head))) {
            faults << u"question %1: no prompt as a line %1图…, ended by 图%1"_s.arg(n);
            continue;
        }
        for (int slot = 1; slot <= kSlotCount; ++slot) {
            const QString marks = kMark.repeated(slot);
            const QString answer = slotOf(bankText, number, slot);
            if (answer.isEmpty() || !lines.contains(marks + n + answer + n + marks)) {
                faults << u"question %1: no answer slot %2 as a line %3%1…%1%3 (%4 for none)"_s.arg(
                    n, QString::number(slot), marks, kPlaceholder);
            }
        }
    }
    return faults;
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

bool acceptsAnywhere(const QString& bankText, const QString& text) {
    // A text the bank does not hold at all is no answer: that saves the 357 slot look-ups
    // at start.
    if (!bankText.contains(text)) {
        return false;
    }
    for (int number = 1; number <= kQuestionCount; ++number) {
        if (answerPool(bankText, number).contains(text)) {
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
