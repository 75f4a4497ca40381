#include "bank/Statistics.h"

#include "progress/Progress.h"
#include "update/TextRules.h"

#include <array>

namespace lz::bank {

using update::textBetween;

Statistics readStatistics(const QString& record) {
    Statistics statistics;
    statistics.completedText = textBetween(record, QStringLiteral("ll"), QStringLiteral("ll"));
    statistics.djdj = textBetween(record, QStringLiteral("djdj"), QStringLiteral("jdjd"));
    statistics.lqcs = textBetween(record, QStringLiteral("lqcs"), QStringLiteral("cslq"));
    statistics.cardsText = textBetween(record, QStringLiteral("dtk"), QStringLiteral("sycs"));
    statistics.tail = textBetween(record, QStringLiteral("ll这里"), QStringLiteral("sycs"));
    statistics.head = textBetween(record, QStringLiteral("累计"), QStringLiteral("dtk"));
    statistics.completed = progress::textToInt(statistics.completedText);
    statistics.cards = progress::textToInt(statistics.cardsText);
    return statistics;
}

QString withCompleted(const Statistics& statistics, const QString& count) {
    return QStringLiteral("累计完成的题目ll") + count + QStringLiteral("ll这里") + statistics.tail +
           QStringLiteral("sycs");
}

QString withCards(const Statistics& statistics, const QString& count) {
    return QStringLiteral("累计") + statistics.head + QStringLiteral("dtk") + count +
           QStringLiteral("sycs");
}

QString plusOne(int n) {
    return QString::number(qint64(n) + 1);
}

std::optional<QString> titleFor(int completed) {
    struct Rank {
        int below;  // the next level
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
    const QString done = QStringLiteral("你累计完成了%1道题目。达成").arg(completed);
    for (const Rank& rank : kRanks) {
        if (completed < rank.below) {
            return done + QString::fromUtf16(rank.name) +
                   QStringLiteral("。\r\n距离下一个等级还需要答对%1道题目。")
                       .arg(rank.below - completed);
        }
    }
    // Past the last level the student has reached the top of the ladder.
    return done + QStringLiteral("登峰造极。\r\n你已经达到最高等级了！");
}

}  // namespace lz::bank
