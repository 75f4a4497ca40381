#pragma once

#include "findings/Findings.h"
#include "ui/Prompt.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace lz::bank {

using namespace Qt::StringLiterals;

inline constexpr int kSlotCount = 7;
// The most questions a bank may hold: the drill's number label shows three digits.
inline constexpr int kMostQuestions = 999;
// The text of an answer slot that holds no answer.
inline const QString kPlaceholder = u"滚滚滚滚滚"_s;

// A bank the drill can ask from: its text (a heading line, then for each question n from 1 to
// questionCount a line "n图question" and seven answer lines "图…n answer n图…") and the number
// of its questions.
struct Bank {
    QString text;
    int questionCount = 0;

    bool operator==(const Bank&) const = default;
};

// The program's own bank (the asset bank/bank.txt, GB18030 with CR LF): 51 questions.
Bank builtInBank();

// A bank file as a teacher wrote it: the bank when nothing keeps the drill from asking every
// one of its questions, and what was found, each at its line and column of `shownAs`.
struct BankRead {
    std::optional<Bank> bank;
    findings::Findings findings;
};
BankRead readBank(const QByteArray& bytes, const QString& shownAs);

// Question n's prompt as the bank stores it, with the line end that follows it.
QString promptOf(const QString& bankText, int number);
// Question n's prompt as the drill shows it, with its blanks.
ui::Prompt drillPrompt(const QString& bankText, int number);
// Answer slot k (1 to 7) of question n.
QString slotOf(const QString& bankText, int number, int slot);
// The seven slots of question n, in slot order: every text the answer check accepts.
QStringList answerPool(const QString& bankText, int number);
// Whether the drill accepts `text` as the answer to any of its questions.
bool acceptsAnywhere(const Bank& bank, const QString& text);
// The developer's view of a pool: six numbered lines of slots 1 and 3 to 7.
QString poolPanelText(const QStringList& pool);

}  // namespace lz::bank
