/*
 * Reads the random bank's statistics record into counts and writes it back: readStatistics finds
 * each count between its field's markers, recordOf lays all four counts out again in one fixed
 * order, added and plusOne keep counts from wrapping, and titleFor turns the completed count into
 * the rank text shown to the student.
 */
#include "bank/Statistics.h"

#include "text/Text.h"

#include <QtNumeric>

#include <array>
#include <limits>

using namespace Qt::StringLiterals;

namespace lz::bank {

using text::textBetween;

namespace {

// The record's layout: "累计完成的题目" and each count between the markers of its field, the
// completed count followed by "这里是题目数".
struct Field {
    QString before;
    QString after;
};
const QString kCompletedLead = u"累计完成的题目"_s;
const QString kCompletedTrail = u"这里是题目数"_s;
const Field kCompleted{u"ll"_s, u"ll"_s};
const Field kDjdj{u"djdj"_s, u"jdjd"_s};
const Field kLqcs{u"lqcs"_s, u"cslq"_s};
const Field kCards{u"dtk"_s, u"sycs"_s};

QString between(const QString& record, const Field& field) {
    return textBetween(record, field.before, field.after);
}

QString written(const Field& field, qint64 count) {
    return field.before + QString::number(count) + field.after;
}

}  // namespace

Statistics readStatistics(const QString& record) {
    Statistics statistics;
    statistics.record = record;
    statistics.cardsText = between(record, kCards);
    // The tail starts after the completed field's closing marker plus the first two characters of
    // the trail, and ends at the card field's closing marker, so it holds the rest of the trail
    // and every field after it up to the card count.
    statistics.tail = textBetween(record, kCompleted.after + kCompletedTrail.left(2), kCards.after);
    statistics.completed = text::textToInt64(between(record, kCompleted));
    statistics.djdj = text::textToInt64(between(record, kDjdj));
    statistics.lqcs = text::textToInt64(between(record, kLqcs));
    statistics.cards = text::textToInt64(statistics.cardsText);
    return statistics;
}

QString recordOf(const Statistics& statistics) {
    return kCompletedLead + written(kCompleted, statistics.completed) + kCompletedTrail +
           written(kDjdj, statistics.djdj) + written(kLqcs, statistics.lqcs) +
           written(kCards, statistics.cards);
}

qint64 added(qint64 n, qint64 by) {
    qint64 sum = 0;
    if (qAddOverflow(n, by, &sum)) {
        // Overflow can only run in the direction of by, so its sign picks the end: the maximum
        // plus 1 stays the maximum, and the minimum plus -1 stays the minimum.
        return by > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    }
    return sum;
}

std::optional<QString> titleFor(qint64 completed) {
    struct Rank {
        qint64 below;  // the next level
        const char16_t* name;
    };
    static constexpr std::array<Rank, 9> kRanks{{{100, u"初出茅庐"},
                                                 {200, u"渐入佳境"},
                                                 {300, u"巧试门径"},
                                                 {400, u"高屋建瓴"},
                                                 {500, u"修仙"},
                                                 {600, u"走火入魔"},
                                                 {700, u"修魔"},
                                                 {800, u"巧入厅堂"},
                                                 {1000, u"几乎接近神了"}}};
    if (completed <= 0) {
        return std::nullopt;
    }
    const QString done = u"你累计完成了%1道题目。达成"_s.arg(completed);
    // Levels are checked in order and the first whose bound is above the count wins: 250 completed
    // stops at the rank bounded by 300 and asks for 50 more, while 1000 or more passes every
    // bound.
    for (const Rank& rank : kRanks) {
        if (completed < rank.below) {
            return done + QString::fromUtf16(rank.name) +
                   u"。\r\n距离下一个等级还需要答对%1道题目。"_s.arg(rank.below - completed);
        }
    }
    // Past the last level the student has reached the top of the ladder.
    return done + u"登峰造极。\r\n你已经达到最高等级了！"_s;
}

}  // namespace lz::bank
