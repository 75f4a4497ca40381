#pragma once

#include <QString>
#include <QStringList>

namespace lz::bank {

using namespace Qt::StringLiterals;

inline constexpr int kQuestionCount = 51;
inline constexpr int kSlotCount = 7;
// The text of an answer slot that holds no answer.
inline const QString kPlaceholder = u"滚滚滚滚滚"_s;

// The bank's 51 questions as one text (the asset bank/bank.txt, GB18030 with CR LF).
QString loadBankText();

// Question n's prompt as the bank stores it, with the CR LF that ends its line.
QString promptOf(const QString& bankText, int number);
// Answer slot k (1 to 7) of question n.
QString slotOf(const QString& bankText, int number, int slot);
// The seven slots of question n, in slot order: every text the answer check accepts.
QStringList answerPool(const QString& bankText, int number);
// The developer's view of a pool: six numbered lines of slots 1 and 3 to 7.
QString poolPanelText(const QStringList& pool);

}  // namespace lz::bank
