#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace lz::bank {

using namespace Qt::StringLiterals;

inline constexpr int kQuestionCount = 51;
inline constexpr int kSlotCount = 7;
// The text of an answer slot that holds no answer.
inline const QString kPlaceholder = u"滚滚滚滚滚"_s;

// The bank's 51 questions as one text (the asset bank/bank.txt, GB18030 with CR LF).
QString loadBankText();
// A bank file's text, or nothing when its bytes are not GB18030.
std::optional<QString> decodeBankText(const QByteArray& bytes);
// What keeps a bank text from serving the drill, one line for each fault, as
// "question 12: ..."; empty when every question has its prompt and its seven answer slots,
// each on a line of its own, where the drill looks for them.
QStringList bankFaults(const QString& bankText);

// Question n's prompt as the bank stores it, with the CR LF that ends its line.
QString promptOf(const QString& bankText, int number);
// Answer slot k (1 to 7) of question n.
QString slotOf(const QString& bankText, int number, int slot);
// The seven slots of question n, in slot order: every text the answer check accepts.
QStringList answerPool(const QString& bankText, int number);
// Whether the drill accepts `text` as the answer to any of its questions.
bool acceptsAnywhere(const QString& bankText, const QString& text);
// The developer's view of a pool: six numbered lines of slots 1 and 3 to 7.
QString poolPanelText(const QStringList& pool);

}  // namespace lz::bank
