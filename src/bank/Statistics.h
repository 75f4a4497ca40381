#pragma once

#include <QString>

#include <optional>

namespace lz::bank {

// The random bank's statistics record (the file D:\测试3.txt), as its fields read.
struct Statistics {
    QString completedText;
    QString djdj;
    QString lqcs;
    QString cardsText;
    QString tail;  // what a completed-count rewrite keeps
    QString head;  // what a help-card rewrite keeps
    int completed = 0;
    int cards = 0;
};

Statistics readStatistics(const QString& record);

// The record with a new completed count, every other field carried over from `tail`.
QString withCompleted(const Statistics& statistics, const QString& count);
// The record with a new help-card count, every other field carried over from `head`.
QString withCards(const Statistics& statistics, const QString& count);

// The title for a number of completed questions; none for 0 or less, which leaves the
// label as it was.
std::optional<QString> titleFor(int completed);

// n + 1 without overflow, as text.
QString plusOne(int n);

}  // namespace lz::bank
