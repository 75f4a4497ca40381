#pragma once

#include "bank/BankText.h"

#include <QString>

namespace lz::test {

// A teacher's bank of `questions` questions in the drill's layout: question n asks "第n题"
// followed by `padding` characters, accepts "答n号k式" in answer slots 1 to 4 and has no
// answer in slots 5 to 7.
inline QString generatedBank(int questions, int padding = 0) {
    using namespace Qt::StringLiterals;
    QString text = u"题库\r\n"_s;
    for (int n = 1; n <= questions; ++n) {
        const QString number = QString::number(n);
        text += number + u"图第"_s + number + u"题"_s + QString(padding, u'问') + u"\r\n"_s;
        for (int slot = 1; slot <= bank::kSlotCount; ++slot) {
            const QString marks(slot, u'图');
            const QString answer =
                slot <= 4 ? u"答%1号%2式"_s.arg(n).arg(slot) : bank::kPlaceholder;
            text += marks + number + answer + number + marks + u"\r\n"_s;
        }
        text += u"\r\n"_s;
    }
    return text;
}

}  // namespace lz::test
